#include "pictures/AnswerPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kFrame = 0x666666;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;

struct Picture {
    int side;
    std::vector<std::uint32_t> pixels;
    // The device pixel under the design point (u, v), u rightward and v upward from the axes' crossing.
    std::uint32_t At(double u, double v) const
    {
        const double k = side / 85.0;
        const int x = static_cast<int>(std::floor((42.5 + u) * k));
        const int y = static_cast<int>(std::floor((42.5 - v) * k));
        return pixels[static_cast<std::size_t>(y) * side + x];
    }
    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * side + x]; }
};

// The answer pictures at the sides a page asks for: whole and fractional
// multiples of the design size (scale times the screen's pixel ratio).
class AnswerPictureAtSide : public testing::TestWithParam<int> {};

TEST_P(AnswerPictureAtSide, KeepsItsDesignAtAnySize)
{
    const int side = GetParam();
    const double k = side / 85.0;
    for (Shape shape : kShapes) {
        SCOPED_TRACE(std::string(AnswerPicture::Name(shape)));
        const Picture p{side, AnswerPicture::Draw(shape, side)};
        ASSERT_EQ(p.pixels.size(), static_cast<std::size_t>(side) * side);

        // The frame: one design pixel wide on all four edges, nothing of it further in.
        const int frame = static_cast<int>(std::ceil(k - 0.5));
        for (int i = 0; i < side; ++i) {
            for (int d = 0; d < frame; ++d) {
                ASSERT_EQ(p.Pixel(i, d), kFrame) << i << "," << d;
                ASSERT_EQ(p.Pixel(i, side - 1 - d), kFrame) << i;
                ASSERT_EQ(p.Pixel(d, i), kFrame) << i;
                ASSERT_EQ(p.Pixel(side - 1 - d, i), kFrame) << i;
            }
        }
        EXPECT_NE(p.Pixel(frame, side / 3), kFrame);

        // The axes: black across the picture on design rows and columns 42 and 43.
        EXPECT_EQ(p.At(-30, 0), kBlack);
        EXPECT_EQ(p.At(-30, -1), kBlack);
        EXPECT_NE(p.At(-30, 1), kBlack);
        EXPECT_NE(p.At(-30, -2), kBlack);
        EXPECT_EQ(p.At(0, 35), kBlack);
        EXPECT_EQ(p.At(1, 35), kBlack);
        EXPECT_NE(p.At(-1, 35), kBlack);
        EXPECT_NE(p.At(2, 35), kBlack);

        // The graph, in red where it runs, and nowhere in the quadrants it does not reach.
        switch (shape) {
        case Shape::Rising:
            EXPECT_EQ(p.At(15, 30), kRed);
            EXPECT_EQ(p.At(-15, -30), kRed);
            EXPECT_NE(p.At(-15, 30), kRed);
            break;
        case Shape::Falling:
            EXPECT_EQ(p.At(-15, 30), kRed);
            EXPECT_EQ(p.At(15, -30), kRed);
            EXPECT_NE(p.At(15, 30), kRed);
            break;
        case Shape::HyperbolaOddQuadrants:
            EXPECT_EQ(p.At(20, 13), kRed);
            EXPECT_EQ(p.At(-20, -13), kRed);
            EXPECT_NE(p.At(-20, 13), kRed);
            EXPECT_NE(p.At(0.5, 0.5), kRed);
            break;
        case Shape::HyperbolaEvenQuadrants:
            EXPECT_EQ(p.At(-20, 13), kRed);
            EXPECT_EQ(p.At(20, -13), kRed);
            EXPECT_NE(p.At(20, 13), kRed);
            EXPECT_NE(p.At(0.5, 0.5), kRed);
            break;
        }
        // The ground is pale: no grey, black or red in an empty corner.
        const std::uint32_t ground = p.At(-35, 35);
        EXPECT_GE(ground & 0xFF, 0xD6u);
        EXPECT_GE((ground >> 8) & 0xFF, 0xDEu);
    }
}

TEST_P(AnswerPictureAtSide, PairsAreMirrorImages)
{
    const int side = GetParam();
    const auto redMirrored = [side](Shape a, Shape b) {
        const auto pa = AnswerPicture::Draw(a, side);
        const auto pb = AnswerPicture::Draw(b, side);
        int differ = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const bool ra = pa[static_cast<std::size_t>(y) * side + x] == kRed;
                const bool rb = pb[static_cast<std::size_t>(y) * side + side - 1 - x] == kRed;
                differ += ra != rb;
            }
        }
        return differ;
    };
    EXPECT_EQ(redMirrored(Shape::Rising, Shape::Falling), 0);
    EXPECT_EQ(redMirrored(Shape::HyperbolaOddQuadrants, Shape::HyperbolaEvenQuadrants), 0);
}

// The graph's pixels by their definition, one by one: a device pixel is red
// when its centre lies within one design pixel of the graph (for a hyperbola
// u v = a, by the first-order distance |u v - a| / |(u, v)|). The picture finds
// them row by row, only where the graph can be; none may be missed or added.
bool NearGraph(Shape shape, double u, double v)
{
    switch (shape) {
    case Shape::Rising: return std::abs(2 * u - v) / std::sqrt(5.0) < 1.0;
    case Shape::Falling: return std::abs(-2 * u - v) / std::sqrt(5.0) < 1.0;
    case Shape::HyperbolaOddQuadrants:
        return std::hypot(u, v) != 0 && std::abs(u * v - 260) / std::hypot(u, v) < 1.0;
    case Shape::HyperbolaEvenQuadrants:
        return std::hypot(u, v) != 0 && std::abs(u * v + 260) / std::hypot(u, v) < 1.0;
    }
    return false;
}

TEST_P(AnswerPictureAtSide, TheGraphIsEveryPixelNearItAndNoOther)
{
    const int side = GetParam();
    const double k = side / 85.0;
    for (Shape shape : kShapes) {
        SCOPED_TRACE(std::string(AnswerPicture::Name(shape)));
        const Picture p{side, AnswerPicture::Draw(shape, side)};
        int missed = 0;
        int added = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const double px = (x + 0.5) / k;
                const double py = (y + 0.5) / k;
                const int cx = static_cast<int>(px);
                const int cy = static_cast<int>(py);
                if (cx == 0 || cy == 0 || cx == 84 || cy == 84) continue;  // the frame lies over all
                const bool red = p.Pixel(x, y) == kRed;
                const bool near = NearGraph(shape, px - 42.5, 42.5 - py);
                missed += near && !red;
                added += red && !near;
            }
        }
        EXPECT_EQ(missed, 0);
        EXPECT_EQ(added, 0);
    }
}

// Drawn a band of rows at a time, as the page draws it in little memory, the
// picture is the same, whatever the bands' height (one row, one that does not
// divide the side, the whole).
TEST_P(AnswerPictureAtSide, BandsMakeTheWholePicture)
{
    const int side = GetParam();
    for (const int band : {1, 7, side / 3 + 1, side}) {
        SCOPED_TRACE(band);
        for (Shape shape : kShapes) {
            std::vector<std::uint32_t> banded(static_cast<std::size_t>(side) * side);
            for (int top = 0; top < side; top += band) {
                AnswerPicture::DrawRows(shape, side, top, std::min(band, side - top),
                                        banded.data() + static_cast<std::size_t>(top) * side);
            }
            EXPECT_EQ(banded, AnswerPicture::Draw(shape, side)) << AnswerPicture::Name(shape);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, AnswerPictureAtSide,
                         testing::Values(85, 102, 128, 170, 204, 255, 319, 408, 578));

TEST(AnswerPicture, EachShapeHasAPictureNameOfItsOwn)
{
    for (Shape a : kShapes) {
        EXPECT_FALSE(AnswerPicture::Name(a).empty());
        for (Shape b : kShapes) {
            if (a != b) {
                EXPECT_NE(AnswerPicture::Name(a), AnswerPicture::Name(b));
            }
        }
    }
}

TEST(AnswerPicture, NoSideNoPixels) { EXPECT_TRUE(AnswerPicture::Draw(Shape::Rising, 0).empty()); }

}  // namespace
