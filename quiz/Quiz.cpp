#include "Quiz.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>

#include "../board/AnswerGraph.h"
#include "../board/BoardUnits.h"
#include "../board/Grid.h"
#include "FormControls.h"
#include "RandomSource.h"
#include "Speech.h"
#include "Texts.h"

namespace {

// The controls that belong to a stage: shown while the question is in it, hidden as it ends.
// The answer buttons cover the board while the shape is chosen, the red hint shows there only
// after a wrong pick, and "出題" shows once the question is done.
struct StageControl {
    Control control;
    Stage stage;
    bool shownAtStart;
};
constexpr std::array<StageControl, 6> kStageControls{{
    {Control::Command11, Stage::ShapeChoice, true},
    {Control::Command12, Stage::ShapeChoice, true},
    {Control::Command13, Stage::ShapeChoice, true},
    {Control::Command14, Stage::ShapeChoice, true},
    {Control::Label9, Stage::ShapeChoice, false},
    {Control::Command1, Stage::Done, true},
}};

// The slots of the equation display that change with the kind of question, and which of them
// each kind shows: a one-line term, or a fraction over the bar with "χ" after it in kind 3.
constexpr std::array<Control, 5> kEquationSlots{Control::Label5, Control::Label6, Control::Label7,
                                                Control::Label8, Control::Line1};
// clang-format off
constexpr std::array<std::array<bool, 5>, 4> kSlotsShown{{
    // Label5 Label6 Label7 Label8 Line1
    {true,  false, false, false, false},  // kind 1: 3χ
    {false, true,  true,  false, true},   // kind 2: χ over 4
    {false, true,  true,  true,  true},   // kind 3: 5 over 7, then χ
    {false, true,  true,  false, true},   // kind 4: 12 over χ
}};
// clang-format on

// What a pick of a line or of a hyperbola writes: the instruction when it is right, and the
// hint, shown when the question's graph is of the other family, that says why it is not.
struct FamilyTexts {
    std::string_view markPoints;
    std::string_view hint;
};
constexpr FamilyTexts kLineTexts{Texts::kMarkThree, Texts::kHintInverse};
constexpr FamilyTexts kHyperbolaTexts{Texts::kMarkFour, Texts::kHintDirect};

}  // namespace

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
    EndStage(Stage::Done);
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

    BeginStage(Stage::ShapeChoice);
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
        break;
    }
    }
    const auto& shown = kSlotsShown[static_cast<std::size_t>(state_.kind - 1)];
    for (std::size_t slot = 0; slot < kEquationSlots.size(); ++slot) {
        form_.SetVisible(kEquationSlots[slot], shown[slot]);
    }
    // The equation spoken whole: its pieces on screen read out of order.
    form_.SetAccessibleName(Control::Label2, Speech::SpokenEquation(state_));
    // Heard with the first answer button, where the focus is when a question is new.
    form_.SetAccessibleDescription(Control::Command11, Speech::QuestionIntro(state_));
    DescribeBoard();
}

void Quiz::DescribeBoard()
{
    std::string description =
        Speech::BoardDescription(state_.stage, state_, boardFocused_ ? &cursor_ : nullptr);
    if (description == boardDescription_) return;
    boardDescription_ = std::move(description);
    form_.SetAccessibleDescription(Control::Picture1, boardDescription_);
}

void Quiz::EndStage(Stage ending)
{
    for (const StageControl& c : kStageControls) {
        if (c.stage == ending) form_.SetVisible(c.control, false);
    }
}

void Quiz::BeginStage(Stage stage)
{
    state_.stage = stage;
    if (stage == Stage::ShapeChoice) hintShown_ = false;
    for (const StageControl& c : kStageControls) {
        if (c.stage == stage) form_.SetVisible(c.control, c.shownAtStart);
    }
}

bool Quiz::IsRightPick(Shape shown) const
{
    return shown == ShapeOf(state_.kind, state_.coefficient, state_.denominator);
}

void Quiz::AnswerButton_Click(Shape shown)
{
    if (state_.stage != Stage::ShapeChoice) return;  // hidden: a click no learner can make
    const FamilyTexts& texts = IsLine(shown) ? kLineTexts : kHyperbolaTexts;
    const bool right = IsRightPick(shown);
    if (right) {
        EndStage(Stage::ShapeChoice);
        BeginStage(Stage::Marking);
        form_.SetTabStop(Control::Picture1, true);
        form_.SetCaption(Control::Label10, texts.markPoints);
    }
    // A pick from the other family than the question's (kinds 1 to 3 are lines) shows the hint.
    if (IsLine(shown) != (state_.kind != 4)) {
        form_.SetVisible(Control::Label9, true);
        hintShown_ = true;
    }
    // The hint text is rewritten on every pick, even one that does not show it, and said as it shows:
    // a pick of the right family in the wrong direction, with no hint shown, says nothing.
    form_.SetCaption(Control::Label9, texts.hint);
    if (!right && hintShown_) form_.Announce(texts.hint);
    // The focus follows the question onto the uncovered board.
    if (right) form_.SetFocus(Control::Picture1);
    DescribeBoard();
}

void Quiz::Click(Control control)
{
    // "出題" shows only once the question is done: a click on it hidden is none.
    if (control == Control::Command1 && state_.stage == Stage::Done) Command1_Click();
}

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
    if (state_.stage == Stage::Done) return;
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
    if (state_.stage != Stage::Marking) {
        return;  // covered, or the question is done: as a click there, nothing
    }
    if (key == BoardKey::Press) {
        Picture1_MouseDown(kLeftButton, 0, static_cast<float>(cursor_.X), static_cast<float>(cursor_.Y));
        // The new state, or the same one again off the graph; when done, the focus on "出題" says so.
        if (state_.stage != Stage::Done) form_.Announce(Speech::PressResult(state_, cursor_));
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
    if (state_.stage != Stage::Marking) return;  // covered, or the question is done: as Space there, nothing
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

bool Quiz::CursorShown() const { return boardFocused_ && state_.stage != Stage::ShapeChoice; }

void Quiz::ShowAnswerGraph()
{
    DrawAnswerGraph(form_.Board(), state_.kind, state_.coefficient, state_.denominator);
    EndStage(Stage::Marking);
    BeginStage(Stage::Done);
    form_.SetCaption(Control::Label10, Texts::kDone);
    form_.SetAccessibleDescription(Control::Command1, Speech::Done());
    form_.SetFocus(Control::Command1);
}
