#pragma once

#include <string>
#include <string_view>

#include "../board/BoardUnits.h"
#include "QuizState.h"

// What a screen reader says of the question and the board (UTF-8).
namespace Speech {

// The whole equation as a learner reads it aloud: "ｙ＝マイナス 7分の5χ".
std::string SpokenEquation(const QuizState& state);

// The board in the learner's terms: covered during shape choice; while marking,
// the marked points in reading order (top row first, left to right) with the
// learner's y upward, and how many are still needed; when done, that the
// answer graph is drawn. With a `cursor` (the board has the focus) it begins
// with the cursor's point and whether it is marked.
std::string BoardDescription(Stage stage, const QuizState& state, const LatticePoint* cursor = nullptr);

// A lattice point (board units) as a screen reader names it: the learner's
// coordinates and whether it is marked, "(1, －2) 印あり", "(0, 0) 印なし".
std::string PointName(const QuizState& state, LatticePoint point);

// The learner's point (X, -Y) of the board point (X, Y), as the learner writes it: "(2, －4)".
std::string LearnersPoint(LatticePoint point);

// A text of the window as it is spoken: without its decorative "●".
std::string Unadorned(std::string_view shown);

// What a screen reader says with the first answer button while a question is
// new: its number, the whole equation, the instruction. "第2問。ｙ＝マイナス 2χ。グラフの形はどれ？"
std::string QuestionIntro(const QuizState& state);

// What the board says as it takes the focus: while the points are marked, the
// instruction and the marks, "座標を３つ指定せよ。印なし。あと3つ"; once the question
// is done, the marks and the answer graph, "印：(－1, 2)、(0, 0)。答えのグラフが描かれた".
std::string BoardEntry(const QuizState& state);

// The new state after a press at the cursor's point: the point, its mark, how
// many are still needed. "(1, －2) 印あり。あと2つ"
std::string PressResult(const QuizState& state, LatticePoint point);

// The question done: the answer graph drawn and the window's line.
// "答えのグラフが描かれた。OK!　次の問題だ！"
std::string Done();

}  // namespace Speech
