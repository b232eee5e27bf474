#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "form/FormDescription.h"
#include "support/QuizFixture.h"

namespace {

// Every question the program can pose: every kind, every value its draw can
// take and both signs, through the real NewQuestion. The one right answer button
// shows the shape the graph's own points make.
TEST_F(QuizFixture, EveryPossibleQuestionHasOneRightButtonAndEnoughPointsOnTheBoard)
{
    quiz.InitFractionTable();
    int questions = 0;
    for (int kind = 1; kind <= 4; ++kind) {
        for (int index = 0; index < ScriptedRandom::kRange[kind]; ++index) {
            for (bool negative : {false, true}) {
                random.PushQuestion(kind, index, negative);
                quiz.NewQuestion();
                ++questions;
                const QuizState& s = quiz.State();
                const std::string what = "kind " + std::to_string(kind) + ", " +
                                         std::to_string(s.coefficient) + "/" + std::to_string(s.denominator);
                ASSERT_EQ(s.kind, kind);
                ASSERT_NE(s.denominator, 0) << what;

                std::vector<Control> right;
                for (Control button : kAnswerButtons) {
                    if (quiz.IsRightPick(ShapeOn(button))) right.push_back(button);
                }
                ASSERT_EQ(right.size(), 1u) << what;

                // The whole-number test agrees with the quotient in real arithmetic.
                int onBoard = 0;
                int sameSign = 0;  // points on the graph off the axes whose x and y (= -Y) share a sign
                int otherSign = 0;
                for (int X = -8; X <= 8; ++X) {
                    for (int Y = -8; Y <= 8; ++Y) {
                        const double c = s.coefficient;
                        const double d = s.denominator;
                        bool real = false;
                        switch (kind) {
                        case 1: real = X * c == -Y; break;
                        case 2: real = X / d == -Y; break;
                        case 3: real = X * c / d == -Y; break;
                        case 4: real = X != 0 && c / X == -Y; break;
                        }
                        EXPECT_EQ(quiz.IsOnGraph(X, Y), real) << what << " at " << X << ", " << Y;
                        onBoard += real ? 1 : 0;
                        if (real && X != 0 && Y != 0) (X * -Y > 0 ? sameSign : otherSign) += 1;
                    }
                }
                EXPECT_GE(onBoard, kind == 4 ? 4 : 3) << what;
                // A rising line and the upper-right hyperbola pass through the quadrants where x
                // and y share a sign; the falling line and the other hyperbola through the others.
                ASSERT_TRUE((sameSign > 0) != (otherSign > 0)) << what;
                const bool line = kind != 4;
                const Shape seen = sameSign > 0 ? (line ? Shape::Rising : Shape::HyperbolaOddQuadrants)
                                                : (line ? Shape::Falling : Shape::HyperbolaEvenQuadrants);
                EXPECT_EQ(FormDescription::Entry(right.front()).shape, std::optional(seen)) << what;
                if (kind == 4)
                    EXPECT_FALSE(quiz.IsOnGraph(0, 0)) << what;
                else
                    EXPECT_TRUE(quiz.IsOnGraph(0, 0)) << what;
            }
        }
    }
    EXPECT_EQ(questions, 2 * (7 + 7 + 35 + 15));
}

}  // namespace
