/*
 * Carries out the board's raster operations on a single RGB32 QImage, which has no alpha. Each
 * drawing call opens a painter of its own, so lines and ellipses are antialiased over what is
 * already drawn and nothing is held from one call to the next.
 */
#include "ImageRaster.h"

#include <QPainter>

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

void ImageRaster::Reset(int width, int height, Rgb color)
{
    // The old image goes, with its size and everything drawn on it.
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(ToQColor(color));
}

void ImageRaster::Fill(Rgb color) { image_.fill(ToQColor(color)); }

void ImageRaster::FillRect(int x, int y, int width, int height, Rgb color)
{
    QPainter painter(&image_);
    painter.fillRect(QRect(x, y, width, height), ToQColor(color));
}

void ImageRaster::StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    // Round caps carry the line half its width past each end point.
    painter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void ImageRaster::Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(pen), penWidth));
    painter.setBrush(ToQColor(fill));
    painter.drawEllipse(QPointF(cx, cy), rx, ry);
}
