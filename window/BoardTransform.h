#pragma once

#include <QPointF>
#include <QTransform>

// Board units <-> the board widget's logical pixels, in one place.
class BoardTransform {
public:
    // Units to pixels for a board drawn `devicePixelRatio` device pixels per logical pixel.
    static QTransform UnitsToPixels(qreal devicePixelRatio = 1.0);
    // A point in logical pixels of the widget to board units.
    static QPointF PixelsToUnits(QPointF pixels);
};
