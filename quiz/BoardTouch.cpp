#include "BoardTouch.h"

#include <algorithm>
#include <cmath>

#include "../board/BoardRaster.h"
#include "../board/CursorRing.h"
#include "../board/RetainedBoard.h"
#include "Speech.h"

namespace {

// The view's frame, as the answer pictures' frame, and the ground beyond the board's edge.
constexpr Rgb kFrame{102, 102, 102};
constexpr Rgb kBeyond{255, 255, 255};

}  // namespace

void BoardTouch::SetRoom(double left, double top, double width, double height, double scale)
{
    roomLeft_ = left;
    roomTop_ = top;
    roomWidth_ = width;
    roomHeight_ = height;
    scale_ = scale > 0 ? scale : 1;
}

bool BoardTouch::OnBoard(BoardPixels::Point at)
{
    return at.x >= 0 && at.y >= 0 && at.x < BoardUnits::kPixelWidth && at.y < BoardUnits::kPixelHeight;
}

void BoardTouch::Down(BoardPixels::Point at)
{
    // One finger shows the view; any further finger ends the touch until all have lifted.
    active_ = ++fingers_ == 1 && OnBoard(at);
    at_ = at;
}

void BoardTouch::Move(BoardPixels::Point at)
{
    if (active_) at_ = at;
}

std::optional<LatticePoint> BoardTouch::Up(BoardPixels::Point at)
{
    fingers_ = std::max(0, fingers_ - 1);
    const bool taken = active_ && OnBoard(at);
    active_ = false;
    if (!taken) return std::nullopt;
    const BoardPixels::Point units = BoardPixels::ToUnits(at);
    return NearestLattice(units.x, units.y);
}

void BoardTouch::Cancel()
{
    active_ = false;
    fingers_ = 0;
}

void BoardTouch::End() { active_ = false; }

BoardTouch::View BoardTouch::CurrentView() const
{
    View v;
    v.side = kSide / scale_;
    v.zoom = std::max(kLeastZoom, kStep / (BoardPixels::ScaleX() * scale_));
    v.centre = at_;
    const BoardPixels::Point units = BoardPixels::ToUnits(at_);
    v.chosen = NearestLattice(units.x, units.y);
    v.labelHeight = kLabel / scale_;
    v.label = Speech::LearnersPoint(v.chosen);
    const double gap = kGap / scale_;
    const double right = roomLeft_ + roomWidth_;
    const double bottom = roomTop_ + roomHeight_;
    // Above the finger, where the finger does not hide it, across it as the room allows.
    v.left = std::clamp(at_.x - v.side / 2, roomLeft_, std::max(roomLeft_, right - v.side));
    v.top = at_.y - gap - v.side;
    if (v.top < roomTop_) {
        // Too near the top: beside the finger, on the side with more room.
        v.top = std::clamp(at_.y - v.side / 2, roomTop_, std::max(roomTop_, bottom - v.side));
        v.left = right - at_.x >= at_.x - roomLeft_ ? at_.x + gap : at_.x - gap - v.side;
    }
    return v;
}

void BoardTouch::Paint(const View& view, const RetainedBoard& board, BoardRaster& raster, double ratio)
{
    const int side = static_cast<int>(std::lround(view.side * ratio));
    const double zoomed = ratio * view.zoom;
    // The board's point under the finger at the view's middle, on whole device pixels.
    const int dx = static_cast<int>(std::lround(side / 2.0 - view.centre.x * zoomed));
    const int dy = static_cast<int>(std::lround(side / 2.0 - view.centre.y * zoomed));
    raster.Reset(side, side, kBeyond);
    board.PaintOn(raster, zoomed, dx, dy, side, side);
    for (const CursorRing::Bar& bar : CursorRing::Bars(view.chosen, zoomed)) {
        raster.FillRect(bar.x + dx, bar.y + dy, bar.width, bar.height, CursorRing::kColour);
    }
    const int frame = std::max(1, static_cast<int>(std::lround(2 * ratio)));
    raster.FillRect(0, 0, side, frame, kFrame);
    raster.FillRect(0, side - frame, side, frame, kFrame);
    raster.FillRect(0, 0, frame, side, kFrame);
    raster.FillRect(side - frame, 0, frame, side, kFrame);
}
