// The control for the start-up measurement: a bare Qt Widgets window of
// Ravelto's shape, light green, with three labels, four 100 x 100 picture
// buttons and a 200 x 200 widget that paints itself.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

class Painted final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 128));
        for (int i = 0; i <= 200; i += 12) {
            p.drawLine(i, 0, i, 199);
            p.drawLine(0, i, 199, i);
        }
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Control"));
    window.setFixedSize(414, 318);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    window.setPalette(pal);
    window.setAutoFillBackground(true);

    const char* texts[] = {"Question 1", "y = 5/7 x", "Which graph?"};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(QString::fromLatin1(texts[i]), &window);
        label->setGeometry(8, 80 + 60 * i, 193, 40);
    }
    auto* painted = new Painted(&window);
    painted->setGeometry(208, 80, 200, 200);
    QPixmap picture(85, 85);
    picture.fill(QColor(255, 224, 240));
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(&window);
        button->setGeometry(208 + 100 * (i % 2), 80 + 100 * (i / 2), 100, 100);
        button->setIcon(QIcon(picture));
        button->setIconSize(QSize(85, 85));
    }
    window.show();
    return app.exec();
}
