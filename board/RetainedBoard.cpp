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
    for (const Op& op : ops_) Render(op);
    return true;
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
    Render(ops_.back());
}

void RetainedBoard::Circle(float x, float y, float radius, Rgb color)
{
    if (ratio_ == 0) SetRatio(1.0);
    ops_.push_back(CircleOp{x, y, radius, drawWidth_, color});
    Render(ops_.back());
}

void RetainedBoard::Render(const Op& op)
{
    if (const auto* line = std::get_if<LineOp>(&op)) {
        RenderLine(*line);
    } else {
        RenderCircle(std::get<CircleOp>(op));
    }
}

void RetainedBoard::RenderLine(const LineOp& line)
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
        const auto dev = [this](int logical) { return DeviceSide(logical, ratio_); };
        const int thick = dev(first + line.width) - dev(first);
        if (upright) {
            raster_.FillRect(dev(first), dev(start), thick, dev(end) - dev(start), line.color);
        } else {
            raster_.FillRect(dev(start), dev(first), dev(end) - dev(start), thick, line.color);
        }
        return;
    }
    const auto da = BoardPixels::ToPixels({line.x1, line.y1}, ratio_);
    const auto db = BoardPixels::ToPixels({line.x2, line.y2}, ratio_);
    raster_.StrokeLine(da.x, da.y, db.x, db.y, line.width * ratio_, line.color);
}

void RetainedBoard::RenderCircle(const CircleOp& circle)
{
    const auto centre = BoardPixels::ToPixels({circle.x, circle.y}, ratio_);
    raster_.Ellipse(centre.x, centre.y, BoardPixels::ScaleX(ratio_) * circle.radius,
                    BoardPixels::ScaleY(ratio_) * circle.radius, circle.width * ratio_, circle.color, kRed);
}
