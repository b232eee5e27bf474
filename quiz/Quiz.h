#pragma once

#include <cstdint>
#include <string>

#include "../board/BoardUnits.h"
#include "BoardKeys.h"
#include "Control.h"
#include "QuizState.h"
#include "Shape.h"

class FormControls;
class RandomSource;

// Mouse buttons as the board reports them; any of them marks.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// The quiz: its state and the handlers of the window's events. It knows the
// window only through FormControls and draws only through the board canvas.
class Quiz {
public:
    Quiz(FormControls& form, RandomSource& random);

    // Start-up: seed the random source, fill the fraction table, draw the grid, pose question 1.
    void Form1_Load();
    // Next question: hide "出題", clear every mark, draw the empty grid, pose the next question.
    void Command1_Click();
    // Shape choice: the Click of an answer button (Command11 to Command14), which picks the
    // shape its picture shows. The window knows which button shows which shape; the quiz, only
    // the shape picked. Nothing once the shape is chosen: the buttons are hidden then.
    void AnswerButton_Click(Shape shown);
    // The Click of a push button that shows no shape: Command1, only while the question is done (it
    // is hidden otherwise). Other controls have none.
    void Click(Control control);
    // Point marking at (x, y) in board units; `button` and `shift` are not looked at.
    void Picture1_MouseDown(int button, int shift, float x, float y);
    // A key on the focused board: the arrows move the lattice cursor one step, stopping at the
    // edge; Home brings it to the origin; Press is a click at the cursor. Nothing while the answer
    // buttons cover the board or the question is done.
    void Picture1_KeyDown(BoardKey key);
    // A screen reader's activation of the lattice point `point`: the cursor moves there and
    // presses it, as Space there.
    void Picture1_PointActivated(LatticePoint point);
    // The board took or lost the keyboard focus: its description speaks of the cursor while it has it.
    void Picture1_GotFocus();
    void Picture1_LostFocus();

    // Counts and shows the next question and draws its kind and numbers with three draws.
    void NewQuestion();
    // Fills slots 1 to 35 of the fraction table.
    void InitFractionTable();
    // Flips the mark of the lattice point (X, Y).
    void ToggleMark(int X, int Y);
    // Draws the answer graph in red and moves to the done stage.
    void ShowAnswerGraph();

    // True when the lattice point (X, Y) lies exactly on the current question's graph.
    bool IsOnGraph(int X, int Y) const;
    // True when `shown` is the shape of the current question's graph.
    bool IsRightPick(Shape shown) const;

    const QuizState& State() const { return state_; }
    // The lattice cursor, in board units; the origin at each new question.
    LatticePoint Cursor() const { return cursor_; }
    // The learner's last input anywhere was a key (true) or a pointer press (false).
    void InputSeen(bool fromKeyboard) { keyboardInUse_ = fromKeyboard; }
    // True while the board has the focus and is uncovered: the cursor can be shown.
    bool CursorShown() const;
    // True while the cursor can be shown and the keyboard is in use: its ring shows.
    bool RingShown() const { return keyboardInUse_ && CursorShown(); }

private:
    // floor(m * r) + b for a fresh draw r.
    int Pick(int m, int b);
    void ShowSign(bool negative);
    // The stage `ending` ends: the controls that belong to it hide.
    void EndStage(Stage ending);
    // The question enters `stage`: the controls that belong to it show, or hide, as it begins.
    void BeginStage(Stage stage);
    // Tells a screen reader the board's stage and marks, when they have changed.
    void DescribeBoard();

    QuizState state_;
    std::string boardDescription_;  // as last told
    LatticePoint cursor_;
    bool boardFocused_ = false;
    bool keyboardInUse_ = false;
    bool hintShown_ = false;  // a pick of the wrong family has shown the hint in this shape choice
    FormControls& form_;
    RandomSource& random_;
};
