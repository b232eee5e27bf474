#pragma once

#include <variant>
#include <vector>

#include "BoardCanvas.h"
#include "BoardRaster.h"

// The board's drawing, kept: every operation goes at once onto a raster at the
// screen's device resolution and is kept until Cls, so the board can be painted
// anew, crisp, when the device pixel ratio changes.
class RetainedBoard final : public BoardCanvas {
public:
    explicit RetainedBoard(BoardRaster& raster) : raster_(raster) {}

    void Cls() override;
    void Line(float x1, float y1, float x2, float y2) override;
    void Circle(float x, float y, float radius, Rgb color) override;
    void SetDrawWidth(int pixels) override { drawWidth_ = pixels; }
    void SetForeColor(Rgb color) override { foreColor_ = color; }

    int DrawWidth() const { return drawWidth_; }
    Rgb ForeColor() const { return foreColor_; }

    // Brings the raster to `ratio` device pixels per logical pixel, painting the
    // kept operations anew; true when it had to.
    bool SetRatio(double ratio);
    double Ratio() const { return ratio_; }
    // The raster's side in device pixels at `ratio`.
    static int DeviceSide(int logical, double ratio);
    // Paints the kept drawing on another raster at `ratio` device pixels per
    // logical pixel, its top left at device pixel (dx, dy) of that raster: its
    // ground, then every kept operation, as the board's own raster has them,
    // each one that reaches into the raster's first `width` x `height` pixels.
    void PaintOn(BoardRaster& raster, double ratio, int dx, int dy, int width, int height) const;

private:
    struct LineOp {
        float x1, y1, x2, y2;
        int width;
        Rgb color;
    };
    struct CircleOp {
        float x, y, radius;
        int width;
        Rgb color;
    };
    using Op = std::variant<LineOp, CircleOp>;

    static void Render(const Op& op, BoardRaster& raster, double ratio);
    static void RenderLine(const LineOp& line, BoardRaster& raster, double ratio);
    static void RenderCircle(const CircleOp& circle, BoardRaster& raster, double ratio);

    BoardRaster& raster_;
    std::vector<Op> ops_;
    double ratio_ = 0;
    int drawWidth_ = 1;
    Rgb foreColor_ = kBlack;
};
