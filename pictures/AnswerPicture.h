#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "quiz/Shape.h"

// The four answer pictures, one for each shape, drawn from code at any size, so
// that each front end can show them at exactly its screen's resolution.
namespace AnswerPicture {

// The design size: an answer picture is 85 x 85 pixels at 96 DPI.
inline constexpr int kSide = 85;

// The name of the shape's picture, the same in assets/ and on the page ("answer-rising", ...).
constexpr std::string_view Name(Shape shape)
{
    switch (shape) {
    case Shape::Rising: return "answer-rising";
    case Shape::Falling: return "answer-falling";
    case Shape::HyperbolaOddQuadrants: return "answer-hyperbola-positive";
    case Shape::HyperbolaEvenQuadrants: return "answer-hyperbola-negative";
    }
    return "";
}

// The colour, 0xRRGGBB, of the ground at device pixel (x, y): one of five pale
// colours, dithered by a fixed hash of the pixel, the same on every machine.
std::uint32_t Ground(int x, int y);

// A filled rectangle of device pixels.
struct Fill {
    int x;
    int y;
    int width;
    int height;
    std::uint32_t colour;  // 0xRRGGBB
};

// What lies on the ground of the picture `side` device pixels square, in
// painting order, each later fill over the earlier ones: the black axes on
// design columns and rows 42 and 43, the graph as a red stroke two design
// pixels wide (row by row), and the dark-grey frame one design pixel wide.
void Fills(Shape shape, int side, const std::function<void(const Fill&)>& fill);

// The whole picture, rows top first, each pixel 0xRRGGBB: the fills over the
// ground. At whole multiples of 85 each design pixel is a square of device pixels.
std::vector<std::uint32_t> Draw(Shape shape, int side);

// Rows `top` to `top + rows - 1` of the same picture into `out` (`rows` times
// `side` pixels, rows top first), so that a front end with little memory can
// draw a large picture a band at a time.
void DrawRows(Shape shape, int side, int top, int rows, std::uint32_t* out);

}  // namespace AnswerPicture
