#include "AnswerGraph.h"

#include "BoardCanvas.h"

namespace {

// One branch of the hyperbola as short chords 0.05 wide; x is accumulated in
// double precision and every end point is rounded to single precision.
void DrawBranch(BoardCanvas& board, double a, double start, double stop)
{
    for (double x = start; x <= stop; x += 0.05) {
        const double x2 = x + 0.05;
        board.Line(static_cast<float>(x), static_cast<float>(-a / x), static_cast<float>(x2),
                   static_cast<float>(-a / x2));
    }
}

}  // namespace

void DrawAnswerGraph(BoardCanvas& board, std::int16_t kind, std::int32_t coefficient,
                     std::int16_t denominator)
{
    board.SetDrawWidth(3);
    board.SetForeColor(kRed);

    const double c = coefficient;
    const double d = denominator;
    // The lines run far past the board, which clips them.
    switch (kind) {
    case 1: board.Line(-50, static_cast<float>(50 * c), 50, static_cast<float>(-50 * c)); break;
    case 2: board.Line(-50, static_cast<float>(50 / d), 50, static_cast<float>(-50 / d)); break;
    case 3: board.Line(-50, static_cast<float>(50 * c / d), 50, static_cast<float>(-50 * c / d)); break;
    case 4:
        DrawBranch(board, c, -8.0, -0.1);
        DrawBranch(board, c, 0.05, 8.0);
        break;
    default: break;
    }

    board.SetForeColor(kBlack);
    board.SetDrawWidth(1);
}
