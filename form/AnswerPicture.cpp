#include "AnswerPicture.h"

#include <array>
#include <cmath>

namespace AnswerPicture {
namespace {

constexpr std::uint32_t kFrame = 0x666666;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;

constexpr std::array<std::string_view, 4> kNames = {"answer-rising", "answer-falling",
                                                    "answer-hyperbola-positive", "answer-hyperbola-negative"};

// A fixed per-pixel hash, so the dither is the same on every run and machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

std::uint32_t PaleGround(int x, int y)
{
    static constexpr std::uint32_t kPale[] = {0xFFDEEE, 0xDEFFDE, 0xDEFFFF, 0xFFFFD6, 0xFFFFFF};
    return kPale[Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 5];
}

// Distance from (u, v) to the graph, in design pixels, with u rightward and v
// upward from the crossing of the axes; for the hyperbolas u v = a, to first order.
double Distance(Answer answer, double u, double v)
{
    const auto line = [&](double m) { return std::abs(m * u - v) / std::sqrt(m * m + 1); };
    const auto hyperbola = [&](double a) {
        const double g = std::hypot(u, v);
        return g == 0 ? 1e9 : std::abs(u * v - a) / g;
    };
    switch (answer) {
    case Answer::Rising: return line(2);
    case Answer::Falling: return line(-2);
    case Answer::HyperbolaOddQuadrants: return hyperbola(260);
    case Answer::HyperbolaEvenQuadrants: return hyperbola(-260);
    }
    return 1e9;
}

}  // namespace

std::string_view Name(Answer answer) { return kNames[static_cast<int>(answer)]; }

std::optional<Answer> Named(std::string_view name)
{
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<Answer>(i);
    }
    return std::nullopt;
}

std::vector<std::uint32_t> Draw(Answer answer, int side)
{
    if (side <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    const double perDesign = side / static_cast<double>(kSide);  // device pixels per design pixel
    const double centre = kSide / 2.0;                           // between design pixels 42 and 43
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The device pixel's centre, and the design pixel it lies in.
            const double px = (x + 0.5) / perDesign;
            const double py = (y + 0.5) / perDesign;
            const int cx = static_cast<int>(px);
            const int cy = static_cast<int>(py);
            std::uint32_t colour = PaleGround(x, y);
            if (cx == 42 || cx == 43 || cy == 42 || cy == 43) colour = kBlack;
            if (Distance(answer, px - centre, centre - py) < 1.0) colour = kRed;
            if (cx == 0 || cy == 0 || cx == kSide - 1 || cy == kSide - 1) colour = kFrame;
            pixels[static_cast<std::size_t>(y) * side + x] = colour;
        }
    }
    return pixels;
}

}  // namespace AnswerPicture
