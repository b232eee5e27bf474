/*
 * Checks the quiz's start-up and the posing of questions against a recording form and scripted
 * draws. Start-up must seed once, take the first question's three draws, fill the fraction table
 * and draw the grid before numbering question one. Each later question clears the marks and the
 * board, hides "出題" first, and counts on until the counter stops at 32767.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/QuizFixture.h"

namespace {

using Startup = QuizFixture;

TEST_F(Startup, LoadSeedsFillsTableDrawsGridThenPosesQuestionOne)
{
    StartWith(1, 3, false);

    EXPECT_EQ(random.seeds, 1);
    // PushValue scripts exactly three draws (kind, magnitude, sign), so a load that drew more or
    // fewer shows here.
    EXPECT_EQ(random.drawsTaken, 3);
    EXPECT_EQ(quiz.State().questionNumber, 1);
    EXPECT_EQ(form.Caption(Control::Label1), "第1問");
    // The grid is drawn before anything of the question is shown.
    const auto cls = std::find(form.log.begin(), form.log.end(), "Cls");
    const auto number = std::find(form.log.begin(), form.log.end(), "Caption Label1 第1問");
    ASSERT_NE(cls, form.log.end());
    ASSERT_NE(number, form.log.end());
    EXPECT_LT(cls, number);
    // rfind with position 0 matches only a prefix, so the last entry must begin with "Visible ".
    EXPECT_EQ(form.log.back().rfind("Visible ", 0), 0u) << "NewQuestion ends the load";
    // The fraction table was filled before the question drew from it.
    EXPECT_EQ(quiz.State().fractionNumerators[35], 7);
}

TEST_F(Startup, FractionTableHoldsTheThirtyFiveFractionsInOrder)
{
    quiz.InitFractionTable();
    std::ostringstream table;
    for (int slot = 1; slot <= 35; ++slot) {
        table << quiz.State().fractionNumerators[slot] << '/' << quiz.State().fractionDenominators[slot]
              << ' ';
    }
    EXPECT_EQ(table.str(),
              "1/2 3/2 5/2 7/2 "
              "1/3 2/3 4/3 5/3 7/3 8/3 "
              "1/4 3/4 5/4 7/4 "
              "1/5 2/5 3/5 4/5 6/5 7/5 8/5 "
              "1/6 5/6 7/6 "
              "1/7 2/7 3/7 4/7 5/7 6/7 8/7 "
              "1/8 3/8 5/8 7/8 ");
    // The table is one based: slot 0 and the slots past 35 stay zero.
    for (int slot : {0, 36, 37, 38, 39, 40}) {
        EXPECT_EQ(quiz.State().fractionNumerators[slot], 0) << slot;
        EXPECT_EQ(quiz.State().fractionDenominators[slot], 0) << slot;
    }
}

TEST_F(Startup, NextQuestionClearsEveryMarkAndTheBoardAndCountsOn)
{
    // Question 1: y = 8x, finished with its three points.
    StartWith(1, 8, false);
    PickRightShape();
    ClickBoard(-1, 8);
    ClickBoard(0, 0);
    ClickBoard(1, -8);
    ASSERT_TRUE(form.IsVisible(Control::Command1));

    // Questions 2 to 10 are each scripted as kind 2 with denominator 4, negative.
    for (int n = 2; n <= 10; ++n) {
        random.PushValue(2, 4, true);
        quiz.Command1_Click();
        EXPECT_EQ(quiz.State().questionNumber, n);
        EXPECT_EQ(form.Caption(Control::Label1), "第" + std::to_string(n) + "問");
        EXPECT_FALSE(form.IsVisible(Control::Command1));
        EXPECT_EQ(Marks(), 0);
        // The board holds only the empty grid: no disc, nothing red.
        for (const auto& op : form.boardSinceCls) {
            EXPECT_EQ(op.find("Circle"), std::string::npos) << op;
            // Red as Colour writes it, so no red pen or disc survives the new grid.
            EXPECT_EQ(op.find("255,0,0"), std::string::npos) << op;
        }
        EXPECT_TRUE(form.IsVisible(Control::Command11));
    }
    EXPECT_EQ(form.Caption(Control::Label1), "第10問");
    // Each click took exactly its three scripted draws.
    EXPECT_EQ(random.Pending(), 0u);
}

TEST_F(Startup, NextQuestionHidesTheButtonBeforeDrawingAndPosing)
{
    StartWith(4, 6, false);
    const std::size_t before = form.log.size();
    random.PushValue(1, 2, false);
    quiz.Command1_Click();
    ASSERT_GT(form.log.size(), before + 2);
    // The button is hidden before Cls and the new grid's first pen setting.
    EXPECT_EQ(form.log[before], "Visible Command1 0");
    EXPECT_EQ(form.log[before + 1], "Cls");
    EXPECT_EQ(form.log[before + 2], "DrawWidth 1");
}

TEST_F(Startup, QuestionCounterStopsAtItsTopInsteadOfWrapping)
{
    // NewQuestion is called here without Form1_Load, so the table is filled by hand.
    quiz.InitFractionTable();
    for (int n = 1; n <= 32767; ++n) {
        random.PushValue(1, 2, false);
        quiz.NewQuestion();
    }
    EXPECT_EQ(quiz.State().questionNumber, 32767);
    EXPECT_EQ(form.Caption(Control::Label1), "第32767問");

    // Past the top the number stays at 32767 instead of wrapping, while questions are still posed:
    // kind 4 with 12, negative, gives coefficient -12.
    for (int extra = 0; extra < 3; ++extra) {
        random.PushValue(4, 12, true);
        quiz.NewQuestion();
        EXPECT_EQ(quiz.State().questionNumber, 32767);
        EXPECT_EQ(form.Caption(Control::Label1), "第32767問");
        EXPECT_EQ(quiz.State().coefficient, -12) << "questions go on being posed";
    }
}

}  // namespace
