#pragma once

#include "BoardUnits.h"

// Board units <-> pixels, in one place. `ratio` is device pixels per logical
// pixel; a logical pixel is the 96-DPI pixel (the CSS pixel in a browser).
namespace BoardPixels {

struct Point {
    double x = 0;
    double y = 0;
};

// Pixels per board unit across and down.
inline double ScaleX(double ratio = 1.0) { return BoardUnits::kPixelWidth * ratio / BoardUnits::kScaleWidth; }
inline double ScaleY(double ratio = 1.0)
{
    return BoardUnits::kPixelHeight * ratio / BoardUnits::kScaleHeight;
}

// A point in board units to pixels from the board's top left.
inline Point ToPixels(Point units, double ratio = 1.0)
{
    return {(units.x - BoardUnits::kScaleLeft) * ScaleX(ratio),
            (units.y - BoardUnits::kScaleTop) * ScaleY(ratio)};
}

// A point in logical pixels from the board's top left to board units.
inline Point ToUnits(Point pixels)
{
    return {pixels.x / ScaleX() + BoardUnits::kScaleLeft, pixels.y / ScaleY() + BoardUnits::kScaleTop};
}

}  // namespace BoardPixels
