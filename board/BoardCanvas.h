#pragma once

#include "Rgb.h"

// The drawing operations the board offers, all in board units. What is drawn
// stays until the next Cls. The window implements it on the real board; tests
// implement it with a recorder.
class BoardCanvas {
public:
    virtual ~BoardCanvas() = default;

    // Paints the whole board in its background colour.
    virtual void Cls() = 0;
    // A segment in the current drawing colour and pen width, clipped at the board's edges.
    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    // A circle outlined in `color` at the current pen width and filled solid red.
    virtual void Circle(float x, float y, float radius, Rgb color) = 0;
    // Pen width in whole pixels for every later Line and Circle.
    virtual void SetDrawWidth(int pixels) = 0;
    // Drawing colour for every later Line.
    virtual void SetForeColor(Rgb color) = 0;
};
