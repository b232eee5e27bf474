// The hot paths of a learner's clicks, through the real window offscreen:
// a board click while marking points (snap, judge, redraw of grid and discs
// into the board's image, and the repaint of the board), and "出題" (clear,
// grid, next question, repaint). Run once per screen scale; see bench/run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "board/BoardPixels.h"
#include "form/FormDescription.h"
#include "quiz/ClockRandomSource.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"

namespace {

// Opens the window and picks the right shape, so the board takes clicks.
std::unique_ptr<Form1> OpenForMarking(RandomSource& random)
{
    auto form = std::make_unique<Form1>(random);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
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
    auto form = OpenForMarking(random);
    if (!form) {
        state.SkipWithError("the window was not exposed");
        return;
    }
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
        form = OpenForMarking(random);
        if (!form) {
            state.SkipWithError("the window was not exposed");
            return;
        }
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
