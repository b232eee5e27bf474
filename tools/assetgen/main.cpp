// Writes the program's pictures into the folder given (normally assets/).
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "Pictures.h"

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: assetgen <folder>\n", stderr);
        return 2;
    }
    for (const auto& asset : Pictures::All()) {
        QFile file(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + asset.fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(Pictures::Encode(asset.image)) < 0) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
