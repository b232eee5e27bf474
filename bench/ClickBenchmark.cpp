// The hot paths of a learner's clicks, through the real window offscreen:
// a board click while marking points (snap, judge, redraw of grid and discs
// into the board's image, and the repaint of the board), and "出題" (clear,
// grid, next question, repaint), and a finger sliding on the board (the touch's
// magnified view painted anew and repainted at each move, as the next frame shows it).
// Run once per screen scale; see bench/run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QPointingDevice>
#include <QTest>
#include <memory>

#include "board/BoardPixels.h"
#include "form/FormDescription.h"
#include "quiz/ClockRandomSource.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"
#include "window/TouchView.h"

namespace {

// Opens the window and picks the right shape, so the board takes clicks; none,
// with the benchmark told, when the window is not shown.
std::unique_ptr<Form1> OpenForMarking(RandomSource& random, benchmark::State& state)
{
    auto form = std::make_unique<Form1>(random);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        state.SkipWithError("the window was not exposed");
        return nullptr;
    }
    for (Control c : {Control::Command11, Control::Command12, Control::Command13, Control::Command14}) {
        auto* button = static_cast<QPushButton*>(form->Widget(c));
        if (form->QuizLogic().IsRightPick(FormDescription::Entry(c).shape.value())) {
            button->click();
            break;
        }
    }
    return form;
}

QPoint Pixel(int X, int Y)
{
    const BoardPixels::Point p = BoardPixels::ToPixels({static_cast<double>(X), static_cast<double>(Y)});
    return QPoint(qRound(p.x), qRound(p.y));
}

// A click off the graph: no mark changes, the whole board is drawn anew and repainted.
void BoardClickOffTheGraph(benchmark::State& state)
{
    ClockRandomSource random;
    auto form = OpenForMarking(random, state);
    if (!form) return;
    BoardWidget* board = form->Picture1();
    // (0, 7) is off every graph but the upright line x = 0, which no question has.
    const QPoint at = Pixel(0, 7);
    for (auto _ : state) {
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, at);
        board->repaint();
    }
    state.counters["scale"] = form->devicePixelRatioF();
}
BENCHMARK(BoardClickOffTheGraph)->Unit(benchmark::kMicrosecond);

// Two clicks at the origin of a line question, marking and unmarking it, with discs drawn.
void BoardClickMarkAndUnmark(benchmark::State& state)
{
    ClockRandomSource random;
    std::unique_ptr<Form1> form;
    do {
        form = OpenForMarking(random, state);
        if (!form) return;
    } while (form->QuizLogic().State().kind == 4);
    BoardWidget* board = form->Picture1();
    const QPoint origin = Pixel(0, 0);
    for (auto _ : state) {
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, origin);
        board->repaint();
        QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, origin);
        board->repaint();
    }
    state.SetItemsProcessed(2 * state.iterations());
    state.counters["scale"] = form->devicePixelRatioF();
}
BENCHMARK(BoardClickMarkAndUnmark)->Unit(benchmark::kMicrosecond);

// A finger resting on the board slides from one point to the next and back:
// each move paints the magnified view anew and repaints it, as the next frame shows it.
void TouchMove(benchmark::State& state)
{
    ClockRandomSource random;
    auto form = OpenForMarking(random, state);
    if (!form) return;
    BoardWidget* board = form->Picture1();
    QPointingDevice* screen = QTest::createTouchDevice();
    QTest::touchEvent(form.get(), screen).press(0, board->mapTo(form.get(), Pixel(2, 3)));
    const QPoint a = board->mapTo(form.get(), Pixel(2, 3));
    const QPoint b = board->mapTo(form.get(), Pixel(3, 3));
    bool there = false;
    for (auto _ : state) {
        QTest::touchEvent(form.get(), screen).move(0, there ? a : b);
        there = !there;
        board->View()->repaint();
    }
    // Lifted off the board: nothing is taken.
    QTest::touchEvent(form.get(), screen).move(0, QPoint(2, 2));
    QTest::touchEvent(form.get(), screen).release(0, QPoint(2, 2));
    if (board->View() == nullptr || board->View()->isVisible())
        state.SkipWithError("the view did not follow");
    state.counters["scale"] = form->devicePixelRatioF();
}
BENCHMARK(TouchMove)->Unit(benchmark::kMicrosecond);

// "出題": hide it, clear the marks, draw the grid, pose the next question, repaint the window.
void NextQuestion(benchmark::State& state)
{
    ClockRandomSource random;
    auto form = std::make_unique<Form1>(random);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        state.SkipWithError("the window was not exposed");
        return;
    }
    auto* command1 = static_cast<QPushButton*>(form->Widget(Control::Command1));
    for (auto _ : state) {
        command1->click();
        form->repaint();
    }
    state.counters["scale"] = form->devicePixelRatioF();
}
BENCHMARK(NextQuestion)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
