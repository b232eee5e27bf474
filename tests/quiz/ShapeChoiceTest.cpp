#include <gtest/gtest.h>

#include "support/QuizFixture.h"

namespace {

// What a single pick leaves: "-" where Label9 is hidden, else its caption.
struct PickCase {
    int kind, value;
    bool negative;
    int button;
    bool right;
    std::string label9;  // "-" when hidden
    std::string label10;
};

const std::string kAsk = "●グラフの形はどれ？●";
const std::string kThree = "●座標を３つ指定せよ●";
const std::string kFour = "●座標を４つ指定せよ●";
const std::string kInverse = "χ分の は反比例";
const std::string kDirect = "～χは比例";

class ShapeChoice : public QuizFixture, public ::testing::WithParamInterface<PickCase> {};

TEST_P(ShapeChoice, OnePickFromAFreshQuestion)
{
    const PickCase& p = GetParam();
    StartWith(p.kind, p.value, p.negative);
    Click(p.button);

    for (Control c : {Control::Command11, Control::Command12, Control::Command13, Control::Command14}) {
        EXPECT_EQ(form.IsVisible(c), !p.right) << Name(c);
    }
    EXPECT_EQ(form.IsVisible(Control::Label9) ? form.Caption(Control::Label9) : "-", p.label9);
    EXPECT_EQ(form.Caption(Control::Label10), p.label10);
    // Every pick rewrites the hint's text, shown or not.
    EXPECT_EQ(form.Caption(Control::Label9), p.button <= 12 ? kInverse : kDirect);
    EXPECT_FALSE(form.IsVisible(Control::Command1));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindSignAndButton, ShapeChoice,
    ::testing::Values(
        // y = 3x rises: only Command11; the hyperbolas show the direct-proportion hint.
        PickCase{1, 3, false, 11, true, "-", kThree}, PickCase{1, 3, false, 12, false, "-", kAsk},
        PickCase{1, 3, false, 13, false, kDirect, kAsk}, PickCase{1, 3, false, 14, false, kDirect, kAsk},
        PickCase{1, 3, true, 11, false, "-", kAsk}, PickCase{1, 3, true, 12, true, "-", kThree},
        PickCase{1, 3, true, 13, false, kDirect, kAsk}, PickCase{1, 3, true, 14, false, kDirect, kAsk},
        // Kind 2 follows the sign of the denominator.
        PickCase{2, 5, false, 11, true, "-", kThree}, PickCase{2, 5, false, 12, false, "-", kAsk},
        PickCase{2, 5, false, 13, false, kDirect, kAsk}, PickCase{2, 5, false, 14, false, kDirect, kAsk},
        PickCase{2, 5, true, 11, false, "-", kAsk}, PickCase{2, 5, true, 12, true, "-", kThree},
        PickCase{2, 5, true, 13, false, kDirect, kAsk}, PickCase{2, 5, true, 14, false, kDirect, kAsk},
        // Kind 3 follows the sign of the numerator (slot 29 is 5/7).
        PickCase{3, 29, false, 11, true, "-", kThree}, PickCase{3, 29, false, 12, false, "-", kAsk},
        PickCase{3, 29, false, 13, false, kDirect, kAsk}, PickCase{3, 29, false, 14, false, kDirect, kAsk},
        PickCase{3, 29, true, 11, false, "-", kAsk}, PickCase{3, 29, true, 12, true, "-", kThree},
        PickCase{3, 29, true, 13, false, kDirect, kAsk}, PickCase{3, 29, true, 14, false, kDirect, kAsk},
        // Kind 4: a line pick shows the inverse-proportion hint.
        PickCase{4, 6, false, 11, false, kInverse, kAsk}, PickCase{4, 6, false, 12, false, kInverse, kAsk},
        PickCase{4, 6, false, 13, true, "-", kFour}, PickCase{4, 6, false, 14, false, "-", kAsk},
        PickCase{4, 6, true, 11, false, kInverse, kAsk}, PickCase{4, 6, true, 12, false, kInverse, kAsk},
        PickCase{4, 6, true, 13, false, "-", kAsk}, PickCase{4, 6, true, 14, true, "-", kFour}),
    [](const auto& info) {
        const PickCase& p = info.param;
        return "Kind" + std::to_string(p.kind) + (p.negative ? "Minus" : "Plus") + "Command" +
               std::to_string(p.button);
    });

TEST_F(QuizFixture, APickRewritesAVisibleHintEvenWhenItWouldNotShowIt)
{
    // y = 6/x: the rising line shows the hint, then the wrong hyperbola rewrites its text.
    StartWith(4, 6, false);
    Click(11);
    EXPECT_TRUE(form.IsVisible(Control::Label9));
    EXPECT_EQ(form.Caption(Control::Label9), kInverse);
    Click(14);
    EXPECT_TRUE(form.IsVisible(Control::Label9));
    EXPECT_EQ(form.Caption(Control::Label9), kDirect);
    EXPECT_TRUE(form.IsVisible(Control::Command13));

    // The right pick hides the hint and starts point marking.
    Click(13);
    EXPECT_FALSE(form.IsVisible(Control::Label9));
    EXPECT_FALSE(form.IsVisible(Control::Command13));
    EXPECT_EQ(form.Caption(Control::Label10), kFour);
}

TEST_F(QuizFixture, ARightLinePickHidesAHintAWrongFamilyShowed)
{
    StartWith(3, 31, true);  // y = -8/7 x
    Click(13);
    ASSERT_TRUE(form.IsVisible(Control::Label9));
    Click(11);  // wrong direction: nothing changes that shows, but the text does
    EXPECT_TRUE(form.IsVisible(Control::Label9));
    EXPECT_EQ(form.Caption(Control::Label9), kInverse);
    Click(12);
    EXPECT_FALSE(form.IsVisible(Control::Label9));
    EXPECT_EQ(form.Caption(Control::Label10), kThree);
}

}  // namespace
