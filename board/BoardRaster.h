#pragma once

#include "Rgb.h"

// A surface of device pixels that the board's kept drawing is painted on.
// Each front end implements it on its own image: the window on a QImage, the
// web page on a canvas. Coordinates are device pixels from the board's top left.
class BoardRaster {
public:
    virtual ~BoardRaster() = default;

    // Makes the surface `width` x `height` device pixels, all in `color`.
    virtual void Reset(int width, int height, Rgb color) = 0;
    // Paints the whole surface in `color`.
    virtual void Fill(Rgb color) = 0;
    // Paints whole device pixels, with no smoothing.
    virtual void FillRect(int x, int y, int width, int height, Rgb color) = 0;
    // A smoothed stroke `width` device pixels wide with round ends.
    virtual void StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color) = 0;
    // A smoothed ellipse outlined `penWidth` device pixels wide and filled.
    virtual void Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill) = 0;
};
