#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The four answer pictures, drawn from code at any size, so that each front end
// can show them at exactly its screen's resolution.
namespace AnswerPicture {

enum class Answer { Rising, Falling, HyperbolaOddQuadrants, HyperbolaEvenQuadrants };

// The design size: an answer picture is 85 x 85 pixels at 96 DPI.
inline constexpr int kSide = 85;

// The picture's name as the form's description gives it ("answer-rising", ...).
std::string_view Name(Answer answer);
// The answer picture with that name, if the name is one.
std::optional<Answer> Named(std::string_view name);

// The picture `side` device pixels square, rows top first, each pixel 0xRRGGBB:
// a pale dithered ground, a dark-grey frame one design pixel wide, black axes
// on design columns and rows 42 and 43, and the graph as a red stroke two
// design pixels wide out to the frame. At whole multiples of 85 each design
// pixel is a square of device pixels; the dither is per device pixel.
std::vector<std::uint32_t> Draw(Answer answer, int side);

}  // namespace AnswerPicture
