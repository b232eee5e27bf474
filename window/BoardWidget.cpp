#include "BoardWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "BoardTransform.h"
#include "board/BoardUnits.h"
#include "quiz/Quiz.h"

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// The first of the whole logical pixels covered by a stroke `width` pixels
// wide centred on `centre`; a thin line covers the one pixel that holds its centre.
int FirstCoveredPixel(qreal centre, int width)
{
    return static_cast<int>(std::floor(centre - width / 2.0 + 0.5));
}

}  // namespace

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

bool BoardWidget::EnsureResolution()
{
    const qreal ratio = devicePixelRatioF();
    if (ratio == ratio_ && !image_.isNull()) {
        return false;
    }
    ratio_ = ratio;
    const auto w = static_cast<int>(std::lround(BoardUnits::kPixelWidth * ratio));
    const auto h = static_cast<int>(std::lround(BoardUnits::kPixelHeight * ratio));
    image_ = QImage(w, h, QImage::Format_RGB32);
    image_.fill(ToQColor(kLightYellow));
    for (const Op& op : ops_) {
        Render(op);
    }
    return true;
}

void BoardWidget::Cls()
{
    ops_.clear();
    if (!EnsureResolution()) {
        image_.fill(ToQColor(kLightYellow));
    }
    update();
}

void BoardWidget::Line(float x1, float y1, float x2, float y2)
{
    EnsureResolution();
    ops_.push_back(LineOp{x1, y1, x2, y2, drawWidth_, foreColor_});
    Render(ops_.back());
    update();
}

void BoardWidget::Circle(float x, float y, float radius, Rgb color)
{
    EnsureResolution();
    ops_.push_back(CircleOp{x, y, radius, drawWidth_, color});
    Render(ops_.back());
    update();
}

void BoardWidget::Render(const Op& op)
{
    if (const auto* line = std::get_if<LineOp>(&op)) {
        RenderLine(*line);
    } else {
        RenderCircle(std::get<CircleOp>(op));
    }
}

void BoardWidget::RenderLine(const LineOp& line)
{
    QPainter painter(&image_);
    if (line.x1 == line.x2 || line.y1 == line.y2) {
        // Level and upright lines are placed on whole logical pixels, the same at
        // every scale, and cover whole device pixels: they stay one solid pixel
        // (of the screen's scale) wide. Their ends reach as far as the pen is wide.
        const QTransform toPixels = BoardTransform::UnitsToPixels();
        const QPointF a = toPixels.map(QPointF(line.x1, line.y1));
        const QPointF b = toPixels.map(QPointF(line.x2, line.y2));
        const bool upright = line.x1 == line.x2;
        const qreal across = upright ? a.x() : a.y();
        const qreal from = upright ? std::min(a.y(), b.y()) : std::min(a.x(), b.x());
        const qreal to = upright ? std::max(a.y(), b.y()) : std::max(a.x(), b.x());
        const int first = FirstCoveredPixel(across, line.width);
        const int start = FirstCoveredPixel(from, line.width);
        const int end = FirstCoveredPixel(to, line.width) + line.width;
        const auto dev = [this](int logical) { return static_cast<int>(std::lround(logical * ratio_)); };
        const int thick = dev(first + line.width) - dev(first);
        const QRect rect = upright ? QRect(dev(first), dev(start), thick, dev(end) - dev(start))
                                   : QRect(dev(start), dev(first), dev(end) - dev(start), thick);
        painter.fillRect(rect, ToQColor(line.color));
        return;
    }
    const QTransform toDevice = BoardTransform::UnitsToPixels(ratio_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(line.color), line.width * ratio_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(toDevice.map(QPointF(line.x1, line.y1)), toDevice.map(QPointF(line.x2, line.y2)));
}

void BoardWidget::RenderCircle(const CircleOp& circle)
{
    const QTransform toDevice = BoardTransform::UnitsToPixels(ratio_);
    const QPointF centre = toDevice.map(QPointF(circle.x, circle.y));
    const qreal rx = toDevice.m11() * circle.radius;
    const qreal ry = toDevice.m22() * circle.radius;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(circle.color), circle.width * ratio_));
    painter.setBrush(ToQColor(kRed));
    painter.drawEllipse(centre, rx, ry);
}

void BoardWidget::paintEvent(QPaintEvent*)
{
    EnsureResolution();
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, width(), height()), image_, QRectF(image_.rect()));
}

void BoardWidget::mousePressEvent(QMouseEvent* event)
{
    // While one button is held, the toolkit sends every press to the widget that
    // took the first. Only a press over the board itself, uncovered, is a MouseDown.
    const QPoint at = event->position().toPoint();
    if (!mouseDown_ || !rect().contains(at) || window()->childAt(mapTo(window(), at)) != this) {
        return;
    }
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = kLeftButton; break;
    case Qt::RightButton: button = kRightButton; break;
    case Qt::MiddleButton: button = kMiddleButton; break;
    default: button = 0; break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                      (mods & Qt::AltModifier ? 4 : 0);
    const QPointF units = BoardTransform::PixelsToUnits(event->position());
    mouseDown_(button, shift, static_cast<float>(units.x()), static_cast<float>(units.y()));
}
