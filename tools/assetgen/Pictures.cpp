#include "Pictures.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <cstdint>

namespace Pictures {
namespace {

QString FontFamily(const QString& file, const QString& fallback)
{
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.isEmpty() ? fallback : families.first();
}

// The lettering face: IPA's proportional gothic, loaded from its file so that
// the pictures do not depend on the fonts a machine happens to prefer.
QFont Lettering(int pixelSize)
{
    static const QString family = FontFamily(
        QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"), QStringLiteral("IPAPGothic"));
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A banner: lettering with a shadow one pixel down and right, centred on a red
// plate with a raised bevel.
struct BannerStyle {
    int width;
    int height;
    int bevel;
    QString text;
    int pixelSize;
    QColor ink;
    QColor shadow;
};

const QColor kPlate(220, 0, 0);
const QColor kBevelLight(255, 110, 110);
const QColor kBevelDark(130, 0, 0);

BannerStyle Title() { return {401, 65, 4, QStringLiteral("Ravelto"), 56, Qt::black, QColor(150, 0, 0)}; }

BannerStyle Credit()
{
    return {
        277, 26, 2, QStringLiteral("比例・反比例のグラフ練習　© Ravelto"), 15, Qt::white, QColor(120, 0, 0)};
}

// The plate with a raised bevel `bevel` pixels wide: rings of one-pixel lines,
// light along the top and left, dark along the bottom and right.
void Plate(QImage& image, int bevel)
{
    const int w = image.width();
    const int h = image.height();
    image.fill(kPlate);
    QPainter p(&image);
    for (int i = 0; i < bevel; ++i) {
        p.setPen(kBevelLight);
        p.drawLine(i, i, w - 1 - i, i);
        p.drawLine(i, i, i, h - 1 - i);
        p.setPen(kBevelDark);
        p.drawLine(i + 1, h - 1 - i, w - 1 - i, h - 1 - i);
        p.drawLine(w - 1 - i, i + 1, w - 1 - i, h - 1 - i);
    }
}

// The lettering's outline at `scale`, and the shift that centres it on the banner.
QPainterPath LetteringPath(const BannerStyle& style, int scale, QPointF* centring)
{
    QPainterPath path;
    path.addText(0, 0, Lettering(style.pixelSize * scale), style.text);
    *centring = QPointF(style.width * scale / 2.0, style.height * scale / 2.0) - path.boundingRect().center();
    return path;
}

QImage Banner(const BannerStyle& style, int scale)
{
    QImage image(style.width * scale, style.height * scale, QImage::Format_RGB32);
    Plate(image, style.bevel * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPointF centring;
    const QPainterPath path = LetteringPath(style, scale, &centring);
    p.translate(centring);
    p.setPen(Qt::NoPen);
    p.setBrush(style.shadow);
    p.drawPath(path.translated(scale, scale));
    p.setBrush(style.ink);
    p.drawPath(path);
    return image;
}

QByteArray Number(double v)
{
    QByteArray text = QByteArray::number(v, 'f', 2);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

// The outline as SVG path data, in pixels at scale 1.
QByteArray PathData(const QPainterPath& path)
{
    QByteArray d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const auto point = [&d](const QPainterPath::Element& at) { d += Number(at.x) + ' ' + Number(at.y); };
        if (e.isMoveTo()) {
            d += 'M';
            point(e);
        } else if (e.isLineTo()) {
            d += 'L';
            point(e);
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            d += 'C';
            point(e);
            d += ' ';
            point(path.elementAt(i + 1));
            d += ' ';
            point(path.elementAt(i + 2));
            i += 2;
        }
    }
    return d;
}

QByteArray Colour(QColor c) { return c.name().toLatin1(); }

// The banner as vector shapes, for screens at any scale: the plate's edges on
// whole device pixels, the bevel as two mitred bands (as the rings of lines of
// the drawn banner make them), the lettering as its outline.
QByteArray BannerSvg(const BannerStyle& style)
{
    const QByteArray w = QByteArray::number(style.width);
    const QByteArray h = QByteArray::number(style.height);
    const QByteArray b = QByteArray::number(style.bevel);
    const QByteArray wb = QByteArray::number(style.width - style.bevel);
    const QByteArray hb = QByteArray::number(style.height - style.bevel);
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                     "\" viewBox=\"0 0 " + w + ' ' + h + "\">\n";
    svg += "<g shape-rendering=\"crispEdges\">\n";
    svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + Colour(kPlate) + "\"/>\n";
    svg += "<path fill=\"" + Colour(kBevelLight) + "\" d=\"M0 0H" + w + "L" + wb + ' ' + b + "H" + b + "V" +
           hb + "L0 " + h + "Z\"/>\n";
    svg += "<path fill=\"" + Colour(kBevelDark) + "\" d=\"M" + w + " 0V" + h + "H0L" + b + ' ' + hb + "H" +
           wb + "V" + b + "Z\"/>\n";
    QPointF centring;
    const QPainterPath lettering = LetteringPath(style, 1, &centring);
    svg += "</g>\n<defs><path id=\"lettering\" d=\"" + PathData(lettering.translated(centring)) +
           "\"/></defs>\n";
    svg += "<use href=\"#lettering\" x=\"1\" y=\"1\" fill=\"" + Colour(style.shadow) + "\"/>\n";
    svg += "<use href=\"#lettering\" fill=\"" + Colour(style.ink) + "\"/>\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace

QImage AnswerPicture(Shape shape, int scale)
{
    const int side = AnswerPicture::kSide * scale;
    const std::vector<std::uint32_t> pixels = AnswerPicture::Draw(shape, side);
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) row[x] = 0xFF000000u | pixels[static_cast<std::size_t>(y) * side + x];
    }
    return image;
}

QImage TitleBanner(int scale) { return Banner(Title(), scale); }

QImage CreditBanner(int scale) { return Banner(Credit(), scale); }

QByteArray TitleBannerSvg() { return BannerSvg(Title()); }

QByteArray CreditBannerSvg() { return BannerSvg(Credit()); }

QImage Icon(int size)
{
    // Drawn on a 32-pixel design grid, each design pixel size / 32 pixels square.
    const int k = size / 32;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    auto box = [&](int x, int y, int w, int h, QColor c) { p.fillRect(x * k, y * k, w * k, h * k, c); };
    box(1, 2, 30, 28, QColor(64, 64, 64));     // frame
    box(2, 3, 28, 26, QColor(192, 255, 192));  // light-green client area
    box(2, 3, 28, 5, QColor(0, 64, 192));      // title bar
    box(25, 4, 4, 3, QColor(230, 230, 230));   // close box
    box(4, 10, 24, 5, QColor(220, 0, 0));      // red banner
    box(6, 12, 20, 1, QColor(255, 200, 200));
    box(4, 17, 11, 3, QColor(255, 255, 128));  // coloured rows
    box(4, 21, 11, 3, QColor(255, 255, 0));
    box(4, 25, 11, 2, QColor(255, 0, 0));
    box(17, 17, 11, 10, QColor(255, 255, 128));  // a little board
    box(22, 17, 1, 10, QColor(0, 0, 0));
    box(17, 22, 11, 1, QColor(0, 0, 0));
    for (int i = 0; i < 5; ++i) box(18 + 2 * i, 26 - 2 * i, 2, 1, QColor(255, 0, 0));
    return image;
}

std::vector<Asset> All()
{
    std::vector<Asset> assets;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        for (Shape shape : kShapes) {
            const std::string_view name = AnswerPicture::Name(shape);
            assets.push_back({QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + suffix,
                              Encode(AnswerPicture(shape, scale))});
        }
        assets.push_back({QStringLiteral("title") + suffix, Encode(TitleBanner(scale))});
        assets.push_back({QStringLiteral("credit") + suffix, Encode(CreditBanner(scale))});
        assets.push_back({QStringLiteral("icon") + suffix, Encode(Icon(32 * scale))});
    }
    assets.push_back({QStringLiteral("title.svg"), TitleBannerSvg()});
    assets.push_back({QStringLiteral("credit.svg"), CreditBannerSvg()});
    // The web app's icons, at the sizes browsers want for installing it.
    for (int size : {192, 512}) {
        assets.push_back({QStringLiteral("icon-%1.png").arg(size), Encode(Icon(size))});
    }
    return assets;
}

QByteArray Encode(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);  // the strongest compression
    return bytes;
}

}  // namespace Pictures
