#pragma once

#include <array>

#include "BoardUnits.h"
#include "Rgb.h"

// The ring that shows the keyboard's lattice cursor. It is drawn over the board
// by each front end, never into the board's kept drawing.
namespace CursorRing {

// Blue: apart from the black grid, the red discs and graph and the yellow ground.
inline constexpr Rgb kColour{0, 80, 208};
// Its width and its margin around a mark disc, in form pixels.
inline constexpr int kWidth = 2;
inline constexpr int kMargin = 2;

// A rectangle of whole device pixels from the board's top left.
struct Bar {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Bar&, const Bar&) = default;
};

// The ring around the lattice point `at`, as its four sides (top, bottom, left,
// right), at `ratio` device pixels per form pixel: a square a mark disc across
// plus the margin, kept inside the board so that all four sides show.
std::array<Bar, 4> Bars(LatticePoint at, double ratio);

}  // namespace CursorRing
