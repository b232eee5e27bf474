#include "Pictures.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <functional>

namespace Pictures {
namespace {

constexpr int kAnswerSize = 85;
const QRgb kFrame = qRgb(102, 102, 102);
const QRgb kBlackPixel = qRgb(0, 0, 0);
const QRgb kRedPixel = qRgb(255, 0, 0);

// A fixed per-pixel hash, so the dither is the same on every run and machine.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

QRgb PaleGround(int x, int y)
{
    static const QRgb pale[] = {qRgb(255, 222, 238), qRgb(222, 255, 222), qRgb(222, 255, 255),
                                qRgb(255, 255, 214), qRgb(255, 255, 255)};
    return pale[Hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 5];
}

// Distance from (u, v) to the graph, in 1x pixels, with u rightward and v upward
// from the crossing of the axes.
using Distance = std::function<double(double u, double v)>;

QImage AnswerFace(const Distance& distance, int scale)
{
    const int n = kAnswerSize * scale;
    QImage image(n, n, QImage::Format_RGB32);
    const double centre = kAnswerSize / 2.0;  // between pixels 42 and 43
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Pixel centre in 1x units.
            const double px = (x + 0.5) / scale;
            const double py = (y + 0.5) / scale;
            const int cx = x / scale;
            const int cy = y / scale;
            QRgb colour = PaleGround(x, y);
            if (cx == 42 || cx == 43 || cy == 42 || cy == 43) colour = kBlackPixel;
            if (distance(px - centre, centre - py) < 1.0) colour = kRedPixel;
            if (cx == 0 || cy == 0 || cx == kAnswerSize - 1 || cy == kAnswerSize - 1) colour = kFrame;
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

// A line through the origin with slope m.
Distance LineDistance(double m)
{
    return [m](double u, double v) { return std::abs(m * u - v) / std::sqrt(m * m + 1); };
}

// The hyperbola u v = a, both branches: distance to first order.
Distance HyperbolaDistance(double a)
{
    return [a](double u, double v) {
        const double g = std::hypot(u, v);
        return g == 0 ? 1e9 : std::abs(u * v - a) / g;
    };
}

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
    static const QString family =
        FontFamily(QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"), QStringLiteral("IPAPGothic"));
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// A red plate with a raised bevel `bevel` pixels wide.
void Plate(QImage& image, int bevel)
{
    const int w = image.width();
    const int h = image.height();
    image.fill(qRgb(220, 0, 0));
    QPainter p(&image);
    for (int i = 0; i < bevel; ++i) {
        p.setPen(QColor(255, 110, 110));
        p.drawLine(i, i, w - 1 - i, i);
        p.drawLine(i, i, i, h - 1 - i);
        p.setPen(QColor(130, 0, 0));
        p.drawLine(i + 1, h - 1 - i, w - 1 - i, h - 1 - i);
        p.drawLine(w - 1 - i, i + 1, w - 1 - i, h - 1 - i);
    }
}

QImage Banner(int width, int height, int bevel, const QString& text, int pixelSize, QColor ink,
              QColor shadow, int scale)
{
    QImage image(width * scale, height * scale, QImage::Format_RGB32);
    Plate(image, bevel * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QPainterPath path;
    path.addText(0, 0, Lettering(pixelSize * scale), text);
    const QRectF box = path.boundingRect();
    const QPointF offset = QPointF(image.width() / 2.0, image.height() / 2.0) - box.center();
    p.translate(offset);
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawPath(path.translated(scale, scale));
    p.setBrush(ink);
    p.drawPath(path);
    return image;
}

}  // namespace

QImage AnswerPicture(Answer answer, int scale)
{
    switch (answer) {
    case Answer::Rising: return AnswerFace(LineDistance(2), scale);
    case Answer::Falling: return AnswerFace(LineDistance(-2), scale);
    case Answer::HyperbolaOddQuadrants: return AnswerFace(HyperbolaDistance(260), scale);
    case Answer::HyperbolaEvenQuadrants: return AnswerFace(HyperbolaDistance(-260), scale);
    }
    return {};
}

QImage TitleBanner(int scale)
{
    return Banner(401, 65, 4, QStringLiteral("Ravelto"), 56, Qt::black, QColor(150, 0, 0), scale);
}

QImage CreditBanner(int scale)
{
    return Banner(277, 26, 2, QStringLiteral("比例・反比例のグラフ練習　© Ravelto"), 15, Qt::white,
                  QColor(120, 0, 0), scale);
}

QImage Icon(int size)
{
    // Drawn on a 32-pixel design grid, each design pixel size / 32 pixels square.
    const int k = size / 32;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    auto box = [&](int x, int y, int w, int h, QColor c) { p.fillRect(x * k, y * k, w * k, h * k, c); };
    box(1, 2, 30, 28, QColor(64, 64, 64));      // frame
    box(2, 3, 28, 26, QColor(192, 255, 192));   // light-green client area
    box(2, 3, 28, 5, QColor(0, 64, 192));       // title bar
    box(25, 4, 4, 3, QColor(230, 230, 230));    // close box
    box(4, 10, 24, 5, QColor(220, 0, 0));       // red banner
    box(6, 12, 20, 1, QColor(255, 200, 200));
    box(4, 17, 11, 3, QColor(255, 255, 128));   // coloured rows
    box(4, 21, 11, 3, QColor(255, 255, 0));
    box(4, 25, 11, 2, QColor(255, 0, 0));
    box(17, 17, 11, 10, QColor(255, 255, 128)); // a little board
    box(22, 17, 1, 10, QColor(0, 0, 0));
    box(17, 22, 11, 1, QColor(0, 0, 0));
    for (int i = 0; i < 5; ++i) box(18 + 2 * i, 26 - 2 * i, 2, 1, QColor(255, 0, 0));
    return image;
}

std::vector<Asset> All()
{
    std::vector<Asset> assets;
    const struct {
        Answer answer;
        const char* name;
    } answers[] = {{Answer::Rising, "answer-rising"},
                   {Answer::Falling, "answer-falling"},
                   {Answer::HyperbolaOddQuadrants, "answer-hyperbola-positive"},
                   {Answer::HyperbolaEvenQuadrants, "answer-hyperbola-negative"}};
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        for (const auto& a : answers) {
            assets.push_back({QString::fromLatin1(a.name) + suffix, AnswerPicture(a.answer, scale)});
        }
        assets.push_back({QStringLiteral("title") + suffix, TitleBanner(scale)});
        assets.push_back({QStringLiteral("credit") + suffix, CreditBanner(scale)});
        assets.push_back({QStringLiteral("icon") + suffix, Icon(32 * scale)});
    }
    // The web app's icons, at the sizes browsers want for installing it.
    for (int size : {192, 512}) {
        assets.push_back({QStringLiteral("icon-%1.png").arg(size), Icon(size)});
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
