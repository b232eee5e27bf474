/*
 * Checks DrawAnswerGraph through a RecordingForm's operation log. Kinds 1 to 3 must draw one thick
 * red line from x = -50 to 50, between setting and restoring the width and colour. Kind 4 must
 * draw two chains of chords 0.05 wide: 159 on the left and 160 on the right. These chords never
 * touch x = 0, lie on y = -a / x in board coordinates (y downward), and leave width 1 and black
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "board/AnswerGraph.h"
#include "support/RecordingForm.h"

namespace {

struct Segment {
    float x1, y1, x2, y2;
};

// The segments of the log, with a check that each is thick and red.
std::vector<Segment> RedSegments(const RecordingForm& board)
{
    std::vector<Segment> segments;
    for (const auto& op : board.log) {
        // An rfind at position 0 is a prefix test: only Line operations are parsed.
        if (op.rfind("Line ", 0) != 0) continue;
        std::istringstream in(op.substr(5));
        Segment s{};
        std::string width, colour;
        in >> s.x1 >> s.y1 >> s.x2 >> s.y2 >> width >> colour;
        EXPECT_EQ(width, "w3") << op;
        EXPECT_EQ(colour, "255,0,0") << op;
        segments.push_back(s);
    }
    return segments;
}

struct LineCase {
    int kind, coefficient, denominator;
    std::string line;
};

TEST(DrawAnswerGraph, StraightKindsDrawOneLineFarAcrossTheBoard)
{
    // Board y is the learner's y negated. For y = 2x, x = -50 gives board y 100. For kind 2 with d
    // = 4, the slope 1/4 gives 12.5 at x = -50. For -5/7, x = -50 gives -35.714287.
    const LineCase cases[] = {
        {1, 2, 1, "Line -50 100 50 -100 w3 255,0,0"},
        {1, -8, 1, "Line -50 -400 50 400 w3 255,0,0"},
        {2, 1, 4, "Line -50 12.5 50 -12.5 w3 255,0,0"},
        {2, 1, -8, "Line -50 -6.25 50 6.25 w3 255,0,0"},
        {3, -5, 7, "Line -50 -35.714287 50 35.714287 w3 255,0,0"},
        {3, 1, 3, "Line -50 16.666666 50 -16.666666 w3 255,0,0"},
    };
    for (const auto& c : cases) {
        RecordingForm board;
        DrawAnswerGraph(board, static_cast<std::int16_t>(c.kind), c.coefficient,
                        static_cast<std::int16_t>(c.denominator));
        // The line is bracketed by width 3 and red before it, and black and width 1 after it.
        const std::vector<std::string> expected{"DrawWidth 3", "ForeColor 255,0,0", c.line, "ForeColor 0,0,0",
                                                "DrawWidth 1"};
        EXPECT_EQ(board.log, expected) << "kind " << c.kind << " " << c.coefficient << "/" << c.denominator;
    }
}

TEST(DrawAnswerGraph, HyperbolaIsTwoChainsOfShortChordsThatNeverCrossTheAxis)
{
    // Both signs of the coefficient are checked, along with several magnitudes.
    for (int a : {6, -6, 12, -16, 2}) {
        RecordingForm board;
        DrawAnswerGraph(board, 4, a, 1);
        const auto segments = RedSegments(board);
        ASSERT_EQ(segments.size(), 159u + 160u) << a;
        EXPECT_EQ(board.drawWidth, 1);
        EXPECT_EQ(board.foreColor, kBlack);

        // The left branch: 159 chords from -8 to about -0.05, joined end to start.
        EXPECT_EQ(segments[0].x1, -8.0f);
        // At x = -8 the curve y = -a / x gives a / 8.
        EXPECT_EQ(segments[0].y1, static_cast<float>(a / 8.0));
        EXPECT_NEAR(segments[158].x1, -0.1f, 1e-6);
        EXPECT_NEAR(segments[158].x2, -0.05f, 1e-6);
        // The right branch: 160 chords from 0.05 to about 8.05.
        EXPECT_EQ(segments[159].x1, 0.05f);
        EXPECT_NEAR(segments[318].x1, 8.0f, 1e-5);
        EXPECT_NEAR(segments[318].x2, 8.05f, 1e-5);

        for (std::size_t i = 0; i < segments.size(); ++i) {
            const Segment& s = segments[i];
            EXPECT_NEAR(s.x2 - s.x1, 0.05f, 1e-5) << i;
            EXPECT_TRUE((s.x1 < 0) == (s.x2 < 0) && s.x1 != 0 && s.x2 != 0)
                << "chord " << i << " crosses x = 0";
            // Each end lies on y = -a / x, rounded to single precision.
            EXPECT_NEAR(s.y1, -a / static_cast<double>(s.x1), std::abs(s.y1) * 1e-5) << i;
            // Chord 158 ends the left branch, so the gap from it to chord 159 is not part of the
            // chain.
            if (i + 1 < segments.size() && i != 158) {
                EXPECT_EQ(s.x2, segments[i + 1].x1) << "chain broken at " << i;
            }
        }
    }
}

TEST(DrawAnswerGraph, HyperbolaOfSixPassesThroughTwoThreeAndItsMirror)
{
    RecordingForm board;
    DrawAnswerGraph(board, 4, 6, 1);
    // The learner's (2, 3) is the board's (2, -3); (-2, -3) is (-2, 3).
    bool upperRight = false;
    bool lowerLeft = false;
    for (const auto& s : RedSegments(board)) {
        if (std::abs(s.x1 - 2.0f) < 1e-4 && std::abs(s.y1 + 3.0f) < 1e-4) upperRight = true;
        if (std::abs(s.x1 + 2.0f) < 1e-4 && std::abs(s.y1 - 3.0f) < 1e-4) lowerLeft = true;
        // Upper right and lower left quadrants only (board y downward).
        EXPECT_TRUE((s.x1 > 0 && s.y1 < 0) || (s.x1 < 0 && s.y1 > 0));
    }
    EXPECT_TRUE(upperRight);
    EXPECT_TRUE(lowerLeft);
}

}  // namespace
