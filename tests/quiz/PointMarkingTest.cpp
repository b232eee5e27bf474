#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "support/QuizFixture.h"

namespace {

struct SnapCase {
    int kind, value;
    bool negative;
    float x, y;
    std::optional<std::pair<int, int>> marked;  // the lattice point marked, if any
};

class Snapping : public QuizFixture, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snapping, AClickSnapsToTheNearestLatticePointHalvesUpward)
{
    const SnapCase& s = GetParam();
    StartWith(s.kind, s.value, s.negative);
    PickRightShape();
    ClickBoard(s.x, s.y);
    if (s.marked) {
        EXPECT_EQ(Marks(), 1);
        EXPECT_TRUE(Marked(s.marked->first, s.marked->second));
    } else {
        EXPECT_EQ(Marks(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HalvesAndEdges, Snapping,
    ::testing::Values(
        // y = 2x: board points (X, -2X).
        SnapCase{1, 2, false, -2.5f, 3.5f, std::pair{-2, 4}},  // -2.5 -> -2, 3.5 -> 4
        SnapCase{1, 2, false, -0.5f, -0.5f, std::pair{0, 0}},
        SnapCase{1, 2, false, 0.49f, 0.49f, std::pair{0, 0}},
        SnapCase{1, 2, false, 0.5f, -1.5f, std::nullopt},  // -1.5 -> -1: (1, -1) is off the line
        SnapCase{1, 2, false, 0.5f, -2.4f, std::pair{1, -2}},
        // y = -2x: board points (X, 2X).
        SnapCase{1, 2, true, 2.5f, 5.5f, std::pair{3, 6}},  // 2.5 -> 3, 5.5 -> 6
        SnapCase{1, 2, true, 2.49f, 5.49f, std::nullopt},   // (2, 5) is off the line
        // y = -x/8: the board's (8, 1) is the learner's (8, -1); the strip beyond 8 snaps to 8.
        SnapCase{2, 8, true, 8.09f, 1.0f, std::pair{8, 1}},
        SnapCase{2, 8, true, -8.0f, -1.4f, std::pair{-8, -1}},
        SnapCase{2, 8, true, 8.09f, 8.09f, std::nullopt}, SnapCase{2, 8, false, -8.0f, -8.0f, std::nullopt},
        SnapCase{2, 8, false, 8.09f, -1.0f, std::pair{8, -1}},
        // y = 8/x reaches the board's corners of the lattice: (1, -8) and (8, -1).
        SnapCase{4, 8, false, 1.2f, -8.0f, std::pair{1, -8}},
        SnapCase{4, 8, false, 8.09f, -0.6f, std::pair{8, -1}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The board points, in board coordinates, where each question's graph meets the lattice.
std::vector<std::pair<int, int>> PointsOf(const Quiz& quiz)
{
    std::vector<std::pair<int, int>> points;
    for (int X = -8; X <= 8; ++X)
        for (int Y = -8; Y <= 8; ++Y)
            if (quiz.IsOnGraph(X, Y)) points.emplace_back(X, Y);
    return points;
}

TEST_F(QuizFixture, OnGraphPointsOfTheNarrowestQuestions)
{
    using P = std::vector<std::pair<int, int>>;
    StartWith(1, 8, false);  // y = 8x
    EXPECT_EQ(PointsOf(quiz), (P{{-1, 8}, {0, 0}, {1, -8}}));
    random.PushValue(2, 8, true);  // y = -x/8
    quiz.NewQuestion();
    EXPECT_EQ(PointsOf(quiz), (P{{-8, -1}, {0, 0}, {8, 1}}));
    random.PushValue(3, 31, false);  // y = 8/7 x
    quiz.NewQuestion();
    EXPECT_EQ(PointsOf(quiz), (P{{-7, 8}, {0, 0}, {7, -8}}));
    random.PushValue(4, 7, false);  // y = 7/x
    quiz.NewQuestion();
    EXPECT_EQ(PointsOf(quiz), (P{{-7, 1}, {-1, 7}, {1, -7}, {7, -1}}));
    random.PushValue(4, 16, true);  // y = -16/x: never at x = 0
    quiz.NewQuestion();
    EXPECT_EQ(PointsOf(quiz), (P{{-8, -2}, {-4, -4}, {-2, -8}, {2, 8}, {4, 4}, {8, 2}}));
}

TEST_F(QuizFixture, EveryClickRedrawsGridAndDiscsInRowOrder)
{
    StartWith(1, 2, true);  // y = -2x: board points (X, 2X)
    PickRightShape();
    ClickBoard(3, 6);
    ClickBoard(-2, -4);
    const std::size_t before = form.log.size();
    ClickBoard(5, 5);  // off the line: no mark, yet the board is drawn anew
    EXPECT_EQ(Marks(), 2);
    const auto ops = form.BoardOps(before);
    ASSERT_EQ(ops.size(), 46u + 2u);
    EXPECT_EQ(ops.front(), "Cls");
    // Rows from -8 down to 8: (-2, -4) comes before (3, 6).
    EXPECT_EQ(ops[46], "Circle -2 -4 0.5 w1 255,0,0");
    EXPECT_EQ(ops[47], "Circle 3 6 0.5 w1 255,0,0");
}

TEST_F(QuizFixture, ALineCompletesWhenTheCountReachesThreeAfterUnmarking)
{
    StartWith(1, 8, false);  // y = 8x: only (-1, 8), (0, 0), (1, -8)
    PickRightShape();
    ClickBoard(-1, 8, kRightButton);
    ClickBoard(0, 0, kMiddleButton);
    EXPECT_EQ(Marks(), 2);
    ClickBoard(0, 0);  // unmark the origin
    EXPECT_EQ(Marks(), 1);
    EXPECT_FALSE(Marked(0, 0));
    ClickBoard(1, -8);
    EXPECT_EQ(Marks(), 2);
    EXPECT_FALSE(form.IsVisible(Control::Command1));
    ClickBoard(0.3f, -0.3f);
    EXPECT_EQ(Marks(), 3);
    EXPECT_TRUE(form.IsVisible(Control::Command1));
    EXPECT_EQ(form.Caption(Control::Label10), "●OK!　次の問題だ！●");
    EXPECT_EQ(form.log.back(), "Caption Label10 ●OK!　次の問題だ！●");
    // The red line over the grid and the three discs, and the board left black and thin.
    const auto& board = form.boardSinceCls;
    ASSERT_EQ(board.size(), 46u + 3u + 5u);
    EXPECT_EQ(board[49], "DrawWidth 3");
    EXPECT_EQ(board[51], "Line -50 400 50 -400 w3 255,0,0");
    EXPECT_EQ(form.drawWidth, 1);
    EXPECT_EQ(form.foreColor, kBlack);
}

TEST_F(QuizFixture, AHyperbolaNeedsFourMarksAndNeverMarksTheAxis)
{
    StartWith(4, 7, true);  // y = -7/x: board points (X, 7/X)
    PickRightShape();
    ClickBoard(0, 0);
    ClickBoard(0, 7);
    EXPECT_EQ(Marks(), 0);
    ClickBoard(1, 7);
    ClickBoard(7, 1);
    ClickBoard(-1, -7);
    EXPECT_EQ(Marks(), 3);
    EXPECT_FALSE(form.IsVisible(Control::Command1));
    ClickBoard(-7, -1);
    EXPECT_EQ(Marks(), 4);
    EXPECT_TRUE(form.IsVisible(Control::Command1));
    const auto& board = form.boardSinceCls;
    ASSERT_EQ(board.size(), 46u + 4u + 2u + 319u + 2u);
}

TEST_F(QuizFixture, ClicksAfterCompletionChangeNothing)
{
    StartWith(3, 1, false);  // y = x/2: board points (X, -X/2)
    PickRightShape();
    ClickBoard(2, -1);
    ClickBoard(-4, 2);
    ClickBoard(8, -4);
    ASSERT_TRUE(form.IsVisible(Control::Command1));
    const auto marks = quiz.State().marks;
    const std::size_t logged = form.log.size();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {2.0f, -1.0f}, {6.0f, -3.0f}, {8.09f, 8.09f}}) {
        ClickBoard(x, y, kLeftButton);
        ClickBoard(x, y, kRightButton);
    }
    EXPECT_EQ(quiz.State().marks, marks);
    EXPECT_EQ(form.log.size(), logged) << "the board was touched in the done stage";
}

TEST_F(QuizFixture, AHyperbolaCompletesOnlyWhenTheCountReachesFour)
{
    StartWith(4, 4, false);  // y = 4/x: (1, -4), (2, -2), (4, -1) and their mirrors
    PickRightShape();
    ClickBoard(1, -4);
    ClickBoard(2, -2);
    ClickBoard(4, -1);
    EXPECT_EQ(Marks(), 3);
    EXPECT_FALSE(form.IsVisible(Control::Command1));
    ClickBoard(4, -1);
    ClickBoard(-4, 1);
    EXPECT_EQ(Marks(), 3);
    EXPECT_FALSE(form.IsVisible(Control::Command1));
    ClickBoard(-2, 2);
    EXPECT_EQ(Marks(), 4);
    EXPECT_TRUE(form.IsVisible(Control::Command1));
}

}  // namespace
