#include "RetainedBoard.h"

#include <algorithm>
#include <cmath>

#include "BoardPixels.h"
#include "BoardUnits.h"

namespace {

// The first of the whole logical pixels covered by a stroke `width` pixels
// wide centred on `centre`; a thin line covers the one pixel that holds its centre.
int FirstCoveredPixel(double centre, int width)
{
    return static_cast<int>(std::floor(centre - width / 2.0 + 0.5));
}

// Whether the box from (x1, y1) to (x2, y2), either way round, widened by
// `margin` all round, lies wholly outside the first `width` x `height` pixels.
// (One function, not one for each kind of drawing: it is the module's bytes.)
[[gnu::noinline]] bool Outside(double x1, double y1, double x2, double y2, double margin, int width,
                               int height)
{
    return std::max(x1, x2) + margin <= 0 || std::max(y1, y2) + margin <= 0 ||
           std::min(x1, x2) - margin >= width || std::min(y1, y2) - margin >= height;
}

// Another raster, its drawing moved by (dx, dy) device pixels, and left out
// wherever it lies wholly outside that raster's first `width` x `height` pixels
// (a stroke's softened edge counted in), so that a small raster showing a
// part of the board is asked to draw that part alone.
class ShiftedRaster final : public BoardRaster {
public:
    ShiftedRaster(BoardRaster& raster, int dx, int dy, int width, int height)
        : raster_(raster), dx_(dx), dy_(dy), width_(width), height_(height)
    {
    }

    void Reset(int width, int height, Rgb color) override { raster_.Reset(width, height, color); }
    void Fill(Rgb color) override { raster_.Fill(color); }
    void FillRect(int x, int y, int width, int height, Rgb color) override
    {
        x += dx_;
        y += dy_;
        if (!Outside(x, y, x + width, y + height, 0, width_, height_))
            raster_.FillRect(x, y, width, height, color);
    }
    void StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color) override
    {
        x1 += dx_;
        y1 += dy_;
        x2 += dx_;
        y2 += dy_;
        if (!Outside(x1, y1, x2, y2, width / 2 + 1, width_, height_))
            raster_.StrokeLine(x1, y1, x2, y2, width, color);
    }
    void Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill) override
    {
        cx += dx_;
        cy += dy_;
        if (!Outside(cx - rx, cy - ry, cx + rx, cy + ry, penWidth / 2 + 1, width_, height_)) {
            raster_.Ellipse(cx, cy, rx, ry, penWidth, pen, fill);
        }
    }

private:
    BoardRaster& raster_;
    int dx_;
    int dy_;
    int width_;
    int height_;
};

}  // namespace

int RetainedBoard::DeviceSide(int logical, double ratio)
{
    return static_cast<int>(std::lround(logical * ratio));
}

bool RetainedBoard::SetRatio(double ratio)
{
    if (ratio == ratio_) return false;
    ratio_ = ratio;
    raster_.Reset(DeviceSide(BoardUnits::kPixelWidth, ratio), DeviceSide(BoardUnits::kPixelHeight, ratio),
                  kLightYellow);
    for (const Op& op : ops_) Render(op, raster_, ratio_);
    return true;
}

void RetainedBoard::PaintOn(BoardRaster& raster, double ratio, int dx, int dy, int width, int height) const
{
    ShiftedRaster shifted(raster, dx, dy, width, height);
    shifted.FillRect(0, 0, DeviceSide(BoardUnits::kPixelWidth, ratio),
                     DeviceSide(BoardUnits::kPixelHeight, ratio), kLightYellow);
    for (const Op& op : ops_) Render(op, shifted, ratio);
}

void RetainedBoard::Cls()
{
    ops_.clear();
    if (ratio_ == 0) SetRatio(1.0);
    raster_.Fill(kLightYellow);
}

void RetainedBoard::Line(float x1, float y1, float x2, float y2)
{
    if (ratio_ == 0) SetRatio(1.0);
    ops_.push_back(LineOp{x1, y1, x2, y2, drawWidth_, foreColor_});
    Render(ops_.back(), raster_, ratio_);
}

void RetainedBoard::Circle(float x, float y, float radius, Rgb color)
{
    if (ratio_ == 0) SetRatio(1.0);
    ops_.push_back(CircleOp{x, y, radius, drawWidth_, color});
    Render(ops_.back(), raster_, ratio_);
}

void RetainedBoard::Render(const Op& op, BoardRaster& raster, double ratio)
{
    if (const auto* line = std::get_if<LineOp>(&op)) {
        RenderLine(*line, raster, ratio);
    } else {
        RenderCircle(std::get<CircleOp>(op), raster, ratio);
    }
}

void RetainedBoard::RenderLine(const LineOp& line, BoardRaster& raster, double ratio)
{
    const auto a = BoardPixels::ToPixels({line.x1, line.y1});
    const auto b = BoardPixels::ToPixels({line.x2, line.y2});
    if (line.x1 == line.x2 || line.y1 == line.y2) {
        // Level and upright lines are placed on whole logical pixels, the same at
        // every scale, and cover whole device pixels: they stay one solid pixel
        // (of the screen's scale) wide. Their ends reach as far as the pen is wide.
        const bool upright = line.x1 == line.x2;
        const double across = upright ? a.x : a.y;
        const double from = upright ? std::min(a.y, b.y) : std::min(a.x, b.x);
        const double to = upright ? std::max(a.y, b.y) : std::max(a.x, b.x);
        const int first = FirstCoveredPixel(across, line.width);
        const int start = FirstCoveredPixel(from, line.width);
        const int end = FirstCoveredPixel(to, line.width) + line.width;
        const auto dev = [ratio](int logical) { return DeviceSide(logical, ratio); };
        const int thick = dev(first + line.width) - dev(first);
        if (upright) {
            raster.FillRect(dev(first), dev(start), thick, dev(end) - dev(start), line.color);
        } else {
            raster.FillRect(dev(start), dev(first), dev(end) - dev(start), thick, line.color);
        }
        return;
    }
    const auto da = BoardPixels::ToPixels({line.x1, line.y1}, ratio);
    const auto db = BoardPixels::ToPixels({line.x2, line.y2}, ratio);
    raster.StrokeLine(da.x, da.y, db.x, db.y, line.width * ratio, line.color);
}

void RetainedBoard::RenderCircle(const CircleOp& circle, BoardRaster& raster, double ratio)
{
    const auto centre = BoardPixels::ToPixels({circle.x, circle.y}, ratio);
    raster.Ellipse(centre.x, centre.y, BoardPixels::ScaleX(ratio) * circle.radius,
                   BoardPixels::ScaleY(ratio) * circle.radius, circle.width * ratio, circle.color, kRed);
}
