#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

#include "board/BoardCanvas.h"
#include "board/BoardRaster.h"
#include "board/RetainedBoard.h"
#include "quiz/Quiz.h"

// The board: a square that keeps what is drawn on it until Cls. Every drawing
// operation goes at once into an image at the screen's device resolution;
// painting only copies that image. The image is drawn anew, crisp, when the
// device pixel ratio changes. While it has the focus and the keyboard is in use,
// a ring over the image shows the keyboard's lattice cursor.
class BoardWidget final : public QWidget, public BoardCanvas, private BoardRaster {
public:
    // Called on every press of a mouse button with the button, the shift state and x, y in board units.
    using MouseDownHandler = std::function<void(int button, int shift, float x, float y)>;

    // Called on the board's keys (the board's key table says which).
    using KeyDownHandler = std::function<void(BoardKey key)>;
    // Called on the learner's every key press (true) and pointer press (false), anywhere.
    using InputHandler = std::function<void(bool fromKeyboard)>;
    // Called when the board takes (true) or loses (false) the keyboard focus.
    using FocusHandler = std::function<void(bool focused)>;
    // The lattice point to ring, when the ring is to show.
    using CursorSource = std::function<std::optional<LatticePoint>()>;

    explicit BoardWidget(QWidget* parent = nullptr);

    void SetMouseDownHandler(MouseDownHandler handler) { mouseDown_ = std::move(handler); }
    void SetKeyDownHandler(KeyDownHandler handler) { keyDown_ = std::move(handler); }
    void SetFocusHandler(FocusHandler handler) { focusChanged_ = std::move(handler); }
    void SetInputHandler(InputHandler handler) { input_ = std::move(handler); }
    void SetCursorSource(CursorSource source) { cursor_ = std::move(source); }
    // Drops every handler and the cursor's source: the board calls out no more.
    void Detach();
    // Where the cursor's ring is painted over the board; none while it is not.
    std::optional<LatticePoint> RingAt() const;

    void Cls() override;
    void Line(float x1, float y1, float x2, float y2) override;
    void Circle(float x, float y, float radius, Rgb color) override;
    void SetDrawWidth(int pixels) override { board_.SetDrawWidth(pixels); }
    void SetForeColor(Rgb color) override { board_.SetForeColor(color); }

    int DrawWidth() const { return board_.DrawWidth(); }
    Rgb ForeColor() const { return board_.ForeColor(); }
    // The retained picture, one pixel per device pixel.
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tells whether the learner's last input anywhere was a key or a pointer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Reset(int width, int height, Rgb color) override;
    void Fill(Rgb color) override;
    void FillRect(int x, int y, int width, int height, Rgb color) override;
    void StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color) override;
    void Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill) override;

    QImage image_;
    RetainedBoard board_{*this};
    MouseDownHandler mouseDown_;
    KeyDownHandler keyDown_;
    FocusHandler focusChanged_;
    InputHandler input_;
    CursorSource cursor_;
};
