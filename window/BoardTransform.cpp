#include "BoardTransform.h"

#include "board/BoardUnits.h"

QTransform BoardTransform::UnitsToPixels(qreal devicePixelRatio)
{
    const qreal sx = BoardUnits::kPixelWidth * devicePixelRatio / BoardUnits::kScaleWidth;
    const qreal sy = BoardUnits::kPixelHeight * devicePixelRatio / BoardUnits::kScaleHeight;
    return QTransform::fromScale(sx, sy).translate(-BoardUnits::kScaleLeft, -BoardUnits::kScaleTop);
}

QPointF BoardTransform::PixelsToUnits(QPointF pixels)
{
    return UnitsToPixels().inverted().map(pixels);
}
