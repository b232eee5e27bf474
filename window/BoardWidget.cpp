#include "BoardWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "board/BoardPixels.h"
#include "quiz/Quiz.h"

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
}

void BoardWidget::Cls()
{
    board_.SetRatio(devicePixelRatioF());
    board_.Cls();
    update();
}

void BoardWidget::Line(float x1, float y1, float x2, float y2)
{
    board_.SetRatio(devicePixelRatioF());
    board_.Line(x1, y1, x2, y2);
    update();
}

void BoardWidget::Circle(float x, float y, float radius, Rgb color)
{
    board_.SetRatio(devicePixelRatioF());
    board_.Circle(x, y, radius, color);
    update();
}

void BoardWidget::Reset(int width, int height, Rgb color)
{
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(ToQColor(color));
}

void BoardWidget::Fill(Rgb color) { image_.fill(ToQColor(color)); }

void BoardWidget::FillRect(int x, int y, int width, int height, Rgb color)
{
    QPainter painter(&image_);
    painter.fillRect(QRect(x, y, width, height), ToQColor(color));
}

void BoardWidget::StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void BoardWidget::Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill)
{
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(pen), penWidth));
    painter.setBrush(ToQColor(fill));
    painter.drawEllipse(QPointF(cx, cy), rx, ry);
}

void BoardWidget::paintEvent(QPaintEvent*)
{
    board_.SetRatio(devicePixelRatioF());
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
    const BoardPixels::Point units = BoardPixels::ToUnits({event->position().x(), event->position().y()});
    mouseDown_(button, shift, static_cast<float>(units.x), static_cast<float>(units.y));
}
