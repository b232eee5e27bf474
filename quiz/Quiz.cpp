#include "Quiz.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>

#include "../board/AnswerGraph.h"
#include "../board/BoardUnits.h"
#include "../board/Grid.h"
#include "../form/FormDescription.h"
#include "FormControls.h"
#include "RandomSource.h"
#include "Shape.h"
#include "Speech.h"
#include "Texts.h"

Quiz::Quiz(FormControls& form, RandomSource& random) : form_(form), random_(random) {}

void Quiz::Form1_Load()
{
    random_.SeedFromClock();
    InitFractionTable();
    DrawGrid(form_.Board());
    NewQuestion();
}

void Quiz::Command1_Click()
{
    form_.SetVisible(Control::Command1, false);
    for (auto& column : state_.marks) {
        column.fill(0);
    }
    DrawGrid(form_.Board());
    NewQuestion();
    form_.SetFocus(Control::Command11);
}

void Quiz::InitFractionTable()
{
    // Every proper fraction in lowest terms, by denominator and then numerator.
    int slot = 1;
    for (int d = 2; d <= 8; ++d) {
        for (int n = 1; n <= 8; ++n) {
            if (n % d != 0 && std::gcd(n, d) == 1) {
                state_.fractionNumerators[slot] = static_cast<std::int16_t>(n);
                state_.fractionDenominators[slot] = static_cast<std::int16_t>(d);
                ++slot;
            }
        }
    }
}

int Quiz::Pick(int m, int b) { return static_cast<int>(std::floor(m * random_.Next())) + b; }

void Quiz::ShowSign(bool negative) { form_.SetCaption(Control::Label4, negative ? Texts::kMinus : ""); }

void Quiz::NewQuestion()
{
    // The counter stops at the top of its 16-bit width rather than wrap to a negative.
    if (state_.questionNumber < std::numeric_limits<std::int16_t>::max()) {
        ++state_.questionNumber;
    }
    form_.SetCaption(Control::Label1, std::string(Texts::kNumberPrefix) +
                                          std::to_string(state_.questionNumber) +
                                          std::string(Texts::kNumberSuffix));

    form_.SetVisible(Control::Command11, true);
    form_.SetVisible(Control::Command12, true);
    form_.SetVisible(Control::Command13, true);
    form_.SetVisible(Control::Command14, true);
    form_.SetVisible(Control::Label9, false);
    form_.SetCaption(Control::Label10, Texts::kAskShape);
    // The covered board takes no focus; its cursor waits at the origin.
    form_.SetTabStop(Control::Picture1, false);
    cursor_ = {};

    state_.kind = static_cast<std::int16_t>(Pick(4, 1));
    switch (state_.kind) {
    case 1:
        state_.coefficient = Pick(7, 2);
        if (Pick(2, 0) == 1) {
            state_.coefficient = -state_.coefficient;
        }
        state_.denominator = 1;
        ShowSign(state_.coefficient <= 0);
        form_.SetCaption(Control::Label5, Texts::Magnitude(state_.coefficient) + std::string(Texts::kChi));
        form_.SetVisible(Control::Label5, true);
        form_.SetVisible(Control::Label6, false);
        form_.SetVisible(Control::Label7, false);
        form_.SetVisible(Control::Label8, false);
        form_.SetVisible(Control::Line1, false);
        break;
    case 2:
        state_.coefficient = 1;
        state_.denominator = static_cast<std::int16_t>(Pick(7, 2));
        if (Pick(2, 0) == 1) {
            state_.denominator = static_cast<std::int16_t>(-state_.denominator);
        }
        ShowSign(state_.denominator <= 0);
        form_.SetCaption(Control::Label6, Texts::Magnitude(state_.denominator));
        form_.SetCaption(Control::Label7, Texts::kChi);
        form_.SetVisible(Control::Label5, false);
        form_.SetVisible(Control::Label6, true);
        form_.SetVisible(Control::Label7, true);
        form_.SetVisible(Control::Label8, false);
        form_.SetVisible(Control::Line1, true);
        break;
    case 3: {
        const int slot = Pick(35, 1);
        state_.coefficient = state_.fractionNumerators[slot];
        state_.denominator = state_.fractionDenominators[slot];
        if (Pick(2, 0) == 1) {
            state_.coefficient = -state_.coefficient;
        }
        ShowSign(state_.coefficient <= 0);
        form_.SetCaption(Control::Label7, Texts::Magnitude(state_.coefficient));
        form_.SetCaption(Control::Label6, Texts::Magnitude(state_.denominator));
        form_.SetVisible(Control::Label5, false);
        form_.SetVisible(Control::Label6, true);
        form_.SetVisible(Control::Label7, true);
        form_.SetVisible(Control::Label8, true);
        form_.SetVisible(Control::Line1, true);
        break;
    }
    default: {  // 4
        state_.coefficient = Pick(15, 2);
        // 9, 11 and 13 have too few lattice points on the board; 12 stands in for them.
        if (state_.coefficient == 9 || state_.coefficient == 11 || state_.coefficient == 13) {
            state_.coefficient = 12;
        }
        if (Pick(2, 0) == 1) {
            state_.coefficient = -state_.coefficient;
        }
        state_.denominator = 1;
        ShowSign(state_.coefficient <= 0);
        form_.SetCaption(Control::Label6, Texts::kChi);
        form_.SetCaption(Control::Label7, Texts::Magnitude(state_.coefficient));
        form_.SetVisible(Control::Label5, false);
        form_.SetVisible(Control::Label6, true);
        form_.SetVisible(Control::Label7, true);
        form_.SetVisible(Control::Label8, false);
        form_.SetVisible(Control::Line1, true);
        break;
    }
    }
    // The equation spoken whole: its pieces on screen read out of order.
    form_.SetAccessibleName(Control::Label2, Speech::SpokenEquation(state_));
    // Heard with the first answer button, where the focus is when a question is new.
    form_.SetAccessibleDescription(Control::Command11, Speech::QuestionIntro(state_));
    DescribeBoard();
}

void Quiz::DescribeBoard()
{
    const Speech::Stage stage = form_.IsVisible(Control::Command1)    ? Speech::Stage::Done
                                : form_.IsVisible(Control::Command11) ? Speech::Stage::ShapeChoice
                                                                      : Speech::Stage::Marking;
    std::string description = Speech::BoardDescription(stage, state_, boardFocused_ ? &cursor_ : nullptr);
    if (description == boardDescription_) return;
    boardDescription_ = std::move(description);
    form_.SetAccessibleDescription(Control::Picture1, boardDescription_);
}

bool Quiz::IsRightPick(Control button) const
{
    const std::optional<Shape> shown = FormDescription::Entry(button).shape;
    return shown && shown == ShapeOf(state_.kind, state_.coefficient, state_.denominator);
}

void Quiz::HideAnswerButtons()
{
    form_.SetVisible(Control::Command11, false);
    form_.SetVisible(Control::Command12, false);
    form_.SetVisible(Control::Command13, false);
    form_.SetVisible(Control::Command14, false);
    form_.SetVisible(Control::Label9, false);
    form_.SetTabStop(Control::Picture1, true);
}

void Quiz::LineButtonClick(Control button)
{
    const bool right = IsRightPick(button);
    if (right) {
        HideAnswerButtons();
        form_.SetCaption(Control::Label10, Texts::kMarkThree);
    }
    if (state_.kind == 4) {
        form_.SetVisible(Control::Label9, true);
    }
    // The hint text is rewritten on every pick, even one that does not show it.
    form_.SetCaption(Control::Label9, Texts::kHintInverse);
    if (!right) form_.Announce(Texts::kHintInverse);
    // The focus follows the question onto the uncovered board.
    if (right) form_.SetFocus(Control::Picture1);
    DescribeBoard();
}

void Quiz::HyperbolaButtonClick(Control button)
{
    const bool right = IsRightPick(button);
    if (right) {
        HideAnswerButtons();
        form_.SetCaption(Control::Label10, Texts::kMarkFour);
    }
    if (state_.kind != 4) {
        form_.SetVisible(Control::Label9, true);
    }
    form_.SetCaption(Control::Label9, Texts::kHintDirect);
    if (!right) form_.Announce(Texts::kHintDirect);
    if (right) form_.SetFocus(Control::Picture1);
    DescribeBoard();
}

void Quiz::Click(Control control)
{
    switch (control) {
    case Control::Command1: Command1_Click(); break;
    case Control::Command11: Command11_Click(); break;
    case Control::Command12: Command12_Click(); break;
    case Control::Command13: Command13_Click(); break;
    case Control::Command14: Command14_Click(); break;
    default: break;
    }
}

void Quiz::AnswerButtonClick(Control button)
{
    const std::optional<Shape> shown = FormDescription::Entry(button).shape;
    if (!shown) return;
    if (IsLine(*shown)) {
        LineButtonClick(button);
    } else {
        HyperbolaButtonClick(button);
    }
}

void Quiz::Command11_Click() { AnswerButtonClick(Control::Command11); }
void Quiz::Command12_Click() { AnswerButtonClick(Control::Command12); }
void Quiz::Command13_Click() { AnswerButtonClick(Control::Command13); }
void Quiz::Command14_Click() { AnswerButtonClick(Control::Command14); }

bool Quiz::IsOnGraph(int X, int Y) const
{
    // Whole-number forms of X c = -Y, X / d = -Y, X c / d = -Y and c / X = -Y:
    // with these small values a quotient that is not whole never equals -Y.
    const int c = state_.coefficient;
    const int d = state_.denominator;
    switch (state_.kind) {
    case 1: return X * c == -Y;
    case 2: return X == -Y * d;
    case 3: return X * c == -Y * d;
    case 4: return X != 0 && X * -Y == c;
    default: return false;
    }
}

void Quiz::ToggleMark(int X, int Y)
{
    auto& cell = state_.Mark(X, Y);
    cell = static_cast<std::int16_t>(1 - cell);
}

void Quiz::Picture1_MouseDown(int /*button*/, int /*shift*/, float x, float y)
{
    if (form_.IsVisible(Control::Command1)) {
        return;  // the question is done
    }
    // Snap to the nearest lattice point, halves upward. The window delivers only
    // points on the board; the clamp keeps a stray point from leaving the table.
    const auto [X, Y] = NearestLattice(x, y);
    if (IsOnGraph(X, Y)) {
        ToggleMark(X, Y);
    }

    BoardCanvas& board = form_.Board();
    DrawGrid(board);
    int count = 0;
    for (int row = BoardUnits::kLatticeMin; row <= BoardUnits::kLatticeMax; ++row) {
        for (int column = BoardUnits::kLatticeMin; column <= BoardUnits::kLatticeMax; ++column) {
            if (state_.Mark(column, row) == 1) {
                DrawMarkDisc(board, column, row);
                ++count;
            }
        }
    }

    if (state_.kind >= 1 && state_.kind <= 4 && count == state_.MarksNeeded()) {
        ShowAnswerGraph();
    }
    DescribeBoard();
}

void Quiz::Picture1_KeyDown(BoardKey key)
{
    if (form_.IsVisible(Control::Command11) || form_.IsVisible(Control::Command1)) {
        return;  // covered, or the question is done: as a click there, nothing
    }
    if (key == BoardKey::Press) {
        Picture1_MouseDown(kLeftButton, 0, static_cast<float>(cursor_.X), static_cast<float>(cursor_.Y));
        // The new state, or the same one again off the graph; when done, the focus on "出題" says so.
        if (!form_.IsVisible(Control::Command1)) form_.Announce(Speech::PressResult(state_, cursor_));
        return;
    }
    // Up is the learner's +y, which is the board's -y.
    LatticePoint to = cursor_;
    switch (key) {
    case BoardKey::Left: --to.X; break;
    case BoardKey::Right: ++to.X; break;
    case BoardKey::Up: --to.Y; break;
    case BoardKey::Down: ++to.Y; break;
    case BoardKey::Home: to = {}; break;
    case BoardKey::Press: break;
    }
    const auto inside = [](int v) { return v >= BoardUnits::kLatticeMin && v <= BoardUnits::kLatticeMax; };
    if (to == cursor_ || !inside(to.X) || !inside(to.Y)) {
        // At the edge nothing changes; a screen reader hears the unchanged point again.
        form_.Announce(Speech::PointName(state_, cursor_));
        return;
    }
    cursor_ = to;
    DescribeBoard();
}

void Quiz::Picture1_PointActivated(LatticePoint point)
{
    if (form_.IsVisible(Control::Command11) || form_.IsVisible(Control::Command1)) {
        return;  // covered, or the question is done: as Space there, nothing
    }
    if (NearestLattice(point.X, point.Y) != point) return;  // no lattice point
    cursor_ = point;
    Picture1_KeyDown(BoardKey::Press);
}

void Quiz::Picture1_GotFocus()
{
    boardFocused_ = true;
    DescribeBoard();
}

void Quiz::Picture1_LostFocus()
{
    boardFocused_ = false;
    DescribeBoard();
}

bool Quiz::CursorShown() const { return boardFocused_ && !form_.IsVisible(Control::Command11); }

void Quiz::ShowAnswerGraph()
{
    DrawAnswerGraph(form_.Board(), state_.kind, state_.coefficient, state_.denominator);
    form_.SetVisible(Control::Command1, true);
    form_.SetCaption(Control::Label10, Texts::kDone);
    form_.SetAccessibleDescription(Control::Command1, Speech::Done());
    form_.SetFocus(Control::Command1);
}
