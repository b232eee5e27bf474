/*
 * Converts between board units and the widget's pixels by delegating to BoardPixels. The
 * units-to-pixels transform is a pure scale plus a shift to where unit origin lands, so a painter
 * can draw in units directly.
 */
#include "BoardTransform.h"

#include "board/BoardPixels.h"

QTransform BoardTransform::UnitsToPixels(qreal devicePixelRatio)
{
    const BoardPixels::Point origin = BoardPixels::ToPixels({0, 0}, devicePixelRatio);
    return QTransform(BoardPixels::ScaleX(devicePixelRatio), 0, 0, BoardPixels::ScaleY(devicePixelRatio),
                      origin.x, origin.y);
}

QPointF BoardTransform::PixelsToUnits(QPointF pixels)
{
    const BoardPixels::Point units = BoardPixels::ToUnits({pixels.x(), pixels.y()});
    return {units.x, units.y};
}
