/*
 * Builds the phrases a screen reader speaks from a QuizState: the equation, the board's stage and
 * marks, a point's name, the question's intro and the closing line. Every point goes through
 * LearnersPoint, which negates the board's Y so that the learner's y grows upward.
 * BoardDescription and PressResult count the marks themselves from `marks` at the moment they are
 * called, so they must be called after the state has changed. Window texts pass through Unadorned
 * before they are spoken. Nothing is kept between calls.
 */
#include "Speech.h"

#include "Texts.h"

namespace Speech {

namespace {

constexpr std::string_view kLead = "ｙ＝";
constexpr std::string_view kNegative = "マイナス ";
constexpr std::string_view kOver = "分の";  // "d分のn" reads n over d
constexpr std::string_view kCovered = "答えのボタンで隠れている。先にグラフの形を選ぶ";
constexpr std::string_view kMarks = "印：";
constexpr std::string_view kNoMarks = "印なし";
constexpr std::string_view kNeeded = "あと";
constexpr std::string_view kNeededUnit = "つ";
constexpr std::string_view kGraphDrawn = "答えのグラフが描かれた";
constexpr std::string_view kCursor = "カーソル ";
constexpr std::string_view kCursorMarked = "、印あり";
constexpr std::string_view kPointMarked = " 印あり";
constexpr std::string_view kPointUnmarked = " 印なし";
constexpr std::string_view kDecoration = "●";
constexpr std::string_view kStop = "。";

using Texts::Magnitude;

// A coordinate as the board's texts write numbers: ASCII digits, the full-width minus.
std::string Coordinate(int value)
{
    // Negatives take the full-width minus the board's texts use, not ASCII '-': -3 gives "－3".
    return value < 0 ? std::string(Texts::kMinus) + std::to_string(-value) : std::to_string(value);
}

}  // namespace

std::string LearnersPoint(LatticePoint p)
{
    std::string out = "(";
    // Board rows grow downward, so Y is negated: the board point (2, 4) reads "(2, －4)".
    out.append(Coordinate(p.X)).append(", ").append(Coordinate(-p.Y)).append(")");
    return out;
}

std::string SpokenEquation(const QuizState& s)
{
    const std::string chi(Texts::kChi);
    std::string out(kLead);
    bool negative = false;
    std::string term;
    // The sign word is placed ahead of the magnitude. For kind 1 with coefficient -5 the result is
    // "ｙ＝マイナス 5χ". For kind 3 with -5 and 7 it is "ｙ＝マイナス 7分の5χ". In kind 2 the sign comes from
    // the denominator, and in kind 3 it comes from the coefficient only.
    switch (s.kind) {
    case 1:
        negative = s.coefficient < 0;
        term = Magnitude(s.coefficient) + chi;
        break;
    case 2:
        negative = s.denominator < 0;
        term = Magnitude(s.denominator) + std::string(kOver) + chi;
        break;
    case 3:
        negative = s.coefficient < 0;
        term = Magnitude(s.denominator) + std::string(kOver) + Magnitude(s.coefficient) + chi;
        break;
    case 4:
        negative = s.coefficient < 0;
        term = chi + std::string(kOver) + Magnitude(s.coefficient);
        break;
    // Kind 0, before the first question, yields the lead alone.
    default: return out;
    }
    if (negative) out += kNegative;
    return out + term;
}

std::string BoardDescription(Stage stage, const QuizState& s, const LatticePoint* cursor)
{
    // While the answer buttons cover the board, neither the cursor nor the marks are spoken.
    if (stage == Stage::ShapeChoice) return std::string(kCovered);

    std::string lead;
    if (cursor) {
        lead = std::string(kCursor) + LearnersPoint(*cursor);
        if (s.Mark(cursor->X, cursor->Y) == 1) lead += kCursorMarked;
        lead += "。";
    }

    std::string points;
    int count = 0;
    // Reading order: the top row first (board rows grow downward), left to right.
    for (int Y = BoardUnits::kLatticeMin; Y <= BoardUnits::kLatticeMax; ++Y) {
        for (int X = BoardUnits::kLatticeMin; X <= BoardUnits::kLatticeMax; ++X) {
            if (s.Mark(X, Y) != 1) continue;
            // The post-increment puts a separator before every point except the first.
            if (count++ > 0) points += "、";
            points += LearnersPoint({X, Y});
        }
    }
    std::string out = lead + (count == 0 ? std::string(kNoMarks) : std::string(kMarks) + points);
    if (stage == Stage::Done) return out + "。" + std::string(kGraphDrawn);
    // For example, kind 4 with one mark gives "あと3つ". In the Done stage, handled above, no count
    // is spoken.
    const int needed = s.MarksNeeded() - count;
    return out + "。" + std::string(kNeeded) + std::to_string(needed) + std::string(kNeededUnit);
}

std::string PointName(const QuizState& s, LatticePoint p)
{
    return LearnersPoint(p) + std::string(s.Mark(p.X, p.Y) == 1 ? kPointMarked : kPointUnmarked);
}

std::string Unadorned(std::string_view shown)
{
    std::string out;
    for (std::size_t at = 0; at < shown.size();) {
        // The whole multi-byte "●" is compared at once. Every other byte is copied one at a time,
        // so other UTF-8 characters pass through unchanged.
        if (shown.substr(at, kDecoration.size()) == kDecoration) {
            at += kDecoration.size();
        } else {
            out += shown[at++];
        }
    }
    return out;
}

std::string QuestionIntro(const QuizState& s)
{
    return std::string(Texts::kNumberPrefix) + std::to_string(s.questionNumber) +
           std::string(Texts::kNumberSuffix) + std::string(kStop) + SpokenEquation(s) + std::string(kStop) +
           Unadorned(Texts::kAskShape);
}

std::string BoardEntry(const QuizState& s)
{
    // Any stage other than Done is described as Marking, with the instruction matching
    // MarksNeeded. No cursor is passed.
    if (s.stage == Stage::Done) return BoardDescription(Stage::Done, s);
    return Unadorned(s.MarksNeeded() == 4 ? Texts::kMarkFour : Texts::kMarkThree) + std::string(kStop) +
           BoardDescription(Stage::Marking, s);
}

std::string PressResult(const QuizState& s, LatticePoint p)
{
    int count = 0;
    // Marks are counted over the whole array after the press, so the remaining count reflects the
    // toggle just made.
    for (const auto& column : s.marks) {
        for (std::int16_t mark : column) count += mark == 1 ? 1 : 0;
    }
    return PointName(s, p) + std::string(kStop) + std::string(kNeeded) +
           std::to_string(s.MarksNeeded() - count) + std::string(kNeededUnit);
}

std::string Done() { return std::string(kGraphDrawn) + std::string(kStop) + Unadorned(Texts::kDone); }

}  // namespace Speech
