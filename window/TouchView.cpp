/*
 * Shows a magnified square of the board over the window. Show paints the view into a raster at
 * device-pixel ratio, keeps the label and its band height, and places the widget. paintEvent
 * scales that raster to the widget and draws the label band over it.
 */
#include "TouchView.h"

#include <QPainter>
#include <cmath>

TouchView::TouchView(QWidget* window) : QWidget(window)
{
    // Mouse events go through to the widgets beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void TouchView::Show(const BoardTouch::View& view, const RetainedBoard& board, QPoint boardAt)
{
    BoardTouch::Paint(view, board, raster_, devicePixelRatioF());
    label_ = QString::fromStdString(view.label);
    labelHeight_ = static_cast<int>(std::lround(view.labelHeight));
    const int side = static_cast<int>(std::lround(view.side));
    // The view's offsets are relative to the board, so boardAt turns them into window coordinates;
    // for example, boardAt (10,20) with left 5.4 gives x 15.
    setGeometry(boardAt.x() + static_cast<int>(std::lround(view.left)),
                boardAt.y() + static_cast<int>(std::lround(view.top)), side, side);
    raise();
    show();
    update();
}

void TouchView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, width(), height()), raster_.Image(), QRectF(raster_.Image().rect()));
    // The label's band along the top, inside the frame.
    const QRect band(2, 2, width() - 4, labelHeight_);
    painter.fillRect(band, Qt::white);
    painter.setPen(QColor(102, 102, 102));
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    QFont font = painter.font();
    // With a 20 px band the text is 15 px; the floor of 1 keeps a band of 0 or 1 from giving size
    // 0.
    font.setPixelSize(std::max(1, labelHeight_ * 3 / 4));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(band, Qt::AlignCenter, label_);
}
