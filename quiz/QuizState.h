#pragma once

#include <array>
#include <cstdint>

#include "../board/BoardUnits.h"

// The stages of a question, in the order it passes through them: the learner picks the
// graph's shape, then marks its points; when enough are marked the question is done.
enum class Stage : std::int16_t { ShapeChoice, Marking, Done };

// The whole state of the quiz. One instance, owned by the window, all zero at creation.
struct QuizState {
    // 1: y = c x, 2: y = x / d, 3: y = (c / d) x, 4: y = c / x; 0 before the first question.
    std::int16_t kind = 0;
    // Factor or numerator of the equation, |c| from 1 to 16; always whole.
    std::int32_t coefficient = 0;
    // 1 in kinds 1 and 4; never 0 once a question has been posed.
    std::int16_t denominator = 0;
    // Questions posed so far.
    std::int16_t questionNumber = 0;
    // marks[X + 8][Y + 8] is 1 where the lattice point (X, Y) is marked.
    std::array<std::array<std::int16_t, 21>, 21> marks{};
    // Slots 1 to 35: the proper fractions n/d in lowest terms, 2 <= d <= 8, 1 <= n <= 8.
    std::array<std::int16_t, 41> fractionNumerators{};
    std::array<std::int16_t, 41> fractionDenominators{};
    // The current question's stage; which controls the window shows follows from it.
    Stage stage = Stage::ShapeChoice;

    // The mark of the lattice point (X, Y), X and Y from kLatticeMin to kLatticeMax.
    std::int16_t& Mark(int X, int Y)
    {
        return marks[X - BoardUnits::kLatticeMin][Y - BoardUnits::kLatticeMin];
    }
    std::int16_t Mark(int X, int Y) const
    {
        return marks[X - BoardUnits::kLatticeMin][Y - BoardUnits::kLatticeMin];
    }
    // How many lattice points the question asks to mark: four of a hyperbola, three of a line.
    int MarksNeeded() const { return kind == 4 ? 4 : 3; }
};
