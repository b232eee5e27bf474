#pragma once

class BoardCanvas;

// Clears the board and draws the empty grid: 34 thin lines, the thick axes and
// the lines at +-5. Leaves the drawing colour black and the pen width 1.
void DrawGrid(BoardCanvas& board);

// The red disc one grid step across that marks the lattice point (X, Y).
void DrawMarkDisc(BoardCanvas& board, int X, int Y);
