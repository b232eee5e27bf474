#pragma once

#include <algorithm>
#include <cmath>

// The board's own coordinate system. Its left edge is x = -8 and its top edge
// y = -8; it is 16.1 units across each way over 200 x 200 pixels, x growing to
// the right and y downward. The learner's point (x, y) is the board's (x, -y).
namespace BoardUnits {

inline constexpr double kScaleLeft = -8.0;
inline constexpr double kScaleTop = -8.0;
inline constexpr double kScaleWidth = 16.1;
inline constexpr double kScaleHeight = 16.1;
inline constexpr int kPixelWidth = 200;
inline constexpr int kPixelHeight = 200;

// Lattice points are the whole points from -8 to 8 in each direction.
inline constexpr int kLatticeMin = -8;
inline constexpr int kLatticeMax = 8;

}  // namespace BoardUnits

// A lattice point (X, Y) in board units.
struct LatticePoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const LatticePoint&, const LatticePoint&) = default;
};

// The lattice point nearest to the board point (x, y), halves upward; a point
// beyond the outer lattice lines takes the edge's.
inline LatticePoint NearestLattice(double x, double y)
{
    const auto snap = [](double v) {
        return std::clamp(static_cast<int>(std::floor(v + 0.5)), BoardUnits::kLatticeMin,
                          BoardUnits::kLatticeMax);
    };
    return {snap(x), snap(y)};
}
