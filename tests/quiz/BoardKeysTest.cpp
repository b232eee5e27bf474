#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "board/CursorRing.h"
#include "board/RetainedBoard.h"
#include "quiz/BoardKeys.h"
#include "support/QuizFixture.h"

namespace {

using V = std::vector<std::string>;

// A quiz whose board focus follows the recording form's, as a toolkit tells the board.
class BoardKeys : public QuizFixture {
protected:
    void SetUp() override
    {
        form.focusMoved = [this](std::optional<Control> from, Control to) {
            if (from == Control::Picture1) quiz.Picture1_LostFocus();
            if (to == Control::Picture1) quiz.Picture1_GotFocus();
        };
    }
    void Keys(std::initializer_list<BoardKey> keys)
    {
        for (BoardKey key : keys) quiz.Picture1_KeyDown(key);
    }
    // What a screen reader is told while `action` runs.
    template <typename Action>
    V ToldBy(Action action)
    {
        const std::size_t before = form.spoken.size();
        action();
        return V(form.spoken.begin() + static_cast<long>(before), form.spoken.end());
    }
};

struct MoveCase {
    const char* what;
    LatticePoint from;  // reached with the arrows from the origin
    BoardKey key;
    LatticePoint to;  // board units
};

class CursorMoves : public BoardKeys, public ::testing::WithParamInterface<MoveCase> {};

// Walks the cursor from the origin to `at`, one arrow at a time.
void WalkTo(Quiz& quiz, LatticePoint at)
{
    for (int x = 0; x != at.X; x += at.X > 0 ? 1 : -1) {
        quiz.Picture1_KeyDown(at.X > 0 ? BoardKey::Right : BoardKey::Left);
    }
    // The board's y grows downward: Down raises it.
    for (int y = 0; y != at.Y; y += at.Y > 0 ? 1 : -1)
        quiz.Picture1_KeyDown(at.Y > 0 ? BoardKey::Down : BoardKey::Up);
}

TEST_P(CursorMoves, OneLatticeStepInTheLearnersSenseStoppingAtTheEdge)
{
    const MoveCase& c = GetParam();
    StartWith(1, 2, false);
    PickRightShape();
    WalkTo(quiz, c.from);
    ASSERT_EQ(quiz.Cursor(), c.from);
    const V told = ToldBy([&] { quiz.Picture1_KeyDown(c.key); });
    EXPECT_EQ(quiz.Cursor(), c.to);
    // Each move is told once; a key that moves nothing tells the unchanged point again.
    ASSERT_EQ(told.size(), 1u);
    if (c.to == c.from)
        EXPECT_EQ(told[0].rfind("Announce (", 0), 0u) << told[0];
    else
        EXPECT_EQ(told[0].rfind("Description Picture1 カーソル (", 0), 0u) << told[0];
    EXPECT_EQ(Marks(), 0) << "a move marks nothing";
}

INSTANTIATE_TEST_SUITE_P(ArrowsAndHome, CursorMoves,
                         ::testing::Values(MoveCase{"up is the learner's +y", {0, 0}, BoardKey::Up, {0, -1}},
                                           MoveCase{"down", {0, 0}, BoardKey::Down, {0, 1}},
                                           MoveCase{"left", {0, 0}, BoardKey::Left, {-1, 0}},
                                           MoveCase{"right", {0, 0}, BoardKey::Right, {1, 0}},
                                           MoveCase{"left edge", {-8, 3}, BoardKey::Left, {-8, 3}},
                                           MoveCase{"right edge", {8, -2}, BoardKey::Right, {8, -2}},
                                           MoveCase{"top edge", {5, -8}, BoardKey::Up, {5, -8}},
                                           MoveCase{"bottom edge", {-4, 8}, BoardKey::Down, {-4, 8}},
                                           MoveCase{"away from a corner", {8, 8}, BoardKey::Left, {7, 8}},
                                           MoveCase{"home", {6, -7}, BoardKey::Home, {0, 0}},
                                           MoveCase{"home at home", {0, 0}, BoardKey::Home, {0, 0}}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Press at the cursor against a click at the same lattice point on a second quiz:
// the same marks, board drawing, captions and visibility.
struct PressCase {
    const char* what;
    int kind, value;
    bool negative;
    std::vector<LatticePoint> points;  // pressed in turn, board units
    int marks;
    bool done;
};

class PressAtCursor : public BoardKeys, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressAtCursor, IsExactlyAClickAtThatLatticePoint)
{
    const PressCase& c = GetParam();
    RecordingForm clickedForm;
    ScriptedRandom clickedRandom;
    Quiz clicked(clickedForm, clickedRandom);
    clickedRandom.PushValue(c.kind, c.value, c.negative);
    clicked.Form1_Load();
    StartWith(c.kind, c.value, c.negative);
    for (Control button : kAnswerButtons) {
        if (clicked.IsRightPick(ShapeOn(button))) clicked.AnswerButton_Click(ShapeOn(button));
    }
    PickRightShape();

    for (const LatticePoint& p : c.points) {
        Keys({BoardKey::Home});
        WalkTo(quiz, p);
        const std::size_t logged = form.log.size();
        Keys({BoardKey::Press});
        const std::size_t clickLogged = clickedForm.log.size();
        clicked.Picture1_MouseDown(kLeftButton, 0, static_cast<float>(p.X), static_cast<float>(p.Y));
        EXPECT_EQ(V(form.log.begin() + static_cast<long>(logged), form.log.end()),
                  V(clickedForm.log.begin() + static_cast<long>(clickLogged), clickedForm.log.end()))
            << "at (" << p.X << ", " << p.Y << ")";
    }
    EXPECT_EQ(quiz.State().marks, clicked.State().marks);
    EXPECT_EQ(Marks(), c.marks);
    EXPECT_EQ(form.IsVisible(Control::Command1), c.done);
    EXPECT_EQ(form.Caption(Control::Label10), clickedForm.Caption(Control::Label10));
}

INSTANTIATE_TEST_SUITE_P(
    MarkUnmarkIgnoreComplete, PressAtCursor,
    ::testing::Values(
        // y = 2x: the board points (X, -2X).
        PressCase{"marks", 1, 2, false, {{1, -2}}, 1, false},
        PressCase{"unmarks", 1, 2, false, {{1, -2}, {0, 0}, {1, -2}}, 1, false},
        PressCase{"ignores a point off the graph", 1, 2, false, {{1, 2}, {3, 3}}, 0, false},
        PressCase{"completes a line at three", 1, 2, false, {{1, -2}, {0, 0}, {-4, 8}}, 3, true},
        // y = -x/8 (kind 2, denominator -8): (X, X/8).
        PressCase{"completes at the far corners", 2, 8, true, {{-8, -1}, {0, 0}, {8, 1}}, 3, true},
        // y = 6/x: (X, -6/X), never X = 0.
        PressCase{"a hyperbola waits for four", 4, 6, false, {{1, -6}, {2, -3}, {-3, 2}, {0, 0}}, 3, false},
        PressCase{
            "completes a hyperbola at four", 4, 6, false, {{1, -6}, {2, -3}, {-3, 2}, {-6, 1}}, 4, true},
        // After completion a press changes nothing, as a click there.
        PressCase{"nothing once done", 1, 2, false, {{1, -2}, {0, 0}, {-4, 8}, {2, -4}}, 3, true}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(BoardKeys, KeysDoNothingWhileCoveredOrDone)
{
    StartWith(1, 2, false);  // y = 2x
    // Covered: the answer buttons take every click there.
    const std::size_t logged = form.log.size();
    const V told = ToldBy([this] { Keys({BoardKey::Right, BoardKey::Up, BoardKey::Press, BoardKey::Home}); });
    EXPECT_EQ(form.log.size(), logged);
    EXPECT_EQ(told, V{});
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{0, 0}));

    PickRightShape();
    Keys({BoardKey::Press, BoardKey::Right, BoardKey::Up, BoardKey::Up, BoardKey::Press, BoardKey::Left,
          BoardKey::Left, BoardKey::Down, BoardKey::Down, BoardKey::Down, BoardKey::Down, BoardKey::Press});
    ASSERT_TRUE(form.IsVisible(Control::Command1)) << "three points of y = 2x by keyboard";
    const std::size_t doneLogged = form.log.size();
    const LatticePoint at = quiz.Cursor();
    Keys({BoardKey::Right, BoardKey::Home, BoardKey::Press});
    EXPECT_EQ(form.log.size(), doneLogged);
    EXPECT_EQ(quiz.Cursor(), at);
}

// The focus follows the question; the cursor starts at the origin of each question.
TEST_F(BoardKeys, TheFocusFollowsTheQuestionAndTheCursorStartsAtTheOrigin)
{
    StartWith(4, 6, false);  // y = 6/x: Command13 is right
    EXPECT_FALSE(form.tabStop.at(Control::Picture1)) << "Tab skips the covered board";
    form.SetFocus(Control::Command11);

    Click(14);  // the wrong quadrants: nothing moves
    EXPECT_EQ(form.focused, Control::Command11);
    Click(13);
    EXPECT_EQ(form.focused, Control::Picture1);
    EXPECT_TRUE(form.tabStop.at(Control::Picture1));
    EXPECT_TRUE(quiz.CursorShown());

    Keys({BoardKey::Right, BoardKey::Up, BoardKey::Up, BoardKey::Up, BoardKey::Up, BoardKey::Up,
          BoardKey::Up});
    Keys({BoardKey::Press, BoardKey::Right, BoardKey::Down, BoardKey::Down, BoardKey::Down, BoardKey::Press});
    Keys({BoardKey::Home, BoardKey::Left, BoardKey::Down, BoardKey::Down, BoardKey::Down, BoardKey::Down,
          BoardKey::Down, BoardKey::Down, BoardKey::Press});
    Keys({BoardKey::Left, BoardKey::Up, BoardKey::Up, BoardKey::Up, BoardKey::Press});
    EXPECT_EQ(Marks(), 4);
    EXPECT_EQ(form.focused, Control::Command1) << "done: on to 出題";
    EXPECT_FALSE(quiz.CursorShown());

    random.PushValue(1, 3, true);
    quiz.Command1_Click();
    EXPECT_EQ(form.focused, Control::Command11);
    EXPECT_FALSE(form.tabStop.at(Control::Picture1));
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{0, 0}));
    PickRightShape();
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{0, 0}));
    EXPECT_EQ(form.focused, Control::Picture1);
}

// What the focused board says: its cursor first, then the marks and what is left.
TEST_F(BoardKeys, TheFocusedBoardSpeaksOfItsCursorFirst)
{
    StartWith(1, 2, true);  // y = -2x: the board points (X, 2X)
    const V picked = ToldBy([this] { PickRightShape(); });
    EXPECT_EQ(picked.back(), "Description Picture1 カーソル (0, 0)。印なし。あと3つ");
    EXPECT_EQ(ToldBy([this] { Keys({BoardKey::Right}); }),
              V{"Description Picture1 カーソル (1, 0)。印なし。あと3つ"});
    EXPECT_EQ(ToldBy([this] {
                  Keys({BoardKey::Down, BoardKey::Down});
              }),
              (V{"Description Picture1 カーソル (1, －1)。印なし。あと3つ",
                 "Description Picture1 カーソル (1, －2)。印なし。あと3つ"}));
    EXPECT_EQ(ToldBy([this] { Keys({BoardKey::Press}); }),
              (V{"Description Picture1 カーソル (1, －2)、印あり。印：(1, －2)。あと2つ",
                 "Announce (1, －2) 印あり。あと2つ"}));
    EXPECT_EQ(ToldBy([this] { Keys({BoardKey::Left}); }),
              V{"Description Picture1 カーソル (0, －2)。印：(1, －2)。あと2つ"});
    EXPECT_EQ(ToldBy([this] { quiz.Picture1_LostFocus(); }), V{"Description Picture1 印：(1, －2)。あと2つ"});
}

// A screen reader's activation of a point is Space on it: the cursor moves
// there, the point is pressed and the result said; covered or done, nothing.
TEST_F(BoardKeys, ActivatingAPointIsSpaceOnIt)
{
    StartWith(1, 2, true);  // y = -2x: the board points (X, 2X)
    EXPECT_EQ(ToldBy([this] { quiz.Picture1_PointActivated({1, 2}); }), V{});
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{0, 0}));
    PickRightShape();
    EXPECT_EQ(ToldBy([this] {
                  quiz.Picture1_PointActivated({1, 2});
              }).back(),
              "Announce (1, －2) 印あり。あと2つ");
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{1, 2}));
    EXPECT_TRUE(Marked(1, 2));
    // Off the graph: nothing marked, the point said as it is.
    EXPECT_EQ(ToldBy([this] {
                  quiz.Picture1_PointActivated({3, 3});
              }).back(),
              "Announce (3, －3) 印なし。あと2つ");
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{3, 3}));
    EXPECT_EQ(Marks(), 1);
    // No such point: nothing at all.
    EXPECT_EQ(ToldBy([this] { quiz.Picture1_PointActivated({9, 0}); }), V{});
    EXPECT_EQ(quiz.Cursor(), (LatticePoint{3, 3}));
    quiz.Picture1_PointActivated({0, 0});
    quiz.Picture1_PointActivated({-1, -2});  // the third mark: done
    EXPECT_EQ(Marks(), 3);
    EXPECT_EQ(ToldBy([this] { quiz.Picture1_PointActivated({2, 4}); }), V{});
    EXPECT_FALSE(Marked(2, 4));
}

// The ring's four sides: whole device pixels, two form pixels wide, round a mark
// disc with room to spare, and inside the board even at its edges.
// The board's one key table: the keys it names, and nothing else, nothing with Ctrl, Alt or Meta.
struct KeyCase {
    std::string_view key;
    bool command;
    std::optional<BoardKey> action;
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, NamesWhatEachKeyDoes)
{
    EXPECT_EQ(::BoardKeys::Action(GetParam().key, GetParam().command), GetParam().action);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(KeyCase{"ArrowLeft", false, BoardKey::Left},
                      KeyCase{"ArrowRight", false, BoardKey::Right}, KeyCase{"ArrowUp", false, BoardKey::Up},
                      KeyCase{"ArrowDown", false, BoardKey::Down}, KeyCase{"Home", false, BoardKey::Home},
                      KeyCase{" ", false, BoardKey::Press}, KeyCase{"Enter", false, BoardKey::Press},
                      KeyCase{"End", false, std::nullopt}, KeyCase{"a", false, std::nullopt},
                      KeyCase{"", false, std::nullopt}, KeyCase{"ArrowLeft", true, std::nullopt},
                      KeyCase{"Enter", true, std::nullopt}));

// The ring shows while the board has the focus, is uncovered, and the keyboard was the last input.
TEST_F(BoardKeys, TheRingShowsOnlyWhileTheKeyboardIsInUse)
{
    StartWith(4, 6, false);
    form.SetFocus(Control::Command11);
    quiz.InputSeen(true);
    EXPECT_FALSE(quiz.RingShown()) << "the board is covered";
    Click(13);
    EXPECT_TRUE(quiz.RingShown());
    quiz.InputSeen(false);
    EXPECT_TRUE(quiz.CursorShown());
    EXPECT_FALSE(quiz.RingShown()) << "a pointer was the last input";
    quiz.InputSeen(true);
    EXPECT_TRUE(quiz.RingShown());
    quiz.Picture1_LostFocus();
    EXPECT_FALSE(quiz.RingShown()) << "the board lost the focus";
}

TEST(CursorRingBars, SurroundTheDiscOnWholeDevicePixelsInsideTheBoard)
{
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 2.4, 3.0, 4.8}) {
        const int side = RetainedBoard::DeviceSide(200, ratio);
        const int width = static_cast<int>(std::lround(2 * ratio));
        const double unit = 200 * ratio / 16.1;
        for (const LatticePoint at :
             {LatticePoint{0, 0}, {3, -5}, {7, 7}, {-7, -7}, {-8, -8}, {8, 8}, {-8, 8}}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " at (" << at.X << ", " << at.Y << ")");
            const auto bars = CursorRing::Bars(at, ratio);
            const auto& [top, bottom, left, right] = bars;
            for (const auto& bar : bars) {
                EXPECT_GE(bar.x, 0);
                EXPECT_GE(bar.y, 0);
                EXPECT_LE(bar.x + bar.width, side);
                EXPECT_LE(bar.y + bar.height, side);
            }
            EXPECT_EQ(top.height, width);
            EXPECT_EQ(bottom.height, width);
            EXPECT_EQ(left.width, width);
            EXPECT_EQ(right.width, width);
            // A closed square: the sides meet.
            EXPECT_EQ(left.y, top.y + width);
            EXPECT_EQ(left.y + left.height, bottom.y);
            EXPECT_EQ(right.x + right.width, top.x + top.width);
            // The disc, half a unit round the point, lies inside the ring; on the
            // board's edge rows the ring moves inward so that all four sides show.
            const double cx = (at.X + 8) * unit;
            const double cy = (at.Y + 8) * unit;
            if (std::abs(at.X) == 8 || std::abs(at.Y) == 8) continue;
            EXPECT_LE(left.x + left.width, cx - unit / 2);
            EXPECT_GE(right.x, cx + unit / 2);
            EXPECT_LE(top.y + top.height, cy - unit / 2);
            EXPECT_GE(bottom.y, cy + unit / 2);
            if (at == LatticePoint{0, 0}) {
                EXPECT_NEAR((left.x + right.x + right.width) / 2.0, cx, 1.0) << "centred on the point";
                EXPECT_EQ(top.width, left.height + 2 * width) << "square";
            }
        }
    }
}

}  // namespace
