#pragma once

#include <gtest/gtest.h>

#include "RecordingForm.h"
#include "ScriptedRandom.h"
#include "form/FormDescription.h"
#include "quiz/Quiz.h"

// A quiz on a recording form with scripted draws.
class QuizFixture : public ::testing::Test {
protected:
    // Starts the quiz with its first question scripted by value (see ScriptedRandom::PushValue).
    void StartWith(int kind, int value, bool negative)
    {
        random.PushValue(kind, value, negative);
        quiz.Form1_Load();
    }
    // Picks the right answer button, uncovering the board.
    void PickRightShape()
    {
        for (Control button : kAnswerButtons) {
            if (quiz.IsRightPick(ShapeOn(button))) {
                quiz.AnswerButton_Click(ShapeOn(button));
                return;
            }
        }
        FAIL() << "no answer button is right";
    }
    static constexpr Control kAnswerButtons[] = {Control::Command11, Control::Command12, Control::Command13,
                                                 Control::Command14};
    // The shape an answer button shows, which its click picks, as the form's description gives it.
    static Shape ShapeOn(Control button) { return FormDescription::Entry(button).shape.value(); }
    // A click on the answer button Command11 to Command14, by its number, as the window hands it on.
    void Click(int button)
    {
        if (button < 11 || button > 14) FAIL() << "no answer button " << button;
        quiz.AnswerButton_Click(ShapeOn(kAnswerButtons[button - 11]));
    }
    // A left click at the board point (x, y).
    void ClickBoard(float x, float y, int button = kLeftButton) { quiz.Picture1_MouseDown(button, 0, x, y); }

    int Marks() const
    {
        int count = 0;
        for (const auto& column : quiz.State().marks)
            for (auto cell : column) count += cell;
        return count;
    }
    bool Marked(int X, int Y) const { return quiz.State().Mark(X, Y) == 1; }

    RecordingForm form;
    ScriptedRandom random;
    Quiz quiz{form, random};
};
