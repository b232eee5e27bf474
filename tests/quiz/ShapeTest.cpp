// The shape of a question's graph, from its kind and the signs of its numbers.
#include "quiz/Shape.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct ShapeCase {
    int kind, coefficient, denominator;
    std::optional<Shape> shape;
};

class ShapeOfQuestion : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeOfQuestion, FollowsTheSignsOfItsNumbers)
{
    const ShapeCase& c = GetParam();
    EXPECT_EQ(ShapeOf(c.kind, c.coefficient, c.denominator), c.shape);
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndSign, ShapeOfQuestion,
                         testing::Values(
                             // y = c x rises with c.
                             ShapeCase{1, 3, 1, Shape::Rising}, ShapeCase{1, -3, 1, Shape::Falling},
                             // y = x / d rises with d.
                             ShapeCase{2, 1, 5, Shape::Rising}, ShapeCase{2, 1, -5, Shape::Falling},
                             // y = (c / d) x rises where c and d share a sign.
                             ShapeCase{3, 5, 7, Shape::Rising}, ShapeCase{3, -5, 7, Shape::Falling},
                             ShapeCase{3, 5, -7, Shape::Falling}, ShapeCase{3, -5, -7, Shape::Rising},
                             // y = c / x lies in the upper-right and lower-left quadrants with a positive c.
                             ShapeCase{4, 6, 1, Shape::HyperbolaOddQuadrants},
                             ShapeCase{4, -6, 1, Shape::HyperbolaEvenQuadrants},
                             // No question yet, and a graph of no slope or product: no shape to pick.
                             ShapeCase{0, 0, 0, std::nullopt}, ShapeCase{1, 0, 1, std::nullopt},
                             ShapeCase{2, 1, 0, std::nullopt}, ShapeCase{3, 0, 7, std::nullopt},
                             ShapeCase{4, 0, 1, std::nullopt}));

}  // namespace
