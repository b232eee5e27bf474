#pragma once

#include <optional>
#include <string>

#include "../board/BoardPixels.h"
#include "../board/BoardUnits.h"

class BoardRaster;
class RetainedBoard;

// A finger on the board, as every front end takes it. The landing of a finger
// is imprecise, its slide is not: while the finger rests on the board a
// magnified view of the board around it shows the lattice point it would take,
// ringed and named in the learner's coordinates; sliding moves that point a
// lattice step at a time as the finger crosses the halfway line between two
// points; lifting the finger on the board takes that point, as one press there.
// Slid off the board it shows no view, and lifted there it takes nothing;
// a second finger, on the board or elsewhere, or the system taking the
// gesture over ends the touch, and it takes nothing. Positions are logical pixels from the board's top left.
class BoardTouch {
public:
    // What the magnified view shows and where, in logical pixels from the board's top left.
    struct View {
        // The view's square; it may reach beyond the board, over the form around it.
        double left = 0;
        double top = 0;
        double side = 0;
        // How many times the board is magnified in it.
        double zoom = 1;
        // The board's point at the view's middle: where the finger is.
        BoardPixels::Point centre;
        // The lattice point the finger would take, ringed in the view.
        LatticePoint chosen;
        // The band along the view's top that names it, its height, and its words: "(2, －6)".
        double labelHeight = 0;
        std::string label;
    };

    // The room the view may take: the form around the board, in logical pixels
    // from the board's top left, and the logical pixels' size on the screen as
    // `scale` screen pixels per logical pixel (the page's CSS pixels per form pixel; 1 on the desktop).
    void SetRoom(double left, double top, double width, double height, double scale);

    // A finger comes down at `at`. A second finger, while one is down, ends the touch: nothing is taken.
    void Down(BoardPixels::Point at);
    // The finger slides to `at`.
    void Move(BoardPixels::Point at);
    // The finger lifts at `at`: the lattice point to press, when lifted on the board.
    std::optional<LatticePoint> Up(BoardPixels::Point at);
    // The system took the gesture over (a scroll, a zoom), or the fingers' lifts will not come (the
    // form hidden): nothing is taken, and every finger counts as lifted.
    void Cancel();
    // The touch ends and takes nothing, while its fingers still count until they lift: a finger came
    // down elsewhere on the form, off the board, or the board was covered.
    void End();

    // True while a finger that may still take a point is down.
    bool Active() const { return active_; }
    // True while the view shows: such a finger is down, on the board (slid off it, a lift takes nothing).
    bool ViewShows() const { return active_ && OnBoard(at_); }
    // The view while a finger is down.
    View CurrentView() const;

    // Paints the view's square, round(side · ratio) device pixels across at
    // `ratio` device pixels per logical pixel: the board's own drawing around
    // the finger, magnified, with the chosen point's ring and a frame. The
    // label's band is left to the front end, which writes the label in it.
    static void Paint(const View& view, const RetainedBoard& board, BoardRaster& raster, double ratio);

    // The view's sizes in screen pixels: its side, the gap between the finger
    // and the view, the label's band, and the lattice step the view shows at the least.
    static constexpr double kSide = 128;
    static constexpr double kGap = 28;
    static constexpr double kLabel = 22;
    static constexpr double kStep = 36;
    // The view magnifies at least this much.
    static constexpr double kLeastZoom = 2;

private:
    static bool OnBoard(BoardPixels::Point at);

    int fingers_ = 0;
    bool active_ = false;
    BoardPixels::Point at_;
    double roomLeft_ = 0;
    double roomTop_ = 0;
    double roomWidth_ = BoardUnits::kPixelWidth;
    double roomHeight_ = BoardUnits::kPixelHeight;
    double scale_ = 1;
};
