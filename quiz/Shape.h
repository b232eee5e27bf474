#pragma once

#include <array>
#include <optional>

// The four shapes of graph the learner picks from, and which of them a question's
// graph has: the one name the quiz, the answer buttons and the answer pictures share.
enum class Shape {
    Rising,                  // a line rising to the right
    Falling,                 // a line falling to the right
    HyperbolaOddQuadrants,   // a hyperbola in the upper-right and lower-left quadrants
    HyperbolaEvenQuadrants,  // a hyperbola in the upper-left and lower-right quadrants
};

inline constexpr std::array<Shape, 4> kShapes = {Shape::Rising, Shape::Falling, Shape::HyperbolaOddQuadrants,
                                                 Shape::HyperbolaEvenQuadrants};

// True for the two lines, false for the two hyperbolas.
constexpr bool IsLine(Shape shape) { return shape == Shape::Rising || shape == Shape::Falling; }

// The shape of the graph of a question of `kind` (1: y = c x, 2: y = x / d, 3: y = (c / d) x,
// 4: y = c / x) with coefficient c and denominator d: a line rises where its slope is positive,
// a hyperbola lies in the upper-right and lower-left quadrants where c is positive. None before
// the first question (kind 0) and for a slope or c of 0, which no question has.
constexpr std::optional<Shape> ShapeOf(int kind, int coefficient, int denominator)
{
    const int c = coefficient;
    const int d = denominator;
    switch (kind) {
    case 1:
        if (c == 0) return std::nullopt;
        return c > 0 ? Shape::Rising : Shape::Falling;
    case 2:
        if (d == 0) return std::nullopt;
        return d > 0 ? Shape::Rising : Shape::Falling;
    case 3:
        // c / d has the sign of c when d is positive (d is never 0; c / 0 would count as c / +0).
        if (c == 0) return std::nullopt;
        return (c > 0) == (d >= 0) ? Shape::Rising : Shape::Falling;
    case 4:
        if (c == 0) return std::nullopt;
        return c > 0 ? Shape::HyperbolaOddQuadrants : Shape::HyperbolaEvenQuadrants;
    default: return std::nullopt;
    }
}
