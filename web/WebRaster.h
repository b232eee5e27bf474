#pragma once

#include "board/BoardRaster.h"

// A canvas of the page as a raster: every operation is handed to the page's
// script, which paints canvas `target` (0 the board, 1 the touch's magnified view).
class WebRaster final : public BoardRaster {
public:
    explicit WebRaster(int target) : target_(target) {}

    void Reset(int width, int height, Rgb color) override;
    void Fill(Rgb color) override;
    void FillRect(int x, int y, int width, int height, Rgb color) override;
    void StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color) override;
    void Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill) override;

private:
    int target_;
};
