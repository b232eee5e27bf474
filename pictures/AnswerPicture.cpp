#include "AnswerPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace AnswerPicture {
namespace {

constexpr std::uint32_t kFrame = 0x666666;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;

// A fixed per-pixel hash, so the dither is the same on every run and machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Whether (u, v) lies within one design pixel of the graph, with u rightward
// and v upward from the crossing of the axes; for the hyperbolas u v = a, the
// distance to first order, |u v - a| / |(u, v)|.
struct Graph {
    bool line;
    double m;      // a line's slope
    double reach;  // and one design pixel across it: |m u - v| < reach
    double a;      // a hyperbola's product

    bool Near(double u, double v) const
    {
        if (line) return std::abs(m * u - v) / reach < 1.0;
        // |(u, v)| <= |u| + |v|: most points are ruled out without the root.
        const double off = std::abs(u * v - a);
        if (off >= std::abs(u) + std::abs(v)) return false;
        const double g = std::hypot(u, v);
        return g != 0 && off / g < 1.0;
    }
};

Graph GraphOf(Shape shape)
{
    switch (shape) {
    case Shape::Rising: return {true, 2, std::sqrt(5.0), 0};
    case Shape::Falling: return {true, -2, std::sqrt(5.0), 0};
    case Shape::HyperbolaOddQuadrants: return {false, 0, 0, 260};
    case Shape::HyperbolaEvenQuadrants: return {false, 0, 0, -260};
    }
    return {};
}

}  // namespace

std::uint32_t Ground(int x, int y)
{
    static constexpr std::uint32_t kPale[] = {0xFFDEEE, 0xDEFFDE, 0xDEFFFF, 0xFFFFD6, 0xFFFFFF};
    return kPale[Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 5];
}

void Fills(Shape shape, int side, const std::function<void(const Fill&)>& fill)
{
    if (side <= 0) return;
    const double perDesign = side / static_cast<double>(kSide);  // device pixels per design pixel
    const double centre = kSide / 2.0;                           // between design pixels 42 and 43
    // Each device column's (and row's) centre in design pixels, and the design pixel it lies in.
    std::vector<double> at(side);
    std::vector<int> cell(side);
    for (int i = 0; i < side; ++i) {
        at[i] = (i + 0.5) / perDesign;
        cell[i] = static_cast<int>(at[i]);
    }
    // The device pixels whose centres lie in design pixels first to last.
    const auto span = [&](int first, int last) {
        int from = 0;
        while (from < side && cell[from] < first) ++from;
        int to = from;
        while (to < side && cell[to] <= last) ++to;
        return std::pair{from, to - from};
    };

    const auto [axisFrom, axisWidth] = span(42, 43);
    fill({axisFrom, 0, axisWidth, side, kBlack});
    fill({0, axisFrom, side, axisWidth, kBlack});

    // The graph, row by row: the runs of pixels whose centres lie within one
    // design pixel of it, looked for only where it can be (with a pixel to spare).
    const Graph graph = GraphOf(shape);
    const double spare = 2 / perDesign;
    for (int y = 0; y < side; ++y) {
        const double v = centre - at[y];
        double from = -centre;
        double to = centre;
        if (graph.line) {
            const double reach = graph.reach / std::abs(graph.m) + spare;
            from = v / graph.m - reach;
            to = v / graph.m + reach;
        } else if (std::abs(v) >= 2) {
            // |u v - a| < |(u, v)| puts u within |(u, v)| / |v| of a / v, and |u| < 43.5 here.
            const double reach = std::hypot(43.5, v) / std::abs(v) + spare;
            from = graph.a / v - reach;
            to = graph.a / v + reach;
        }
        const int first = std::max(0, static_cast<int>(std::floor((from + centre) * perDesign)) - 1);
        const int last = std::min(side - 1, static_cast<int>(std::ceil((to + centre) * perDesign)) + 1);
        int run = -1;
        for (int x = first; x <= last + 1; ++x) {
            const bool near = x <= last && graph.Near(at[x] - centre, v);
            if (near && run < 0) run = x;
            if (!near && run >= 0) {
                fill({run, y, x - run, 1, kRed});
                run = -1;
            }
        }
    }

    const auto [top, frameWidth] = span(0, 0);
    const auto [bottom, bottomWidth] = span(kSide - 1, kSide - 1);
    fill({0, top, side, frameWidth, kFrame});
    fill({0, bottom, side, bottomWidth, kFrame});
    fill({top, 0, frameWidth, side, kFrame});
    fill({bottom, 0, bottomWidth, side, kFrame});
}

std::vector<std::uint32_t> Draw(Shape shape, int side)
{
    if (side <= 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    DrawRows(shape, side, 0, side, pixels.data());
    return pixels;
}

void DrawRows(Shape shape, int side, int top, int rows, std::uint32_t* out)
{
    if (side <= 0 || rows <= 0) return;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < side; ++x) out[static_cast<std::size_t>(y) * side + x] = Ground(x, top + y);
    }
    Fills(shape, side, [&](const Fill& f) {
        const int from = std::max(f.y, top);
        const int to = std::min(f.y + f.height, top + rows);
        for (int y = from; y < to; ++y) {
            std::uint32_t* row = out + static_cast<std::size_t>(y - top) * side;
            std::fill(row + f.x, row + f.x + f.width, f.colour);
        }
    });
}

}  // namespace AnswerPicture
