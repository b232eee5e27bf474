#pragma once

#include <QImage>

#include "board/BoardRaster.h"

// A raster of device pixels on a QImage: the board's kept drawing and the
// touch's magnified view are painted on one each.
class ImageRaster final : public BoardRaster {
public:
    void Reset(int width, int height, Rgb color) override;
    void Fill(Rgb color) override;
    void FillRect(int x, int y, int width, int height, Rgb color) override;
    void StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color) override;
    void Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill) override;

    const QImage& Image() const { return image_; }

private:
    QImage image_;
};
