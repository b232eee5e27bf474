#include "Form1.h"

#include <QAbstractButton>

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "Announcer.h"
#include "BoardWidget.h"
#include "EmbeddedPictures.h"
#include "form/FormDescription.h"
#include "quiz/Speech.h"

namespace {

using FormDescription::ControlSpec;
using FormDescription::Kind;

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

QRect ToQRect(const FormDescription::Rect& r) { return QRect(r.left, r.top, r.width, r.height); }

// The face for every text: the first of the form's faces that the system has.
// Asking the font database once is far cheaper than letting every font fall back on its own.
const QString& GothicFamily()
{
    static const QString family = [] {
        // The installed families, without asking fontconfig to resolve each name.
        const QStringList installed = QFontDatabase::families();
        for (std::string_view face : FormDescription::kFaces) {
            const QString name = FromUtf8(face);
            if (installed.contains(name)) return name;
        }
        return FromUtf8(FormDescription::kFaces.front());  // let the system find the nearest
    }();
    return family;
}

// Sizes are pixels at 96 DPI, so text scales only with the screen's scale factor.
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
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      quiz_(*this, random)
{
    setWindowTitle(FromUtf8(FormDescription::kCaption));
    setWindowIcon(EmbeddedPictures::Icon(QStringLiteral("icon")));
    setFixedSize(FormDescription::kClientWidth, FormDescription::kClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(FormDescription::kBackground));
    setPalette(pal);
    setAutoFillBackground(true);

    BuildControls();
    announcer_ = new Announcer(this);
    quiz_.Form1_Load();
    picture1_->TellPointChanges();  // notes the points' first names
}

Form1::~Form1()
{
    // The board outlives the quiz while the window takes its controls down: it must not call back.
    picture1_->Detach();
}

QWidget* Form1::BuildControl(const ControlSpec& entry)
{
    switch (entry.kind) {
    case Kind::Picture: {
        auto* image = new QLabel(this);
        image->setPixmap(EmbeddedPictures::Pixmap(FromUtf8(entry.picture), devicePixelRatioF()));
        return image;
    }
    case Kind::Label: {
        auto* label = new QLabel(FromUtf8(entry.caption), this);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, ToQColor(entry.back));
        p.setColor(QPalette::WindowText, ToQColor(FormDescription::kLabelText));
        label->setPalette(p);
        label->setAutoFillBackground(true);
        label->setFont(GothicFont(entry.fontPixels, entry.bold));
        const Qt::Alignment across =
            entry.align == FormDescription::Align::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
        label->setAlignment(across | Qt::AlignTop);
        return label;
    }
    case Kind::Line: {
        auto* line = new QWidget(this);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, ToQColor(entry.back));
        line->setPalette(p);
        line->setAutoFillBackground(true);
        return line;
    }
    case Kind::Board: {
        picture1_ = new BoardWidget(this);
        picture1_->SetMouseDownHandler([this](int button, int shift, float x, float y) {
            Act([&] { quiz_.Picture1_MouseDown(button, shift, x, y); });
        });
        picture1_->SetKeyDownHandler([this](BoardKey key) { Act([&] { quiz_.Picture1_KeyDown(key); }); });
        picture1_->SetActivateHandler(
            [this](LatticePoint point) { Act([&] { quiz_.Picture1_PointActivated(point); }); });
        picture1_->SetFocusHandler([this](bool focused) {
            if (focused) {
                quiz_.Picture1_GotFocus();
            } else {
                quiz_.Picture1_LostFocus();
            }
        });
        picture1_->SetInputHandler([this](bool fromKeyboard) { quiz_.InputSeen(fromKeyboard); });
        picture1_->SetRingRule([this] { return quiz_.RingShown(); });
        picture1_->SetCursorSource([this]() -> std::optional<LatticePoint> {
            if (!quiz_.CursorShown()) return std::nullopt;
            return quiz_.Cursor();
        });
        picture1_->SetPointNamer(
            [this](LatticePoint point) { return Speech::PointName(quiz_.State(), point); });
        picture1_->SetEntrySource([this] { return Speech::BoardEntry(quiz_.State()); });
        return picture1_;
    }
    case Kind::PictureButton:
    case Kind::PushButton: {
        auto* button = new QPushButton(FromUtf8(entry.caption), this);
        if (entry.kind == Kind::PictureButton) {
            button->setIcon(EmbeddedPictures::Icon(FromUtf8(entry.picture)));
            button->setIconSize(QSize(entry.pictureSize, entry.pictureSize));
        } else {
            button->setFont(GothicFont(entry.fontPixels, entry.bold));
        }
        // An answer button picks the shape it shows; another push button has a Click of its own.
        // Either may change the board's points (a new question unmarks them): a screen reader is told.
        if (const std::optional<Shape> shown = entry.shape) {
            connect(button, &QPushButton::clicked, this, [this, shown] {
                Act([&] { quiz_.AnswerButton_Click(*shown); });
                picture1_->TellPointChanges();
            });
        } else {
            const Control control = entry.control;
            connect(button, &QPushButton::clicked, this, [this, control] {
                Act([&] { quiz_.Click(control); });
                picture1_->TellPointChanges();
            });
        }
        button->installEventFilter(this);
        return button;
    }
    }
    return nullptr;
}

void Form1::BuildControls()
{
    // Created bottom first, so that each later control lies over the earlier ones.
    for (const ControlSpec& entry : FormDescription::Controls()) {
        QWidget* widget = BuildControl(entry);
        widget->setGeometry(ToQRect(entry.rect));
        // A label's accessible name stays its caption; other controls have one of their own.
        if (!entry.accessibleName.empty()) widget->setAccessibleName(FromUtf8(entry.accessibleName));
        if (!entry.accessibleDescription.empty()) {
            widget->setAccessibleDescription(FromUtf8(entry.accessibleDescription));
        }
        if (!entry.visible) widget->hide();
        controls_[Index(entry.control)] = widget;
    }

    // Tab order: the controls that take the focus, by their place in it.
    QWidget* previous = nullptr;
    for (int place = 1;; ++place) {
        QWidget* next = nullptr;
        for (const ControlSpec& entry : FormDescription::Controls()) {
            if (entry.tabIndex == place) next = Widget(entry.control);
        }
        if (!next) break;
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
}

QWidget* Form1::Widget(Control control) const { return controls_[Index(control)]; }

void Form1::SetCaption(Control control, std::string_view text)
{
    const QString caption = FromUtf8(text);
    QWidget* widget = Widget(control);
    if (auto* l = qobject_cast<QLabel*>(widget)) {
        l->setText(caption);
    } else if (auto* b = qobject_cast<QPushButton*>(widget)) {
        b->setText(caption);
    }
}

void Form1::SetVisible(Control control, bool visible)
{
    QWidget* widget = Widget(control);
    // A hidden control gives up the focus without passing it on: the quiz says where it goes next.
    if (!visible && widget->hasFocus()) widget->clearFocus();
    widget->setVisible(visible);
    picture1_->CoverChanged();
}

void Form1::SetTabStop(Control control, bool stop)
{
    Widget(control)->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus);
}

void Form1::SetFocus(Control control) { Widget(control)->setFocus(Qt::OtherFocusReason); }

// The toolkit tells assistive technology of each setting (NameChanged, DescriptionChanged), even of
// the same text again: only a change is set.
void Form1::SetAccessibleName(Control control, std::string_view text)
{
    const QString name = FromUtf8(text);
    if (Widget(control)->accessibleName() != name) Widget(control)->setAccessibleName(name);
}

void Form1::SetAccessibleDescription(Control control, std::string_view text)
{
    const QString description = FromUtf8(text);
    if (Widget(control)->accessibleDescription() != description) {
        Widget(control)->setAccessibleDescription(description);
    }
}

void Form1::Announce(std::string_view text)
{
    const QString words = FromUtf8(text);
    if (!acting_) {
        announcer_->Announce(words);
        return;
    }
    said_ += (said_.isEmpty() ? QString() : QStringLiteral("　")) + words;
}

void Form1::Act(const std::function<void()>& action)
{
    if (acting_) {  // an action within an action (a click that a key's handling makes): one action
        action();
        return;
    }
    acting_ = true;
    said_.clear();
    action();
    acting_ = false;
    announcer_->Announce(said_);
}

QString Form1::Announced() const { return announcer_->Text(); }

void Form1::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) button->setDown(false);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) && !key->isAutoRepeat()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

BoardCanvas& Form1::Board() { return *picture1_; }
