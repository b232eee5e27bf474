#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The pictures built into the program, each kept at 1x and 2x.
class EmbeddedPictures {
public:
    // The picture `name` for a screen of `devicePixelRatio`: the 2x drawing on high-DPI screens.
    static QPixmap Pixmap(const QString& name, qreal devicePixelRatio);
    // The picture `name` as an icon that takes the drawing for the scale of the screen it is shown on.
    static QIcon Icon(const QString& name);
};
