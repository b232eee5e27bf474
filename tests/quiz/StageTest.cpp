// The question's stage after each of the learner's actions, and the controls that show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/QuizFixture.h"

namespace {

// The stages' names for the messages, in their order.
const char* StageName(Stage stage)
{
    static constexpr const char* kNames[] = {"shape choice", "point marking", "done"};
    return kNames[static_cast<int>(stage)];
}

enum class Action { Pick, Click, Press, Next };

// One action and the stage it leaves: a pick of answer button `button`, a click
// on the board at (X, Y) or a press at the cursor there, or a click on "出題".
struct Step {
    Action action;
    int button = 0;
    LatticePoint at{};
    Stage after = Stage::ShapeChoice;
};

Step Picks(int button, Stage after) { return {Action::Pick, button, {}, after}; }
Step Clicks(int X, int Y, Stage after) { return {Action::Click, 0, {X, Y}, after}; }
Step Presses(int X, int Y, Stage after) { return {Action::Press, 0, {X, Y}, after}; }
Step NextQuestion() { return {Action::Next, 0, {}, Stage::ShapeChoice}; }

struct StageCase {
    const char* what;
    int kind, value;
    bool negative;
    std::vector<Step> steps;
};

class Stages : public QuizFixture, public ::testing::WithParamInterface<StageCase> {
protected:
    // The controls show the stage the quiz is in: the answer buttons cover the board during
    // shape choice, which Tab then skips; "出題" shows when done; the hint only while choosing.
    void ExpectShown(Stage stage, const std::string& where)
    {
        for (Control button : kAnswerButtons) {
            EXPECT_EQ(form.IsVisible(button), stage == Stage::ShapeChoice) << where << Name(button);
        }
        EXPECT_EQ(form.IsVisible(Control::Command1), stage == Stage::Done) << where;
        EXPECT_EQ(form.tabStop.at(Control::Picture1), stage != Stage::ShapeChoice) << where;
        if (stage != Stage::ShapeChoice) {
            EXPECT_FALSE(form.IsVisible(Control::Label9)) << where;
        }
    }
};

TEST_P(Stages, EachActionLeavesItsStageAndTheControlsShowIt)
{
    const StageCase& c = GetParam();
    EXPECT_EQ(quiz.State().stage, Stage::ShapeChoice) << "before start-up";
    StartWith(c.kind, c.value, c.negative);
    // Any next question in a case is y = 6/x.
    random.PushValue(4, 6, false);
    EXPECT_EQ(quiz.State().stage, Stage::ShapeChoice) << "after start-up";
    ExpectShown(Stage::ShapeChoice, "after start-up: ");

    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        switch (step.action) {
        case Action::Pick: Click(step.button); break;
        case Action::Click: ClickBoard(static_cast<float>(step.at.X), static_cast<float>(step.at.Y)); break;
        case Action::Press:
            // The arrows to the point (the board's y grows downward), then the press there.
            for (int n = 0; n < 16 && quiz.Cursor().X != step.at.X; ++n)
                quiz.Picture1_KeyDown(quiz.Cursor().X < step.at.X ? BoardKey::Right : BoardKey::Left);
            for (int n = 0; n < 16 && quiz.Cursor().Y != step.at.Y; ++n)
                quiz.Picture1_KeyDown(quiz.Cursor().Y < step.at.Y ? BoardKey::Down : BoardKey::Up);
            quiz.Picture1_KeyDown(BoardKey::Press);
            break;
        case Action::Next: quiz.Command1_Click(); break;
        }
        const std::string where = std::string(c.what) + ", step " + std::to_string(i + 1) + ": ";
        EXPECT_EQ(quiz.State().stage, step.after)
            << where << StageName(quiz.State().stage) << ", not " << StageName(step.after);
        ExpectShown(step.after, where);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PicksMarksAndNextQuestions, Stages,
    ::testing::Values(
        // y = 2x rises: a hyperbola is the wrong family, the falling line the wrong direction.
        StageCase{"wrong picks keep the shape choice",
                  1,
                  2,
                  false,
                  {Picks(13, Stage::ShapeChoice), Picks(14, Stage::ShapeChoice),
                   Picks(12, Stage::ShapeChoice), Picks(11, Stage::Marking)}},
        // Off the graph, an unmark and a mark again; the third mark ends it, after which a click
        // on the board changes nothing, on the graph or off it, and "出題" begins the next.
        StageCase{"a line is done at its third mark, until the next question",
                  1,
                  2,
                  false,
                  {Picks(11, Stage::Marking), Clicks(1, 2, Stage::Marking), Clicks(1, -2, Stage::Marking),
                   Clicks(1, -2, Stage::Marking), Clicks(1, -2, Stage::Marking), Clicks(0, 0, Stage::Marking),
                   Clicks(-4, 8, Stage::Done), Clicks(2, -4, Stage::Done), Clicks(1, -2, Stage::Done),
                   NextQuestion(), Picks(11, Stage::ShapeChoice), Picks(13, Stage::Marking)}},
        // y = -6/x lies in the other quadrants; the origin is never one of its points.
        StageCase{
            "a hyperbola is done at its fourth mark, by keyboard too",
            4,
            6,
            true,
            {Picks(13, Stage::ShapeChoice), Picks(11, Stage::ShapeChoice), Picks(14, Stage::Marking),
             Presses(1, 6, Stage::Marking), Presses(2, 3, Stage::Marking), Presses(0, 0, Stage::Marking),
             Presses(-3, -2, Stage::Marking), Presses(-6, -1, Stage::Done), Presses(-6, -1, Stage::Done),
             NextQuestion(), Picks(13, Stage::Marking)}}));

}  // namespace
