/*
 * Draws the empty grid and the mark discs through BoardCanvas calls alone, so every canvas
 * receives the same sequence of operations.
 */
#include "Grid.h"

#include "BoardCanvas.h"
#include "BoardUnits.h"

void DrawGrid(BoardCanvas& board)
{
    constexpr float lo = BoardUnits::kLatticeMin;
    constexpr float hi = BoardUnits::kLatticeMax;

    board.Cls();
    board.SetDrawWidth(1);
    // The thin lines take whatever colour is current; every caller leaves it black.
    for (int i = BoardUnits::kLatticeMin; i <= BoardUnits::kLatticeMax; ++i) {
        const auto f = static_cast<float>(i);
        board.Line(lo, f, hi, f);
        board.Line(f, lo, f, hi);
    }
    // From here on black is set explicitly, so the axes and the lines at ±5 are black whatever
    // colour the thin lines took.
    board.SetForeColor(kBlack);

    board.SetDrawWidth(4);
    board.Line(lo, 0, hi, 0);
    board.Line(0, lo, 0, hi);

    board.SetDrawWidth(2);
    board.Line(5, lo, 5, hi);
    board.Line(-5, lo, -5, hi);
    board.Line(lo, 5, hi, 5);
    board.Line(lo, -5, hi, -5);

    board.SetDrawWidth(1);
}

void DrawMarkDisc(BoardCanvas& board, int X, int Y)
{
    board.Circle(static_cast<float>(X), static_cast<float>(Y), 0.5f, kRed);
}
