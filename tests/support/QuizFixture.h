#pragma once

#include <gtest/gtest.h>

#include "RecordingForm.h"
#include "ScriptedRandom.h"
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
            if (quiz.IsRightPick(button)) {
                quiz.Click(button);
                return;
            }
        }
        FAIL() << "no answer button is right";
    }
    static constexpr Control kAnswerButtons[] = {Control::Command11, Control::Command12, Control::Command13,
                                                 Control::Command14};
    // A click on the answer button Command11 to Command14, by its number.
    void Click(int button)
    {
        switch (button) {
        case 11: quiz.Command11_Click(); break;
        case 12: quiz.Command12_Click(); break;
        case 13: quiz.Command13_Click(); break;
        case 14: quiz.Command14_Click(); break;
        default: FAIL() << "no answer button " << button;
        }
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
