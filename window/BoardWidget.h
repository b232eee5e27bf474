#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <variant>
#include <vector>

#include "board/BoardCanvas.h"

// The board: a square that keeps what is drawn on it until Cls. Every drawing
// operation goes at once into an image at the screen's device resolution;
// painting only copies that image. The operations since the last Cls are kept
// too, so the board is drawn anew, crisp, when the device pixel ratio changes.
class BoardWidget final : public QWidget, public BoardCanvas {
public:
    // Called on every press of a mouse button with the button, the shift state and x, y in board units.
    using MouseDownHandler = std::function<void(int button, int shift, float x, float y)>;

    explicit BoardWidget(QWidget* parent = nullptr);

    void SetMouseDownHandler(MouseDownHandler handler) { mouseDown_ = std::move(handler); }

    void Cls() override;
    void Line(float x1, float y1, float x2, float y2) override;
    void Circle(float x, float y, float radius, Rgb color) override;
    void SetDrawWidth(int pixels) override { drawWidth_ = pixels; }
    void SetForeColor(Rgb color) override { foreColor_ = color; }

    int DrawWidth() const { return drawWidth_; }
    Rgb ForeColor() const { return foreColor_; }
    // The retained picture, one pixel per device pixel.
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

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

    // Brings the image to the current device pixel ratio, replaying the kept
    // operations; true when it had to make the image anew.
    bool EnsureResolution();
    void Render(const Op& op);
    void RenderLine(const LineOp& line);
    void RenderCircle(const CircleOp& circle);

    std::vector<Op> ops_;
    QImage image_;
    qreal ratio_ = 0;
    int drawWidth_ = 1;
    Rgb foreColor_ = kBlack;
    MouseDownHandler mouseDown_;
};
