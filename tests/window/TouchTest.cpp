// A finger on the window's board through Qt's touch events: the magnified view
// names the point the finger would take, and the lift takes it; lifted off the
// board, joined by a second finger, or covered by the answer buttons, it takes
// nothing; the mouse still takes the point as it presses.
#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QPushButton>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "window/TouchView.h"

namespace {

class Touch : public WindowFixture {
protected:
    // y = 2x, the right shape picked: the board points (X, -2X).
    void SetUp() override
    {
        Open(1, 2, false);
        static_cast<QPushButton*>(W(Control::Command11))->click();
        ASSERT_FALSE(W(Control::Command11)->isVisible());
    }
    // A touchscreen of the test's own, gone with it (the toolkit keeps no hold on it).
    std::unique_ptr<QPointingDevice> touchscreen{QTest::createTouchDevice()};
    QPointingDevice* screen = touchscreen.get();

public:
    // What the cases play on: the window, the view, the marks.
    QWidget* Window() const { return form.get(); }
    bool ViewShown() const { return form->Picture1()->View() && form->Picture1()->View()->isVisible(); }
    QString ViewLabel() const { return form->Picture1()->View()->Label(); }
    QRect ViewBox() const { return form->Picture1()->View()->geometry(); }
    int MarkCount() const { return Marks(); }
};

struct TouchCase {
    std::string name;
    // Plays the fingers on the window, with `on(X, Y)` the window's pixel of a board point.
    std::function<void(Touch&, QPointingDevice*, const std::function<QPoint(double, double)>&)> play;
    int marks;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

class Fingers : public Touch, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(Fingers, TheLiftTakesWhatTheViewShowed)
{
    const auto on = [this](double x, double y) {
        const BoardPixels::Point p = BoardPixels::ToPixels({x, y});
        return form->Picture1()->pos() + QPoint(qRound(p.x), qRound(p.y));
    };
    GetParam().play(*this, screen, on);
    EXPECT_FALSE(ViewShown()) << "the view goes with the finger";
    EXPECT_EQ(Marks(), GetParam().marks);
    if (GetParam().marks) {
        EXPECT_EQ(form->QuizLogic().State().Mark(1, -2), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, Fingers,
    ::testing::Values(TouchCase{"LandedAStepOffAndSlidOnto",
                                [](Touch& t, QPointingDevice* s, const auto& on) {
                                    QWidget* w = t.Window();
                                    QTest::touchEvent(w, s).press(0, on(1, -1));
                                    ASSERT_TRUE(t.ViewShown());
                                    EXPECT_EQ(t.ViewLabel(), Q("(1, 1)"));
                                    QTest::touchEvent(w, s).move(0, on(1, -1.4));
                                    EXPECT_EQ(t.ViewLabel(), Q("(1, 1)")) << "short of the halfway line";
                                    QTest::touchEvent(w, s).move(0, on(1, -1.7));
                                    EXPECT_EQ(t.ViewLabel(), Q("(1, 2)"));
                                    // The view leaves the finger free.
                                    EXPECT_FALSE(t.ViewBox().contains(on(1, -1.7)));
                                    EXPECT_EQ(t.MarkCount(), 0)
                                        << "nothing is taken while the finger is down";
                                    QTest::touchEvent(w, s).release(0, on(1, -2));
                                },
                                1},
                      TouchCase{"ATap",
                                [](Touch& t, QPointingDevice* s, const auto& on) {
                                    QTest::touchEvent(t.Window(), s).press(0, on(1, -2));
                                    QTest::touchEvent(t.Window(), s).release(0, on(1, -2));
                                },
                                1},
                      TouchCase{"LiftedOffTheBoard",
                                [](Touch& t, QPointingDevice* s, const auto& on) {
                                    QTest::touchEvent(t.Window(), s).press(0, on(1, -2));
                                    QTest::touchEvent(t.Window(), s).move(0, on(-8.6, -2));
                                    QTest::touchEvent(t.Window(), s).release(0, on(-8.6, -2));
                                },
                                0},
                      TouchCase{
                          "ASecondFingerElsewhere",
                          [](Touch& t, QPointingDevice* s, const auto& on) {
                              QTest::touchEvent(t.Window(), s).press(0, on(1, -2));
                              ASSERT_TRUE(t.ViewShown());
                              // On the equation's panel, away from the board.
                              QTest::touchEvent(t.Window(), s).stationary(0).press(1, QPoint(100, 150));
                              EXPECT_FALSE(t.ViewShown());
                              QTest::touchEvent(t.Window(), s).stationary(0).release(1, QPoint(100, 150));
                              QTest::touchEvent(t.Window(), s).release(0, on(1, -2));
                          },
                          0},
                      TouchCase{"SlidOffTheBoardAndBack",
                                [](Touch& t, QPointingDevice* s, const auto& on) {
                                    QTest::touchEvent(t.Window(), s).press(0, on(1, -2));
                                    QTest::touchEvent(t.Window(), s).move(0, on(-8.6, -2));
                                    EXPECT_FALSE(t.ViewShown())
                                        << "off the board: a lift there takes nothing";
                                    QTest::touchEvent(t.Window(), s).move(0, on(1, -2));
                                    ASSERT_TRUE(t.ViewShown());
                                    EXPECT_EQ(t.ViewLabel(), Q("(1, 2)"));
                                    QTest::touchEvent(t.Window(), s).release(0, on(1, -2));
                                },
                                1},
                      TouchCase{"ASecondFinger",
                                [](Touch& t, QPointingDevice* s, const auto& on) {
                                    QTest::touchEvent(t.Window(), s).press(0, on(1, -2));
                                    QTest::touchEvent(t.Window(), s).stationary(0).press(1, on(3, 3));
                                    EXPECT_FALSE(t.ViewShown());
                                    QTest::touchEvent(t.Window(), s).stationary(0).release(1, on(3, 3));
                                    QTest::touchEvent(t.Window(), s).release(0, on(1, -2));
                                },
                                0}),
    [](const auto& info) { return info.param.name; });

// A finger resting on the board while the answer buttons come to cover it (the next question posed)
// takes nothing and shows nothing; nor does one resting as the window is hidden, lifted meanwhile; and
// the next finger after that takes its point.
TEST_F(Touch, ACoveredOrHiddenBoardEndsTheTouch)
{
    random.PushValue(1, 3, false);
    for (const auto& [X, Y] : {std::pair{1, -2}, {0, 0}}) ClickBoardPoint(X, Y);
    QTest::touchEvent(Window(), screen).press(0, WindowPixel(-1, 2));
    QTest::touchEvent(Window(), screen).release(0, WindowPixel(-1, 2));
    ASSERT_TRUE(W(Control::Command1)->isVisible()) << "the question done";
    QTest::touchEvent(Window(), screen).press(1, WindowPixel(1, -3));  // on the next question's graph
    ASSERT_TRUE(ViewShown());
    static_cast<QPushButton*>(W(Control::Command1))->click();
    ASSERT_TRUE(W(Control::Command11)->isVisible()) << "the next question";
    EXPECT_FALSE(ViewShown()) << "the answer buttons cover the board";
    QTest::touchEvent(Window(), screen).release(1, WindowPixel(1, -3));
    EXPECT_EQ(Marks(), 0);

    static_cast<QPushButton*>(W(Control::Command11))->click();  // y = 3x, the right pick
    QTest::touchEvent(Window(), screen).press(2, WindowPixel(1, -3));
    ASSERT_TRUE(ViewShown());
    form->hide();
    QTest::touchEvent(Window(), screen).release(2, WindowPixel(1, -3));
    EXPECT_EQ(Marks(), 0) << "lifted while the window was hidden";
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_FALSE(ViewShown());
    // The toolkit may drop a lift that came while the window was hidden: the board waits for it no more.
    QTest::touchEvent(Window(), screen).press(3, WindowPixel(1, -3));
    EXPECT_TRUE(ViewShown());
    QTest::touchEvent(Window(), screen).release(3, WindowPixel(1, -3));
    EXPECT_EQ(Marks(), 1);
}

// A finger's lift that the toolkit loses does not leave the board waiting for it: the next finger still
// shows its view and takes its point. (The toolkit loses the lift of a finger that joins one resting on
// the board when it lands nearer to where a touch off the board last became a mouse's press.)
TEST_F(Touch, ALostLiftDoesNotStopTheBoard)
{
    const QPoint panel(195, 150), nearThePanel = WindowPixel(-8, 0), far = WindowPixel(7, 7);
    QTest::touchEvent(Window(), screen).press(1, panel);
    QTest::touchEvent(Window(), screen).release(1, panel);
    QTest::touchEvent(Window(), screen).press(2, far);
    QTest::touchEvent(Window(), screen).move(2, far).press(3, nearThePanel);
    QTest::touchEvent(Window(), screen).move(2, far).release(3, nearThePanel);
    QTest::touchEvent(Window(), screen).release(2, far);
    ASSERT_EQ(Marks(), 0);
    QTest::touchEvent(Window(), screen).press(4, WindowPixel(1, -2));
    EXPECT_TRUE(ViewShown());
    QTest::touchEvent(Window(), screen).release(4, WindowPixel(1, -2));
    EXPECT_EQ(Marks(), 1);
}

// A finger resting elsewhere (on the title) before one lands on the board does not keep the board from
// it: the toolkit hands the board's finger to the control the first rests on, and the board follows it.
TEST_F(Touch, AFingerRestingElsewhereLeavesTheBoardItsOwn)
{
    const QPoint title(82, 7);
    QTest::touchEvent(Window(), screen).press(1, title);
    QTest::touchEvent(Window(), screen).move(1, title).press(2, WindowPixel(1, -2));
    EXPECT_TRUE(ViewShown());
    QTest::touchEvent(Window(), screen).move(1, title).release(2, WindowPixel(1, -2));
    EXPECT_EQ(Marks(), 1);
    QTest::touchEvent(Window(), screen).release(1, title);
}

// A finger resting on a button as the window hides or is minimised presses nothing as it lifts: the
// press was cut off, as the board's touch is.
TEST_F(Touch, AFingerOnAButtonCutOffByHidingPressesNothing)
{
    for (const auto& [X, Y] : {std::pair{1, -2}, {0, 0}, {-1, 2}}) ClickBoardPoint(X, Y);
    auto* next = static_cast<QPushButton*>(W(Control::Command1));
    ASSERT_TRUE(next->isVisible()) << "the question done";
    int presses = 0;
    QObject::connect(next, &QPushButton::clicked, [&presses] { ++presses; });
    const QPoint at = next->geometry().center();
    for (const bool minimise : {false, true}) {
        QTest::touchEvent(Window(), screen).press(0, at);
        ASSERT_TRUE(next->isDown()) << "the finger holds 出題 down";
        minimise ? form->showMinimized() : form->hide();
        QTest::touchEvent(Window(), screen).release(0, at);
        minimise ? form->showNormal() : form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(presses, 0) << (minimise ? "minimised" : "hidden");
    }
    EXPECT_EQ(L(Control::Label1)->text(), QStringLiteral("第1問"));
}

// The mouse takes the point as it presses, with no view.
TEST_F(Touch, TheMouseTakesThePointAsItPresses)
{
    QTest::mousePress(form->Picture1(), Qt::LeftButton, Qt::NoModifier, BoardPixel(1, -2));
    EXPECT_EQ(Marks(), 1);
    EXPECT_FALSE(ViewShown());
    QTest::mouseRelease(form->Picture1(), Qt::LeftButton, Qt::NoModifier, BoardPixel(1, -2));
}

}  // namespace
