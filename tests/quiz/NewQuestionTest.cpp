/*
 * Checks that a new question takes exactly three draws (kind, value, sign), stores its kind,
 * coefficient and denominator, and writes the equation captions and control visibility for every
 * kind and sign. Each question also resets the form to shape choice and hides any hint left from
 * the last one. The scripted draws pin down the value mapping: kind 4's skew toward 12, and the
 * lowest and highest draws reaching exactly the ends of each range. The last two tests check that
 * ClockRandomSource keeps its doubles inside [0, 1).
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <map>

#include "quiz/ClockRandomSource.h"
#include "support/QuizFixture.h"

namespace {

// What the equation display shows; "-" for a hidden control.
struct Display {
    // label4 is compared by caption even when hidden, so "" means a positive sign; line1 has no
    // caption and is written "bar" when visible.
    std::string label4, label5, label7, line1, label6, label8;
};

struct QuestionCase {
    int kind;
    int value;  // coefficient (kinds 1, 4), denominator (kind 2) or table slot (kind 3), before the sign
    bool negative;
    // Expected values after the sign is applied: kinds 1, 3 and 4 carry it on the coefficient,
    // kind 2 on the denominator, e.g. {2, 8, true} stores 1 and -8.
    int coefficient;
    int denominator;
    Display display;
};

class NewQuestionDisplay : public QuizFixture, public ::testing::WithParamInterface<QuestionCase> {
protected:
    // A hidden control may keep an old caption, so only a visible one counts as shown.
    std::string Shown(Control c) const { return form.IsVisible(c) ? form.Caption(c) : "-"; }
};

TEST_P(NewQuestionDisplay, StoresTheQuestionAndWritesTheEquation)
{
    const QuestionCase& q = GetParam();
    StartWith(q.kind, q.value, q.negative);

    // The draws come in order kind, value, sign; a fourth would shift every later scripted
    // question.
    EXPECT_EQ(random.drawsTaken, 3);
    EXPECT_EQ(quiz.State().kind, q.kind);
    EXPECT_EQ(quiz.State().coefficient, q.coefficient);
    EXPECT_EQ(quiz.State().denominator, q.denominator);

    EXPECT_EQ(form.Caption(Control::Label4), q.display.label4);
    EXPECT_EQ(Shown(Control::Label5), q.display.label5);
    EXPECT_EQ(Shown(Control::Label7), q.display.label7);
    EXPECT_EQ(form.IsVisible(Control::Line1) ? "bar" : "-", q.display.line1);
    EXPECT_EQ(Shown(Control::Label6), q.display.label6);
    EXPECT_EQ(Shown(Control::Label8), q.display.label8);

    // Every question starts in shape choice.
    EXPECT_EQ(form.Caption(Control::Label3), "ｙ=");
    EXPECT_EQ(form.Caption(Control::Label10), "●グラフの形はどれ？●");
    EXPECT_FALSE(form.IsVisible(Control::Label9));
    for (Control c : {Control::Command11, Control::Command12, Control::Command13, Control::Command14}) {
        EXPECT_TRUE(form.IsVisible(c)) << Name(c);
    }
    EXPECT_FALSE(form.IsVisible(Control::Command1));
}

// Kind 3 values are fraction-table slots: 1 is 1/2, 29 is 5/7, 31 is 8/7 and 35 is 7/8.
INSTANTIATE_TEST_SUITE_P(
    EveryKindAndSign, NewQuestionDisplay,
    ::testing::Values(QuestionCase{1, 3, false, 3, 1, {"", "3χ", "-", "-", "-", "-"}},
                      QuestionCase{1, 3, true, -3, 1, {"－", "3χ", "-", "-", "-", "-"}},
                      QuestionCase{1, 2, false, 2, 1, {"", "2χ", "-", "-", "-", "-"}},
                      QuestionCase{1, 8, true, -8, 1, {"－", "8χ", "-", "-", "-", "-"}},
                      QuestionCase{2, 4, false, 1, 4, {"", "-", "χ", "bar", "4", "-"}},
                      QuestionCase{2, 8, true, 1, -8, {"－", "-", "χ", "bar", "8", "-"}},
                      QuestionCase{2, 2, true, 1, -2, {"－", "-", "χ", "bar", "2", "-"}},
                      QuestionCase{3, 1, false, 1, 2, {"", "-", "1", "bar", "2", "χ"}},
                      QuestionCase{3, 29, true, -5, 7, {"－", "-", "5", "bar", "7", "χ"}},
                      QuestionCase{3, 31, false, 8, 7, {"", "-", "8", "bar", "7", "χ"}},
                      QuestionCase{3, 35, true, -7, 8, {"－", "-", "7", "bar", "8", "χ"}},
                      QuestionCase{4, 12, false, 12, 1, {"", "-", "12", "bar", "χ", "-"}},
                      QuestionCase{4, 2, true, -2, 1, {"－", "-", "2", "bar", "χ", "-"}},
                      QuestionCase{4, 16, true, -16, 1, {"－", "-", "16", "bar", "χ", "-"}},
                      // 9, 11 and 13 become 12, before the sign.
                      QuestionCase{4, 9, false, 12, 1, {"", "-", "12", "bar", "χ", "-"}},
                      QuestionCase{4, 11, true, -12, 1, {"－", "-", "12", "bar", "χ", "-"}},
                      QuestionCase{4, 13, false, 12, 1, {"", "-", "12", "bar", "χ", "-"}}),
    [](const auto& info) {
        const QuestionCase& q = info.param;
        // For example "Kind3Minus29".
        return "Kind" + std::to_string(q.kind) + (q.negative ? "Minus" : "Plus") + std::to_string(q.value);
    });

TEST_F(QuizFixture, EquationControlsChangeTheirVisibilityFromQuestionToQuestion)
{
    // Kind 1 after kind 3: the fraction disappears; kind 2 after kind 1: the term disappears.
    StartWith(3, 29, true);
    // Scripts the three draws for kind 1, value 5, positive, so the next NewQuestion yields y =
    // 5x.
    random.PushValue(1, 5, false);
    quiz.NewQuestion();
    EXPECT_TRUE(form.IsVisible(Control::Label5));
    for (Control c : {Control::Label6, Control::Label7, Control::Label8, Control::Line1}) {
        EXPECT_FALSE(form.IsVisible(c)) << Name(c);
    }
    EXPECT_EQ(form.Caption(Control::Label4), "");
    random.PushValue(2, 3, false);
    quiz.NewQuestion();
    EXPECT_FALSE(form.IsVisible(Control::Label5));
    EXPECT_FALSE(form.IsVisible(Control::Label8));
    EXPECT_EQ(form.Caption(Control::Label7), "χ");
    EXPECT_EQ(form.Caption(Control::Label6), "3");
}

TEST_F(QuizFixture, NewQuestionHidesAVisibleHint)
{
    StartWith(4, 6, false);
    // A line pick on a hyperbola question shows the hint that the new question must hide.
    Click(11);
    ASSERT_TRUE(form.IsVisible(Control::Label9));
    random.PushValue(1, 2, false);
    quiz.NewQuestion();
    EXPECT_FALSE(form.IsVisible(Control::Label9));
    EXPECT_EQ(form.Caption(Control::Label10), "●グラフの形はどれ？●");
}

// Each of the 15 bands of the value draw is used once; of the values 2 to 16, the values 9, 11, 12
// and 13 all give 12, so 12 appears 4 times in 15.
TEST_F(QuizFixture, KindFourDrawsTwelveWithChanceFourFifteenths)
{
    quiz.InitFractionTable();
    std::map<int, int> seen;
    for (int band = 0; band < 15; ++band) {
        random.Push({ScriptedRandom::For(4, 3), ScriptedRandom::For(15, band), 0.0});
        quiz.NewQuestion();
        ++seen[quiz.State().coefficient];
    }
    const std::map<int, int> expected{{2, 1}, {3, 1},  {4, 1},  {5, 1},  {6, 1},  {7, 1},
                                      {8, 1}, {10, 1}, {12, 4}, {14, 1}, {15, 1}, {16, 1}};
    EXPECT_EQ(seen, expected);
}

// The extreme draws reach exactly the ends of every range, never past them.
TEST_F(QuizFixture, LowestAndHighestDrawsGiveTheEndsOfEachRange)
{
    // The largest draw the generator can give, just below 1.
    const double top = ClockRandomSource::DrawFromBits(UINT64_MAX);
    quiz.InitFractionTable();
    struct Ends {
        int kind;
        int low, high;
    } const ends[] = {{1, 2, 8}, {2, 2, 8}, {3, 1, 7}, {4, 2, 16}};
    for (const auto& e : ends) {
        const double kindDraw = ScriptedRandom::For(4, e.kind - 1);
        random.Push({kindDraw, 0.0, 0.0});
        quiz.NewQuestion();
        // Kind 2 keeps its drawn value in the denominator and 1 in the coefficient.
        const int lowValue = e.kind == 2 ? quiz.State().denominator : quiz.State().coefficient;
        EXPECT_EQ(lowValue, e.low) << "kind " << e.kind;
        random.Push({kindDraw, top, top});
        quiz.NewQuestion();
        const int highValue = e.kind == 2 ? quiz.State().denominator : quiz.State().coefficient;
        // A top sign draw makes the question negative, so the high end is expected with a minus.
        EXPECT_EQ(highValue, -e.high) << "kind " << e.kind;
    }
    // Slot 35 is the last fraction, 7/8; the kind draw at its top is kind 4.
    EXPECT_EQ(quiz.State().kind, 4);
    random.Push({top, 0.0, 0.0});
    quiz.NewQuestion();
    EXPECT_EQ(quiz.State().kind, 4);
    // A zero kind draw falls in the first band, kind 1.
    random.Push({0.0, 0.0, 0.0});
    quiz.NewQuestion();
    EXPECT_EQ(quiz.State().kind, 1);
}

TEST(ClockRandomSource, DrawsStayBelowOneEvenForTheLargestGeneratorOutput)
{
    const double top = ClockRandomSource::DrawFromBits(UINT64_MAX);
    EXPECT_LT(top, 1.0);
    // 1 - DBL_EPSILON/2 is the largest double below 1, so even all-ones bits cannot round up to 1.
    EXPECT_EQ(top, 1.0 - DBL_EPSILON / 2);
    EXPECT_EQ(ClockRandomSource::DrawFromBits(0), 0.0);
    // floor(m r) stays below m for every range the quiz draws from.
    for (int m : {2, 4, 7, 15, 35}) {
        // The cast truncates, which is floor for non-negative values: for m = 2, 2 * top is 2 -
        // DBL_EPSILON, which truncates to 1.
        EXPECT_EQ(static_cast<int>(m * top), m - 1) << m;
    }
    // float rounding of such a draw would reach 1; the quiz must keep the double.
    EXPECT_EQ(static_cast<float>(top), 1.0f);
}

TEST(ClockRandomSource, ClockSeededDrawsAreSpreadOverTheUnitInterval)
{
    ClockRandomSource a;
    a.SeedFromClock();
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const double r = a.Next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        sum += r;
    }
    // Over 10000 uniform draws the mean's standard deviation is about 0.0029, so 0.02 allows
    // roughly seven of them.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

}  // namespace
