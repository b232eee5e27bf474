/*
 * Checks DrawGrid through recorded operations. It must start with Cls, draw 17 pairs of thin lines
 * from -8 to 8 in whatever colour is in force, and then force black. After that come the axes at
 * width 4, the lines at ±5 at width 2, and a closing width 1. Also checks that DrawMarkDisc draws
 * a single red circle of radius 0.5.
 */
#include <gtest/gtest.h>

#include "board/Grid.h"
#include "support/RecordingForm.h"

namespace {

// kGrid ends with a newline, so every line is terminated and no empty entry follows the last one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The grid, operation by operation: thin lines in pairs from -8 to 8, then
// the thick axes, then the lines at +-5.
const std::string kGrid = R"(Cls
DrawWidth 1
Line -8 -8 8 -8 w1 0,0,0
Line -8 -8 -8 8 w1 0,0,0
Line -8 -7 8 -7 w1 0,0,0
Line -7 -8 -7 8 w1 0,0,0
Line -8 -6 8 -6 w1 0,0,0
Line -6 -8 -6 8 w1 0,0,0
Line -8 -5 8 -5 w1 0,0,0
Line -5 -8 -5 8 w1 0,0,0
Line -8 -4 8 -4 w1 0,0,0
Line -4 -8 -4 8 w1 0,0,0
Line -8 -3 8 -3 w1 0,0,0
Line -3 -8 -3 8 w1 0,0,0
Line -8 -2 8 -2 w1 0,0,0
Line -2 -8 -2 8 w1 0,0,0
Line -8 -1 8 -1 w1 0,0,0
Line -1 -8 -1 8 w1 0,0,0
Line -8 0 8 0 w1 0,0,0
Line 0 -8 0 8 w1 0,0,0
Line -8 1 8 1 w1 0,0,0
Line 1 -8 1 8 w1 0,0,0
Line -8 2 8 2 w1 0,0,0
Line 2 -8 2 8 w1 0,0,0
Line -8 3 8 3 w1 0,0,0
Line 3 -8 3 8 w1 0,0,0
Line -8 4 8 4 w1 0,0,0
Line 4 -8 4 8 w1 0,0,0
Line -8 5 8 5 w1 0,0,0
Line 5 -8 5 8 w1 0,0,0
Line -8 6 8 6 w1 0,0,0
Line 6 -8 6 8 w1 0,0,0
Line -8 7 8 7 w1 0,0,0
Line 7 -8 7 8 w1 0,0,0
Line -8 8 8 8 w1 0,0,0
Line 8 -8 8 8 w1 0,0,0
ForeColor 0,0,0
DrawWidth 4
Line -8 0 8 0 w4 0,0,0
Line 0 -8 0 8 w4 0,0,0
DrawWidth 2
Line 5 -8 5 8 w2 0,0,0
Line -5 -8 -5 8 w2 0,0,0
Line -8 5 8 5 w2 0,0,0
Line -8 -5 8 -5 w2 0,0,0
DrawWidth 1
)";

TEST(DrawGrid, DrawsTheGridInOrderAndLeavesBlackWidthOne)
{
    RecordingForm board;
    // The log is cleared after width 3 is set, so DrawGrid's own "DrawWidth 1" must appear as its
    // second operation.
    board.SetDrawWidth(3);  // as the answer graph might leave it
    board.log.clear();
    DrawGrid(board);
    EXPECT_EQ(board.log, Lines(kGrid));
    EXPECT_EQ(board.drawWidth, 1);
    EXPECT_EQ(board.foreColor, kBlack);

    // A second call leaves the same operations on the board.
    DrawGrid(board);
    // boardSinceCls holds only the operations after the latest Cls, so the second call, which
    // starts with Cls, must match the grid exactly.
    EXPECT_EQ(board.boardSinceCls, Lines(kGrid));
}

TEST(DrawGrid, ThinLinesTakeTheColourInForce)
{
    RecordingForm board;
    board.SetForeColor(kRed);
    DrawGrid(board);
    // Index 2 is the first thin line and index 35 the last, so both take red. Index 38, the first
    // axis, follows "ForeColor 0,0,0" and is black.
    EXPECT_EQ(board.boardSinceCls[2], "Line -8 -8 8 -8 w1 255,0,0");
    EXPECT_EQ(board.boardSinceCls[35], "Line 8 -8 8 8 w1 255,0,0");
    EXPECT_EQ(board.boardSinceCls[38], "Line -8 0 8 0 w4 0,0,0");
}

TEST(DrawMarkDisc, IsARedCircleOfRadiusHalfAtThePoint)
{
    RecordingForm board;
    // The disc is centred on the lattice coordinates as given, with width 1 and red.
    DrawMarkDisc(board, 7, -8);
    ASSERT_EQ(board.log.size(), 1u);
    EXPECT_EQ(board.log[0], "Circle 7 -8 0.5 w1 255,0,0");
}

}  // namespace
