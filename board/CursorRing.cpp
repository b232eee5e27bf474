/*
 * Turns a lattice point into the cursor ring's four bars in device pixels, centring the square on
 * the point's pixel position and clamping its edges to the board's side.
 */
#include "CursorRing.h"

#include <algorithm>
#include <cmath>

#include "BoardPixels.h"
#include "RetainedBoard.h"

namespace CursorRing {

std::array<Bar, 4> Bars(LatticePoint at, double ratio)
{
    const int side = RetainedBoard::DeviceSide(BoardUnits::kPixelWidth, ratio);
    const int width = std::max(1, static_cast<int>(std::lround(kWidth * ratio)));
    const BoardPixels::Point centre =
        BoardPixels::ToPixels({static_cast<double>(at.X), static_cast<double>(at.Y)}, ratio);
    // The disc's radius is half a unit; the ring's inside keeps the margin around it.
    const double inside = 0.5 * BoardPixels::ScaleX(ratio) + kMargin * ratio;
    const auto lo = [&](double c) {
        // Clamping both ends keeps the ring at least two widths across and inside the board; at
        // ratio 1 the point (8, Y) centres at 198.76, so hi gives 209, cut to 200, and lo gives
        // 189.
        return std::clamp(static_cast<int>(std::lround(c - inside)) - width, 0, side - 2 * width);
    };
    const auto hi = [&](double c) {
        return std::clamp(static_cast<int>(std::lround(c + inside)) + width, 2 * width, side);
    };
    const int left = lo(centre.x);
    const int right = hi(centre.x);
    const int top = lo(centre.y);
    const int bottom = hi(centre.y);
    return {{{left, top, right - left, width},
             {left, bottom - width, right - left, width},
             {left, top + width, width, bottom - top - 2 * width},
             {right - width, top + width, width, bottom - top - 2 * width}}};
}

}  // namespace CursorRing
