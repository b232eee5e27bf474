#pragma once

#include <cstdint>

class BoardCanvas;

// Draws the graph of the question in thick red over whatever is on the board:
// the line through the origin for kinds 1 to 3, both branches of y = -a/x for
// kind 4 (board y points down). Leaves the drawing colour black and the pen width 1.
void DrawAnswerGraph(BoardCanvas& board, std::int16_t kind, std::int32_t coefficient,
                     std::int16_t denominator);
