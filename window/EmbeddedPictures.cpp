/*
 * Loads the pictures built into the program's resources. Each is a raw file holding a width word,
 * a height word and premultiplied ARGB rows, at 1x or at 2x. Pixmap loads one drawing on each
 * call. Icon hands the name to an icon engine, which loads each scale when it is first asked for
 * and then keeps it.
 */
#include "EmbeddedPictures.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <cstdint>
#include <cstring>

namespace {

QString Path(const QString& name, bool twice)
{
    return QStringLiteral(":/pictures/") + name +
           (twice ? QStringLiteral("@2x.argb") : QStringLiteral(".argb"));
}

quint32 Word(const uchar* p)
{
    // The word is read little-endian, one byte at a time, so the header reads the same whatever
    // the host's byte order or the data's alignment.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// A picture kept as its width, its height and its premultiplied ARGB rows.
QPixmap Load(const QString& name, bool twice)
{
    const QResource resource(Path(name, twice));
    const uchar* data = resource.data();
    const qint64 size = resource.size();
    // A compressed resource's bytes are not in this layout, so it is refused, as is one shorter
    // than the 8-byte header; every refusal gives a null pixmap.
    if (!data || size < 8 || resource.compressionAlgorithm() != QResource::NoCompression) {
        return QPixmap();
    }
    const quint32 width = Word(data);
    const quint32 height = Word(data + 4);
    // The data must be exactly the header plus 4 bytes a pixel: a 16×16 picture needs a size of 8
    // + 1024 = 1032. The 4096 limit keeps width * 4 within an int.
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        static_cast<qint64>(width) * height * 4 != size - 8) {
        return QPixmap();
    }
    const uchar* pixels = data + 8;
    QImage image;
    if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(quint32) == 0) {
        // The pixels are read where they lie, without a copy.
        image = QImage(pixels, int(width), int(height), int(width) * 4, QImage::Format_ARGB32_Premultiplied);
    } else {  // not word-aligned in the program's image: read it through a copy
        image = QImage(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        // The rows of an ARGB32 image are width * 4 bytes each, so the size - 8 bytes fill them
        // exactly.
        std::memcpy(image.bits(), pixels, size - 8);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // At a ratio of 2, a 64-pixel drawing lays out as 32.
    pixmap.setDevicePixelRatio(twice ? 2.0 : 1.0);
    return pixmap;
}

// An icon that loads its 1x or 2x drawing only when a screen of that scale asks for it.
class EmbeddedIconEngine final : public QIconEngine {
public:
    explicit EmbeddedIconEngine(QString name) : name_(std::move(name)) {}

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        Q_UNUSED(size);
        Q_UNUSED(mode);
        Q_UNUSED(state);
        // Any scale above 1 takes the 2x drawing: 1.25 and 3.0 alike.
        const bool twice = scale > 1.0;
        QPixmap& cached = twice ? twice_ : once_;
        // A failed load stays null, so the next request tries to load it again.
        if (cached.isNull()) cached = Load(name_, twice);
        return cached;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The painter's device chooses the scale; with no device, the 1x drawing is used.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // A 32×32 drawing asked for at 24×24 reports 24×24.
        const QSize natural = scaledPixmap(size, QIcon::Normal, QIcon::Off, 1.0).size();
        return natural.boundedTo(size);
    }
    QIconEngine* clone() const override { return new EmbeddedIconEngine(*this); }
    QString key() const override { return QStringLiteral("EmbeddedIconEngine"); }

private:
    QString name_;
    QPixmap once_;
    QPixmap twice_;
};

}  // namespace

QPixmap EmbeddedPictures::Pixmap(const QString& name, qreal devicePixelRatio)
{
    // The same rule as the icon: any ratio above 1 takes the 2x drawing. Nothing is kept between
    // calls.
    return Load(name, devicePixelRatio > 1.0);
}

QIcon EmbeddedPictures::Icon(const QString& name) { return QIcon(new EmbeddedIconEngine(name)); }
