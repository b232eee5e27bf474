#include "EmbeddedPictures.h"

namespace {

QString Path(const QString& name, bool twice)
{
    return QStringLiteral(":/pictures/") + name + (twice ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}

}  // namespace

QPixmap EmbeddedPictures::Pixmap(const QString& name, qreal devicePixelRatio)
{
    const bool twice = devicePixelRatio > 1.0;
    QPixmap pixmap(Path(name, twice));
    pixmap.setDevicePixelRatio(twice ? 2.0 : 1.0);
    return pixmap;
}

QIcon EmbeddedPictures::Icon(const QString& name)
{
    QIcon icon;
    icon.addFile(Path(name, false));
    icon.addFile(Path(name, true));
    return icon;
}
