// A finger on the board: which lattice point it takes and when, and what the
// magnified view shows and where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "board/AnswerGraph.h"
#include "board/BoardPixels.h"
#include "board/BoardRaster.h"
#include "board/CursorRing.h"
#include "board/Grid.h"
#include "board/RetainedBoard.h"
#include "quiz/BoardTouch.h"

namespace {

using Point = BoardPixels::Point;

// The logical pixel of the board point (x, y).
Point At(double x, double y) { return BoardPixels::ToPixels({x, y}); }

// One finger's events on the board, in order.
struct Step {
    enum { Down, Move, Up, Cancel } what;
    Point at;
};

struct TakeCase {
    std::string name;
    std::vector<Step> steps;
    std::optional<LatticePoint> taken;  // what the last lift takes
};

void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class Taking : public ::testing::TestWithParam<TakeCase> {};

TEST_P(Taking, TheLiftTakesThePointTheViewShowed)
{
    BoardTouch touch;
    std::optional<LatticePoint> taken;
    for (const Step& s : GetParam().steps) {
        switch (s.what) {
        case Step::Down: touch.Down(s.at); break;
        case Step::Move: touch.Move(s.at); break;
        case Step::Up: taken = touch.Up(s.at); break;
        case Step::Cancel: touch.Cancel(); break;
        }
        // While the finger rests alone, the view names the point a lift there would take.
        if (touch.Active()) {
            const Point u = BoardPixels::ToUnits(touch.CurrentView().centre);
            EXPECT_EQ(touch.CurrentView().chosen, NearestLattice(u.x, u.y));
        }
    }
    EXPECT_EQ(taken, GetParam().taken);
    EXPECT_FALSE(touch.Active());
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, Taking,
    ::testing::Values(
        TakeCase{
            "TapTakesThePointUnderIt", {{Step::Down, At(2.3, -5.8)}, {Step::Up, At(2.3, -5.8)}}, {{2, -6}}},
        // Landed a step off, slid across the halfway line onto the point meant.
        TakeCase{"SlideOneStep",
                 {{Step::Down, At(2.1, -5.1)},
                  {Step::Move, At(2.1, -5.4)},
                  {Step::Move, At(2.1, -5.6)},
                  {Step::Up, At(2.1, -5.6)}},
                 {{2, -6}}},
        // Halves upward, as a click: -5.5 is -5.
        TakeCase{"StopsShortOfTheHalfway", {{Step::Down, At(2, -5)}, {Step::Up, At(2, -5.5)}}, {{2, -5}}},
        TakeCase{"LiftedOffTheBoard",
                 {{Step::Down, At(7.8, 0)},
                  {Step::Move, At(8.3, 0)},
                  {Step::Up, {BoardUnits::kPixelWidth + 1.0, 99}}},
                 std::nullopt},
        TakeCase{"LiftedBeyondTheTopLeft", {{Step::Down, At(-8, -8)}, {Step::Up, {-0.5, 3}}}, std::nullopt},
        // The board's last strip beyond 8 still takes 8.
        TakeCase{"TheEdgeStrip", {{Step::Down, At(8.08, 8.08)}, {Step::Up, At(8.08, 8.08)}}, {{8, 8}}},
        TakeCase{"ASecondFinger",
                 {{Step::Down, At(1, 1)}, {Step::Down, At(3, 3)}, {Step::Up, At(3, 3)}, {Step::Up, At(1, 1)}},
                 std::nullopt},
        TakeCase{"TheBrowserTookTheGesture",
                 {{Step::Down, At(1, 1)}, {Step::Cancel, {}}, {Step::Up, At(1, 1)}},
                 std::nullopt},
        // A fresh touch after the two fingers have lifted takes its point again.
        TakeCase{"AfterTwoFingersLifted",
                 {{Step::Down, At(1, 1)},
                  {Step::Down, At(3, 3)},
                  {Step::Up, At(3, 3)},
                  {Step::Up, At(1, 1)},
                  {Step::Down, At(-4, 2)},
                  {Step::Up, At(-4, 2)}},
                 {{-4, 2}}}),
    [](const auto& info) { return info.param.name; });

// Where the view goes: above the finger, or beside it near the top of the
// room, never over the finger, inside the room; as big on every screen.
struct ViewCase {
    std::string name;
    double scale;  // screen pixels per logical pixel
    Point finger;  // logical pixels from the board's top left
    bool above;
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class Placing : public ::testing::TestWithParam<ViewCase> {};

TEST_P(Placing, TheViewLeavesTheFingerFree)
{
    const ViewCase& c = GetParam();
    // The form around the board: 414 x 318 with the board at (208, 80).
    const double left = -208, top = -80, width = 414, height = 318;
    BoardTouch touch;
    touch.SetRoom(left, top, width, height, c.scale);
    touch.Down(c.finger);
    const BoardTouch::View v = touch.CurrentView();
    EXPECT_DOUBLE_EQ(v.side * c.scale, BoardTouch::kSide);
    EXPECT_DOUBLE_EQ(v.labelHeight * c.scale, BoardTouch::kLabel);
    EXPECT_GE(v.zoom, BoardTouch::kLeastZoom);
    EXPECT_GE(v.zoom * BoardPixels::ScaleX() * c.scale, BoardTouch::kStep - 1e-9);
    EXPECT_EQ(v.centre.x, c.finger.x);
    EXPECT_EQ(v.centre.y, c.finger.y);
    // The finger, with the gap, lies outside the view.
    const double gap = BoardTouch::kGap / c.scale;
    const bool clear = v.top + v.side <= c.finger.y - gap + 1e-9 || v.left >= c.finger.x + gap - 1e-9 ||
                       v.left + v.side <= c.finger.x - gap + 1e-9;
    EXPECT_TRUE(clear) << v.left << "," << v.top << " side " << v.side;
    EXPECT_EQ(v.top + v.side <= c.finger.y, c.above);
    if (c.above) {
        EXPECT_LE(v.left, c.finger.x);
        EXPECT_GE(v.left + v.side, c.finger.x);
    }
    EXPECT_GE(v.left, left - 1e-9);
    EXPECT_LE(v.left + v.side, left + width + 1e-9);
    EXPECT_GE(v.top, top - 1e-9);
    EXPECT_LE(v.top + v.side, top + height + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Screens, Placing,
                         ::testing::Values(ViewCase{"PhoneMiddle", 0.94, {100, 150}, true},
                                           ViewCase{"PhoneTopRight", 0.94, {190, 10}, false},
                                           ViewCase{"PhoneTopLeft", 0.94, {5, 20}, false},
                                           ViewCase{"PhoneBottomRightCorner", 0.94, {199, 199}, true},
                                           ViewCase{"TabletMiddle", 2.4, {100, 120}, true},
                                           // A tablet's form has room above the board's top row.
                                           ViewCase{"TabletTop", 2.4, {60, 0}, true},
                                           ViewCase{"Desktop", 1.0, {20, 190}, true}),
                         [](const auto& info) { return info.param.name; });

// The view names the point in the learner's coordinates, as the learner writes them.
TEST(BoardTouchView, NamesThePointAsTheLearnerWritesIt)
{
    BoardTouch touch;
    touch.Down(At(2, -6));
    EXPECT_EQ(touch.CurrentView().label, "(2, 6)");
    touch.Move(At(-3.2, -3.6));
    EXPECT_EQ(touch.CurrentView().label, "(－3, 4)");
}

// A raster that keeps its pixels, to look at what the view paints.
class PixelRaster final : public BoardRaster {
public:
    void Reset(int w, int h, Rgb color) override
    {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h, color);
    }
    void Fill(Rgb color) override { pixels.assign(pixels.size(), color); }
    void FillRect(int x, int y, int w, int h, Rgb color) override
    {
        for (int j = std::max(0, y); j < std::min(height, y + h); ++j)
            for (int i = std::max(0, x); i < std::min(width, x + w); ++i) pixels[j * width + i] = color;
    }
    // Strokes and discs as their boxes: enough to find them.
    void StrokeLine(double, double, double, double, double, Rgb) override {}
    void Ellipse(double cx, double cy, double rx, double ry, double, Rgb, Rgb fill) override
    {
        FillRect(static_cast<int>(std::lround(cx - rx / 2)), static_cast<int>(std::lround(cy - ry / 2)),
                 static_cast<int>(std::lround(rx)), static_cast<int>(std::lround(ry)), fill);
    }
    Rgb At(int x, int y) const { return pixels[y * width + x]; }
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

// The view is the board's own drawing magnified around the finger: the grid's
// lines where the board has them, a mark disc where one is, the chosen point ringed.
TEST(BoardTouchView, PaintsTheBoardMagnifiedAroundTheFinger)
{
    PixelRaster boardPixels;
    RetainedBoard board(boardPixels);
    board.SetRatio(1);
    DrawGrid(board);
    board.Circle(2, -6, 0.5f, kRed);  // a mark at the learner's (2, 6)

    BoardTouch touch;
    touch.SetRoom(-208, -80, 414, 318, 1);
    const Point finger = At(2.3, -5.7);
    touch.Down(finger);
    const BoardTouch::View v = touch.CurrentView();
    ASSERT_EQ(v.chosen, (LatticePoint{2, -6}));
    for (const double ratio : {1.0, 3.0}) {
        PixelRaster view;
        BoardTouch::Paint(v, board, view, ratio);
        const int side = static_cast<int>(std::lround(v.side * ratio));
        ASSERT_EQ(view.width, side);
        // Where a board point lands in the view, in device pixels.
        const double zoomed = ratio * v.zoom;
        const auto inView = [&](double x, double y) {
            const Point p = BoardPixels::ToPixels({x, y}, zoomed);
            const Point f = BoardPixels::Point{finger.x * zoomed, finger.y * zoomed};
            return std::pair{static_cast<int>(std::lround(side / 2.0 + p.x - f.x)),
                             static_cast<int>(std::lround(side / 2.0 + p.y - f.y))};
        };
        const auto [dx, dy] = inView(2, -6);
        EXPECT_EQ(view.At(dx, dy), kRed) << "the mark disc at ratio " << ratio;
        const auto [lx, ly] = inView(3.5, -5);  // on the lattice line y = -5, between points
        EXPECT_EQ(view.At(lx, ly), kBlack) << "the grid line at ratio " << ratio;
        const auto [gx, gy] = inView(3.5, -5.5);  // between lines: the board's ground
        EXPECT_EQ(view.At(gx, gy), kLightYellow) << "the ground at ratio " << ratio;
        // The ring round the chosen point, half a unit and the margin out from it.
        const double out = 0.5 * BoardPixels::ScaleX(zoomed) + (CursorRing::kMargin + 0.5) * zoomed;
        EXPECT_EQ(view.At(dx, static_cast<int>(std::lround(dy - out))), CursorRing::kColour) << ratio;
        EXPECT_EQ(view.At(static_cast<int>(std::lround(dx + out)), dy), CursorRing::kColour) << ratio;
        // The frame.
        EXPECT_EQ(view.At(0, side / 2), (Rgb{102, 102, 102}));
        EXPECT_EQ(view.At(side - 1, side / 2), (Rgb{102, 102, 102}));
    }
}

// A raster that notes the box of each thing it is asked to draw, in its own pixels.
class BoxRaster final : public BoardRaster {
public:
    struct Box {
        double left, top, right, bottom;
    };
    void Reset(int w, int h, Rgb) override
    {
        width = w;
        height = h;
    }
    void Fill(Rgb) override {}
    void FillRect(int x, int y, int w, int h, Rgb) override
    {
        boxes.push_back({1.0 * x, 1.0 * y, 1.0 * x + w, 1.0 * y + h});
    }
    void StrokeLine(double x1, double y1, double x2, double y2, double w, Rgb) override
    {
        ++strokes;
        boxes.push_back({std::min(x1, x2) - w / 2, std::min(y1, y2) - w / 2, std::max(x1, x2) + w / 2,
                         std::max(y1, y2) + w / 2});
    }
    void Ellipse(double cx, double cy, double rx, double ry, double pen, Rgb, Rgb) override
    {
        boxes.push_back({cx - rx - pen / 2, cy - ry - pen / 2, cx + rx + pen / 2, cy + ry + pen / 2});
    }
    int width = 0;
    int height = 0;
    int strokes = 0;
    std::vector<Box> boxes;
};

// The view is asked to draw only what it shows: of a hyperbola's several
// hundred chords on the board, the few that cross it, and of the grid the
// lines in it; nothing that lies wholly outside it (its pixels, as the test
// above finds them, are the same).
TEST(BoardTouchView, DrawsOnlyWhatItShows)
{
    BoxRaster boardBoxes;
    RetainedBoard board(boardBoxes);
    board.SetRatio(1);
    DrawGrid(board);
    DrawAnswerGraph(board, 4, 6, 1);  // y = 6 / χ, drawn as chords
    const int chords = boardBoxes.strokes;
    ASSERT_GT(chords, 200);

    BoardTouch touch;
    touch.SetRoom(-208, -80, 414, 318, 1);
    touch.Down(At(2, -3));  // on the graph
    for (const double ratio : {1.0, 3.0}) {
        BoxRaster view;
        BoardTouch::Paint(touch.CurrentView(), board, view, ratio);
        EXPECT_GT(view.strokes, 0) << "the graph crosses the view";
        EXPECT_LT(view.strokes, chords / 4) << "ratio " << ratio;
        for (const auto& b : view.boxes) {
            EXPECT_TRUE(b.right > -1 && b.bottom > -1 && b.left < view.width + 1 && b.top < view.height + 1)
                << b.left << "," << b.top << " - " << b.right << "," << b.bottom << " outside " << view.width;
        }
        EXPECT_LT(view.boxes.size(), boardBoxes.boxes.size() / 4) << "ratio " << ratio;
    }
}

}  // namespace
