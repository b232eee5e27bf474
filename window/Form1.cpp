#include "Form1.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "BoardWidget.h"
#include "EmbeddedPictures.h"

namespace {

// Places and sizes are pixels at 96 DPI (15 twips to the pixel); fonts are
// points at 96 DPI, so sizes are set in pixels and scale only with the screen's scale factor.
constexpr int kClientWidth = 414;
constexpr int kClientHeight = 318;

const QColor kLightGreen(192, 255, 192);
const QColor kLightYellowColor(255, 255, 128);
const QColor kRedColor(255, 0, 0);
const QColor kYellowColor(255, 255, 0);

// The face for every text: the first of these that the system has. Asking the
// font database once is far cheaper than letting every font fall back on its own.
const QString& GothicFamily()
{
    static const QString family = [] {
        const QStringList wanted{QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                                 QStringLiteral("Noto Sans CJK JP")};
        // The installed families, without asking fontconfig to resolve each name.
        const QStringList installed = QFontDatabase::families();
        for (const QString& name : wanted) {
            if (installed.contains(name)) return name;
        }
        return wanted.first();  // let the system find the nearest
    }();
    return family;
}

QFont GothicFont(int pixelSize, bool bold)
{
    QFont font(GothicFamily());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Unhinted outlines: the same shapes at every scale, and no auto-hinting on the start-up path.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int Index(Control control) { return static_cast<int>(control); }

}  // namespace

Form1::Form1(RandomSource& random, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      quiz_(*this, random)
{
    setWindowTitle(QStringLiteral("Ravelto"));
    setWindowIcon(EmbeddedPictures::Icon(QStringLiteral("icon")));
    setFixedSize(kClientWidth, kClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kLightGreen);
    setPalette(pal);
    setAutoFillBackground(true);

    BuildControls();
    quiz_.Form1_Load();
}

Form1::~Form1() = default;

void Form1::BuildControls()
{
    // Created bottom first, so that each later control lies over the earlier ones.
    auto label = [this](QRect rect, const QColor& back, int pixelSize, bool bold, Qt::Alignment align,
                        const QString& text) {
        auto* l = new QLabel(text, this);
        l->setGeometry(rect);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(p);
        l->setAutoFillBackground(true);
        l->setFont(GothicFont(pixelSize, bold));
        l->setAlignment(align | Qt::AlignTop);
        return l;
    };

    const qreal ratio = devicePixelRatioF();
    auto picture = [this, ratio](QRect rect, const QString& name, const QString& accessibleName) {
        auto* image = new QLabel(this);
        image->setGeometry(rect);
        image->setPixmap(EmbeddedPictures::Pixmap(name, ratio));
        image->setAccessibleName(accessibleName);
        return image;
    };
    picture({133, 288, 277, 26}, QStringLiteral("credit"), QStringLiteral("比例・反比例のグラフ練習 Ravelto"));
    picture({8, 8, 401, 65}, QStringLiteral("title"), QStringLiteral("Ravelto"));

    controls_[Index(Control::Label1)] =
        label({8, 80, 145, 33}, kRedColor, 32, true, Qt::AlignHCenter, QStringLiteral("第１問"));
    label({8, 120, 193, 89}, kLightYellowColor, 37, false, Qt::AlignLeft, QString());  // Label2
    controls_[Index(Control::Label3)] =
        label({8, 144, 65, 41}, kLightYellowColor, 37, false, Qt::AlignLeft, QStringLiteral("ｙ="));
    controls_[Index(Control::Label4)] =
        label({72, 144, 41, 41}, kLightYellowColor, 37, false, Qt::AlignLeft, QStringLiteral("－"));
    controls_[Index(Control::Label5)] =
        label({112, 144, 49, 41}, kLightYellowColor, 37, false, Qt::AlignLeft, QString());
    controls_[Index(Control::Label6)] =
        label({112, 168, 49, 41}, kLightYellowColor, 37, false, Qt::AlignHCenter, QString());
    controls_[Index(Control::Label7)] =
        label({112, 120, 49, 41}, kLightYellowColor, 37, false, Qt::AlignHCenter, QString());

    auto* line1 = new QWidget(this);
    line1->setGeometry(112, 163, 46, 2);
    QPalette linePalette = line1->palette();
    linePalette.setColor(QPalette::Window, Qt::black);
    line1->setPalette(linePalette);
    line1->setAutoFillBackground(true);
    controls_[Index(Control::Line1)] = line1;

    controls_[Index(Control::Label8)] =
        label({160, 144, 33, 41}, kLightYellowColor, 37, false, Qt::AlignLeft, QStringLiteral("χ"));
    controls_[Index(Control::Label10)] = label({8, 264, 193, 16}, kYellowColor, 16, true,
                                               Qt::AlignHCenter, QStringLiteral("●グラフの形はどれ？●"));
    controls_[Index(Control::Label9)] =
        label({8, 216, 193, 25}, kRedColor, 21, true, Qt::AlignHCenter, QStringLiteral("第１問"));

    picture1_ = new BoardWidget(this);
    picture1_->setGeometry(208, 80, 200, 200);
    picture1_->SetMouseDownHandler(
        [this](int button, int shift, float x, float y) { quiz_.Picture1_MouseDown(button, shift, x, y); });

    picture1_->setAccessibleName(QStringLiteral("座標平面"));
    picture1_->setAccessibleDescription(
        QStringLiteral("－8から8までの方眼。グラフが通る格子点をクリックすると赤い丸で印がつく"));

    auto answer = [this](Control control, QPoint at, void (Quiz::*click)(), const QString& name,
                         const QString& pictureName) {
        auto* button = new QPushButton(this);
        button->setGeometry(QRect(at, QSize(100, 100)));
        button->setIcon(EmbeddedPictures::Icon(pictureName));
        button->setIconSize(QSize(85, 85));
        button->setAccessibleName(name);
        button->setAccessibleDescription(QStringLiteral("グラフの形の答え"));
        connect(button, &QPushButton::clicked, this, [this, click] { (quiz_.*click)(); });
        controls_[Index(control)] = button;
    };
    answer(Control::Command11, {208, 80}, &Quiz::Command11_Click, QStringLiteral("右上がりの直線"),
           QStringLiteral("answer-rising"));
    answer(Control::Command12, {308, 80}, &Quiz::Command12_Click, QStringLiteral("右下がりの直線"),
           QStringLiteral("answer-falling"));
    answer(Control::Command13, {208, 180}, &Quiz::Command13_Click,
           QStringLiteral("右上と左下の双曲線"), QStringLiteral("answer-hyperbola-positive"));
    answer(Control::Command14, {308, 180}, &Quiz::Command14_Click,
           QStringLiteral("左上と右下の双曲線"), QStringLiteral("answer-hyperbola-negative"));

    auto* command1 = new QPushButton(QStringLiteral("出題"), this);
    command1->setGeometry(8, 216, 193, 41);
    command1->setFont(GothicFont(19, true));
    command1->setAccessibleDescription(QStringLiteral("次の問題を出す"));
    connect(command1, &QPushButton::clicked, this, [this] { quiz_.Command1_Click(); });
    controls_[Index(Control::Command1)] = command1;

    // A label's accessible name stays its caption; the description says what it is for.
    const struct {
        Control control;
        const char* description;
    } roles[] = {{Control::Label1, "問題番号"}, {Control::Label3, "式"},        {Control::Label4, "式の符号"},
                 {Control::Label5, "式の項"},   {Control::Label6, "分母"},      {Control::Label7, "分子"},
                 {Control::Label8, "式の文字"}, {Control::Label9, "ヒント"},    {Control::Label10, "指示"}};
    for (const auto& role : roles) {
        Widget(role.control)->setAccessibleDescription(QString::fromUtf8(role.description));
    }
    line1->setAccessibleName(QStringLiteral("分数の線"));

    // Hidden by design until the quiz shows them.
    for (Control c : {Control::Label5, Control::Label6, Control::Label7, Control::Label8,
                      Control::Line1, Control::Label9, Control::Command1}) {
        controls_[Index(c)]->hide();
    }

    setTabOrder(picture1_, Widget(Control::Command11));
    setTabOrder(Widget(Control::Command11), Widget(Control::Command12));
    setTabOrder(Widget(Control::Command12), Widget(Control::Command13));
    setTabOrder(Widget(Control::Command13), Widget(Control::Command14));
    setTabOrder(Widget(Control::Command14), command1);
}

QWidget* Form1::Widget(Control control) const
{
    return controls_[Index(control)];
}

void Form1::SetCaption(Control control, std::string_view text)
{
    const QString caption = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QWidget* widget = Widget(control);
    if (auto* l = qobject_cast<QLabel*>(widget)) {
        l->setText(caption);
    } else if (auto* b = qobject_cast<QPushButton*>(widget)) {
        b->setText(caption);
    }
}

void Form1::SetVisible(Control control, bool visible)
{
    Widget(control)->setVisible(visible);
}

bool Form1::IsVisible(Control control) const
{
    return !Widget(control)->isHidden();
}

BoardCanvas& Form1::Board()
{
    return *picture1_;
}
