// Writes the program's pictures into the folder given (normally assets/), or,
// with --raw, turns one of them into the uncompressed form the program embeds.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstring>

#include "Pictures.h"

namespace {

// The embedded form: width and height as 32-bit little-endian words, then the
// rows of 32-bit premultiplied ARGB pixels, so the program shows a picture
// without decoding it.
int WriteRaw(const char* from, const char* to)
{
    const QImage image =
        QImage(QString::fromLocal8Bit(from)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", from);
        return 1;
    }
    QByteArray bytes;
    for (quint32 v : {static_cast<quint32>(image.width()), static_cast<quint32>(image.height())}) {
        for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((v >> shift) & 0xFF));
    }
    for (int y = 0; y < image.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4);
    }
    QFile file(QString::fromLocal8Bit(to));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", to);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--raw") == 0) return WriteRaw(argv[2], argv[3]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: assetgen <folder> | assetgen --raw <picture.png> <picture.argb>\n", stderr);
        return 2;
    }
    for (const auto& asset : Pictures::All()) {
        QFile file(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + asset.fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(asset.data) < 0) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
