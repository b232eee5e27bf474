#pragma once

#include <QImage>
#include <QString>
#include <vector>

#include "pictures/AnswerPicture.h"
#include "quiz/Shape.h"

// The program's pictures, drawn from code so that anyone can remake and review them.
namespace Pictures {

// The shape's 85 x 85 answer picture (times `scale`), as the form's own drawing gives it.
QImage AnswerPicture(Shape shape, int scale);
// The 401 x 65 title banner: "Ravelto" in black bold on a red bevelled plate.
QImage TitleBanner(int scale);
// The 277 x 26 credit banner: white bold lettering on a red plate.
QImage CreditBanner(int scale);
// The same banners as SVG, for screens at any scale.
QByteArray TitleBannerSvg();
QByteArray CreditBannerSvg();
// The icon, `size` pixels square (a multiple of 32): a little application window.
QImage Icon(int size);

struct Asset {
    QString fileName;
    QByteArray data;  // the file's bytes
};
// Every picture the program and its web page use, as kept in assets/.
std::vector<Asset> All();
// The same picture encoded as it is kept in the repository.
QByteArray Encode(const QImage& image);

}  // namespace Pictures
