// Renders the window offscreen at two moments of a question and saves the
// desktop pictures shown in the README: docs/screenshot-choice.png and docs/screenshot-done.png.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <deque>

#include "board/BoardPixels.h"
#include "quiz/RandomSource.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"

namespace {

// Poses question 1 as y = -5/7 x.
class FixedRandom final : public RandomSource {
public:
    // Does nothing, so the scripted draws stay the only source of questions.
    void SeedFromClock() override {}
    double Next() override
    {
        // Once the three scripted draws are used up, every further draw is 0.0.
        if (draws_.empty()) return 0.0;
        const double r = draws_.front();
        draws_.pop_front();
        return r;
    }

private:
    // Each Next takes the front value, so their order fixes the first question.
    std::deque<double> draws_{2.5 / 4, 28.5 / 35, 1.5 / 2};
};

void ClickBoard(Form1& form, int X, int Y)
{
    // Board units become the board widget's logical pixels, rounded to the nearest whole pixel,
    // because the click's position is relative to Picture1, not the window.
    const BoardPixels::Point p = BoardPixels::ToPixels({static_cast<double>(X), static_cast<double>(Y)});
    QTest::mouseClick(form.Picture1(), Qt::LeftButton, Qt::NoModifier, QPoint(qRound(p.x), qRound(p.y)));
}

bool Save(QWidget& widget, const QString& path)
{
    // On failure the path goes to stderr and false is returned, so main exits with 1.
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Set before the QApplication exists, since the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: screenshot <folder>\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    FixedRandom random;
    Form1 form(random);
    form.show();
    // Exits with 1 if the window never becomes exposed.
    if (!QTest::qWaitForWindowExposed(&form)) return 1;

    // A wrong pick first, so the hint shows.
    QTest::mouseClick(form.Widget(Control::Command13), Qt::LeftButton);
    if (!Save(form, folder + QStringLiteral("screenshot-choice.png"))) return 1;

    QTest::mouseClick(form.Widget(Control::Command12), Qt::LeftButton);
    // Three board clicks, in this order, taken before the second picture is saved.
    ClickBoard(form, 7, 5);
    ClickBoard(form, 0, 0);
    ClickBoard(form, -7, -5);
    return Save(form, folder + QStringLiteral("screenshot-done.png")) ? 0 : 1;
}
