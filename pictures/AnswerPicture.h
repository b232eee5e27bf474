#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// The four answer pictures, drawn from code at any size, so that each front end
// can show them at exactly its screen's resolution.
namespace AnswerPicture {

enum class Answer { Rising, Falling, HyperbolaOddQuadrants, HyperbolaEvenQuadrants };
inline constexpr std::array<Answer, 4> kAnswers = {
    Answer::Rising, Answer::Falling, Answer::HyperbolaOddQuadrants, Answer::HyperbolaEvenQuadrants};

// The design size: an answer picture is 85 x 85 pixels at 96 DPI.
inline constexpr int kSide = 85;

// The picture's name as the form's description gives it ("answer-rising", ...).
std::string_view Name(Answer answer);
// The answer picture with that name, if the name is one.
std::optional<Answer> Named(std::string_view name);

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
void Shapes(Answer answer, int side, const std::function<void(const Fill&)>& fill);

// The whole picture, rows top first, each pixel 0xRRGGBB: the shapes over the
// ground. At whole multiples of 85 each design pixel is a square of device pixels.
std::vector<std::uint32_t> Draw(Answer answer, int side);

}  // namespace AnswerPicture
