#pragma once

#include <string>

#include "../board/BoardUnits.h"
#include "QuizState.h"

// What a screen reader says of the question and the board (UTF-8).
namespace Speech {

// The stage of the question, as the window shows it.
enum class Stage { ShapeChoice, Marking, Done };

// The whole equation as a learner reads it aloud: "ｙ＝マイナス 7分の5χ".
std::string SpokenEquation(const QuizState& state);

// The board in the learner's terms: covered during shape choice; while marking,
// the marked points in reading order (top row first, left to right) with the
// learner's y upward, and how many are still needed; when done, that the
// answer graph is drawn. With a `cursor` (the board has the focus) it begins
// with the cursor's point and whether it is marked.
std::string BoardDescription(Stage stage, const QuizState& state, const LatticePoint* cursor = nullptr);

}  // namespace Speech
