#pragma once

#include <QImage>
#include <QString>
#include <vector>

// The program's pictures, drawn from code so that anyone can remake and review them.
namespace Pictures {

enum class Answer { Rising, Falling, HyperbolaOddQuadrants, HyperbolaEvenQuadrants };

// An 85 x 85 answer picture (times `scale`): pale dithered ground, dark-grey frame,
// black axes crossing in the middle, the graph in red out to the frame.
QImage AnswerPicture(Answer answer, int scale);
// The 401 x 65 title banner: "Ravelto" in black bold on a red bevelled plate.
QImage TitleBanner(int scale);
// The 277 x 26 credit banner: white bold lettering on a red plate.
QImage CreditBanner(int scale);
// The icon, `size` pixels square (a multiple of 32): a little application window.
QImage Icon(int size);

struct Asset {
    QString fileName;
    QImage image;
};
// Every picture the program embeds, with the file name it is kept under.
std::vector<Asset> All();
// The same picture encoded as it is kept in the repository.
QByteArray Encode(const QImage& image);

}  // namespace Pictures
