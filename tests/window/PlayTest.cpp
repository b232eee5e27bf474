#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "WindowFixture.h"
#include "board/BoardPixels.h"

namespace {

// Plays the window with real mouse events sent to the window at pixel
// positions, so each lands on whatever control lies on top there.
class Play : public WindowFixture {
protected:
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->windowHandle(), button, Qt::NoModifier, at);
    }
    void Mark(int X, int Y, Qt::MouseButton button = Qt::LeftButton) { Press(WindowPixel(X, Y), button); }
    static QPoint Centre(QWidget* w) { return w->geometry().center(); }

    // The board's pixel at a board point, in device pixels.
    QRgb BoardColourAt(const QImage& board, int X, int Y) const
    {
        const BoardPixels::Point p =
            BoardPixels::ToPixels({static_cast<double>(X), static_cast<double>(Y)}, Ratio());
        return board.pixel(qRound(p.x), qRound(p.y));
    }
    int RedPixels(const QImage& board) const
    {
        int n = 0;
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x)
                if (board.pixel(x, y) == qRgb(255, 0, 0)) ++n;
        return n;
    }

    // Picks a shape by clicking the middle of an answer button.
    void Pick(Control button) { Press(Centre(W(button))); }

    // Marks the points and checks each gives a red disc; the last one completes the question.
    void MarkAll(std::initializer_list<std::pair<int, int>> points, Qt::MouseButton button = Qt::LeftButton)
    {
        int n = 0;
        for (auto [X, Y] : points) {
            Mark(X, Y, button);
            ++n;
            EXPECT_EQ(Marks(), n) << "after marking " << X << ", " << Y;
            EXPECT_EQ(BoardColourAt(Grab(form->Picture1()), X, Y), qRgb(255, 0, 0)) << X << ", " << Y;
        }
    }

    // In the done stage: board clicks change nothing; "出題" goes on to the next question.
    void CheckDoneThenGoOn(const QImage& emptyGrid, int nextNumber)
    {
        EXPECT_TRUE(W(Control::Command1)->isVisible());
        EXPECT_FALSE(W(Control::Label9)->isVisible());
        EXPECT_EQ(L(Control::Label10)->text(), Q("●OK!　次の問題だ！●"));
        const QImage done = Grab(form->Picture1());
        EXPECT_GT(RedPixels(done), 600) << "the answer graph is drawn";
        const int marks = Marks();
        Mark(0, 0);
        Mark(-3, 2, Qt::RightButton);
        Mark(8, 8, Qt::MiddleButton);
        EXPECT_EQ(Grab(form->Picture1()), done);
        EXPECT_EQ(Marks(), marks);

        Press(Centre(W(Control::Command1)));
        EXPECT_FALSE(W(Control::Command1)->isVisible());
        EXPECT_EQ(Marks(), 0);
        EXPECT_EQ(Grab(form->Picture1()), emptyGrid);
        EXPECT_EQ(L(Control::Label1)->text(), Q("第") + QString::number(nextNumber) + Q("問"));
        EXPECT_EQ(L(Control::Label10)->text(), Q("●グラフの形はどれ？●"));
        for (Control c : {Control::Command11, Control::Command12, Control::Command13, Control::Command14}) {
            EXPECT_TRUE(W(c)->isVisible());
        }
    }
};

TEST_F(Play, OneQuestionOfEachKindFromShapeToTheNext)
{
    Open(1, 2, false);  // y = 2x: board points (X, -2X)
    const QImage emptyGrid = Grab(form->Picture1());

    // During shape choice a click on the board's area lands on an answer button:
    // the lower-left one, a hyperbola, so the hint shows and no point is marked.
    Press(WindowPixel(-3, 6));
    EXPECT_TRUE(W(Control::Label9)->isVisible());
    EXPECT_EQ(L(Control::Label9)->text(), Q("～χは比例"));
    EXPECT_EQ(Marks(), 0);
    // A right click on an answer button picks nothing and marks nothing.
    Press(Centre(W(Control::Command11)), Qt::RightButton);
    EXPECT_TRUE(W(Control::Command11)->isVisible());
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(Grab(form->Picture1()), emptyGrid);

    Pick(Control::Command11);
    EXPECT_FALSE(W(Control::Command11)->isVisible());
    EXPECT_FALSE(W(Control::Label9)->isVisible());
    EXPECT_EQ(L(Control::Label10)->text(), Q("●座標を３つ指定せよ●"));
    Mark(2, 2);  // off the line: ignored
    EXPECT_EQ(Marks(), 0);
    MarkAll({{1, -2}, {0, 0}}, Qt::RightButton);
    Mark(0, 0);  // a second click unmarks
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(BoardColourAt(Grab(form->Picture1()), 0, 0), qRgb(0, 0, 0))
        << "the origin shows the axes again";
    Mark(-3, 6);
    EXPECT_EQ(Marks(), 2);
    EXPECT_FALSE(W(Control::Command1)->isVisible());
    Mark(0, 0);  // the third mark completes the line
    EXPECT_EQ(Marks(), 3);
    random.PushValue(2, 4, true);
    CheckDoneThenGoOn(emptyGrid, 2);

    // y = -x/4: board points (X, X/4).
    Pick(Control::Command11);  // wrong direction: nothing shows
    EXPECT_FALSE(W(Control::Label9)->isVisible());
    Pick(Control::Command12);
    MarkAll({{4, 1}, {-4, -1}, {8, 2}});
    random.PushValue(3, 29, true);
    CheckDoneThenGoOn(emptyGrid, 3);

    // y = -5/7 x: board points (7, 5), (0, 0), (-7, -5).
    EXPECT_EQ(L(Control::Label7)->text(), Q("5"));
    EXPECT_EQ(L(Control::Label6)->text(), Q("7"));
    EXPECT_TRUE(W(Control::Label8)->isVisible());
    Pick(Control::Command13);
    EXPECT_TRUE(W(Control::Label9)->isVisible());
    Pick(Control::Command12);
    Mark(3, 2);
    EXPECT_EQ(Marks(), 0);
    MarkAll({{7, 5}, {0, 0}, {-7, -5}}, Qt::MiddleButton);
    random.PushValue(4, 6, false);
    CheckDoneThenGoOn(emptyGrid, 4);

    // y = 6/x: board points with X (-Y) = 6; never on the axis.
    Pick(Control::Command12);
    EXPECT_EQ(L(Control::Label9)->text(), Q("χ分の は反比例"));
    Pick(Control::Command13);
    EXPECT_EQ(L(Control::Label10)->text(), Q("●座標を４つ指定せよ●"));
    Mark(0, -6);
    EXPECT_EQ(Marks(), 0);
    MarkAll({{1, -6}, {2, -3}, {-3, 2}, {-6, 1}});
    random.PushValue(1, 5, true);
    CheckDoneThenGoOn(emptyGrid, 5);
}

// While a button is held on the board, the toolkit hands every later press to
// the board, even once the answer buttons cover it again.
TEST_F(Play, APressWhileAnotherButtonIsHeldNeverReachesACoveredBoard)
{
    Open(1, 8, false);  // y = 8x: board points (-1, 8), (0, 0), (1, -8)
    Pick(Control::Command11);
    QWindow* window = form->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, WindowPixel(5, 5));  // held
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, WindowPixel(-1, 8));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, WindowPixel(-1, 8));
    EXPECT_EQ(Marks(), 1) << "a press over the uncovered board marks, held button or not";
    // A press outside the board goes to the board too, and must not mark its edge.
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(Marks(), 1);
    Mark(0, 0, Qt::MiddleButton);
    Mark(1, -8, Qt::MiddleButton);
    ASSERT_TRUE(W(Control::Command1)->isVisible());

    random.PushValue(1, 8, true);  // y = -8x: board points (-1, -8), (0, 0), (1, 8)
    W(Control::Command1)->setFocus();
    QTest::keyClick(W(Control::Command1), Qt::Key_Space);
    ASSERT_TRUE(W(Control::Command11)->isVisible());
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, WindowPixel(0, 0));
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, WindowPixel(0, 0));
    EXPECT_EQ(Marks(), 0) << "a covered board took a press";
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, WindowPixel(5, 5));
}

TEST_F(Play, AnswerButtonsAnswerTheKeyboard)
{
    Open(4, 8, true);  // y = -8/x: Command14 is right
    W(Control::Command14)->setFocus();
    QTest::keyClick(W(Control::Command14), Qt::Key_Space);
    EXPECT_FALSE(W(Control::Command14)->isVisible());
    EXPECT_EQ(L(Control::Label10)->text(), Q("●座標を４つ指定せよ●"));
}

}  // namespace

namespace {

// Thirty-two thousand questions in: the counter reaches the top of its 16-bit
// width, and the window goes on posing questions that can be played.
TEST_F(Play, TheQuestionCounterTopsOutSoundly)
{
    Open(2, 8, false);  // y = x/8: a rising line through the board points (-8, 1), (0, 0), (8, -1)
    auto* command1 = static_cast<QPushButton*>(W(Control::Command1));
    auto* rising = static_cast<QPushButton*>(W(Control::Command11));
    BoardWidget* board = form->Picture1();
    for (int n = 2; n <= 32766; ++n) {
        // Each question played through: the right pick, its three points (as a screen reader presses
        // them, the quickest way in), and 「出題」. A gentle line: its answer graph is quick to draw.
        rising->click();
        for (const LatticePoint p : {LatticePoint{-8, 1}, LatticePoint{0, 0}, LatticePoint{8, -1}}) {
            board->ActivatePoint(p);
        }
        random.PushValue(n < 32766 ? 2 : 1, 8, false);  // question 32766 and on: y = 8x
        command1->click();
    }
    EXPECT_EQ(L(Control::Label1)->text(), QStringLiteral("第32766問"));

    // Question 32766 and the two after it are played with the mouse.
    for (const int next : {32767, 32767}) {
        Pick(Control::Command11);
        Mark(-1, 8);
        Mark(0, 0);
        Mark(1, -8);
        ASSERT_TRUE(command1->isVisible());
        random.PushValue(1, 8, false);
        Press(Centre(command1));
        EXPECT_FALSE(command1->isVisible());
        EXPECT_EQ(L(Control::Label1)->text(), QStringLiteral("第%1問").arg(next));
        EXPECT_EQ(form->QuizLogic().State().questionNumber, 32767);
        EXPECT_EQ(Marks(), 0);
        EXPECT_EQ(L(Control::Label10)->text(), Q("●グラフの形はどれ？●"));
    }
}

}  // namespace
