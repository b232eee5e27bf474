/*
 * Checks how the quiz window looks to the eye, the keyboard and a screen reader. Colours are
 * sampled from grabs, the answer pictures and banners are compared pixel for pixel with what
 * Pictures draws, and the tests also cover fonts and their glyphs, stacking and tab order, and
 * accessible names. Each windowed test first calls the WindowFixture's Open, then grabs widgets at
 * the screen's scale, so every expected size and place is multiplied by Ratio(). The last test
 * needs no window: it compares the asset files under RAVELTO_ASSETS_DIR with the generator's
 * output.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <map>

#include "Pictures.h"
#include "WindowFixture.h"
#include "quiz/Texts.h"

namespace {

using Looks = WindowFixture;

// The colour of the window at a logical pixel, read from a grab at the screen's scale.
QRgb At(const QImage& shot, qreal ratio, int x, int y)
{
    // Truncation takes the device pixel at the top-left of the logical one; at ratio 1.5, logical
    // (3, 3) reads device pixel (4, 4).
    return shot.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
}

TEST_F(Looks, BackgroundsPanelsAndBoardHaveTheirColours)
{
    Open(3, 29, true);
    const qreal r = Ratio();
    const QImage shot = Grab(form.get());
    // The grab is the whole 414 by 318 window in device pixels, so every sample below goes through
    // At to land on the same logical place at any scale.
    ASSERT_EQ(shot.size(), QSize(414, 318) * r);

    const QRgb lightGreen = qRgb(192, 255, 192), lightYellow = qRgb(255, 255, 128), red = qRgb(255, 0, 0),
               yellow = qRgb(255, 255, 0);
    // Each sample sits away from the borders of its area so that it reads the fill colour, not an
    // edge.
    const struct {
        const char* where;
        int x, y;
        QRgb colour;
    } samples[] = {
        {"window", 2, 2, lightGreen},
        {"window below the panel", 100, 212, lightGreen},
        {"window by the board", 204, 150, lightGreen},
        {"Label1", 10, 110, red},
        {"Label2 panel", 10, 122, lightYellow},
        {"Label2 panel foot", 190, 206, lightYellow},
        {"Label10", 10, 278, yellow},
        {"Line1", 130, 163, qRgb(0, 0, 0)},
        {"Line1", 130, 164, qRgb(0, 0, 0)},
    };
    for (const auto& s : samples) {
        EXPECT_EQ(At(shot, r, s.x, s.y), s.colour) << s.where << " at " << s.x << ", " << s.y;
    }

    // Uncover the board: its cells are light yellow.
    QTest::mouseClick(W(Control::Command12), Qt::LeftButton);
    // A fresh grab is needed because shot holds the window from before the click uncovered the
    // board.
    const QImage board = Grab(form.get());
    // (214, 86) is six pixels inside the board's top-left corner at (208, 80); (407, 279) is the
    // last pixel inside its 200 by 200 square.
    EXPECT_EQ(At(board, r, 208 + 6, 80 + 6), lightYellow);
    EXPECT_EQ(At(board, r, 407, 279), lightYellow);
}

TEST_F(Looks, AnswerButtonsShowTheirPictureCentredAtFullResolution)
{
    Open(1, 2, false);
    // The scale is truncated to a whole number, which AnswerPicture takes and which multiplies the
    // expected 85 by 85 size.
    const int r = static_cast<int>(Ratio());
    const struct {
        Control control;
        Shape shape;
    } buttons[] = {{Control::Command11, Shape::Rising},
                   {Control::Command12, Shape::Falling},
                   {Control::Command13, Shape::HyperbolaOddQuadrants},
                   {Control::Command14, Shape::HyperbolaEvenQuadrants}};
    for (const auto& b : buttons) {
        const QImage face = Grab(W(b.control));
        // The picture is brought to the same opaque 32-bit format as the grabbed face, because
        // QImage equality also requires equal formats.
        const QImage picture = Pictures::AnswerPicture(b.shape, r).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), QSize(85, 85) * r);
        // The picture lies pixel for pixel on the face, in the middle (85 on 100 leaves 7 or 8 a side).
        bool found = false;
        // 100 − 85 leaves 15 pixels, which cannot split evenly, so every offset from 7r to 8r on
        // each axis is tried; at r = 1 that is (7, 7), (8, 7), (7, 8) and (8, 8).
        for (int y = 7 * r; y <= 8 * r && !found; ++y)
            for (int x = 7 * r; x <= 8 * r && !found; ++x)
                found = face.copy(x, y, picture.width(), picture.height()) == picture;
        EXPECT_TRUE(found) << Name(b.control);
    }
}

TEST_F(Looks, TheBannersAreTheGeneratedPicturesAtTheirPlaces)
{
    Open(1, 2, false);
    const int r = static_cast<int>(Ratio());
    const QImage shot = Grab(form.get());
    // The title banner is 401 by 65 at (8, 8) and the credit banner 277 by 26 at (133, 288), both
    // in logical pixels scaled by r.
    EXPECT_EQ(shot.copy(8 * r, 8 * r, 401 * r, 65 * r),
              Pictures::TitleBanner(r).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(shot.copy(133 * r, 288 * r, 277 * r, 26 * r),
              Pictures::CreditBanner(r).convertToFormat(QImage::Format_RGB32));
}

TEST_F(Looks, EveryTextHasRealJapaneseGlyphsAtItsSize)
{
    Open(4, 12, false);
    // Every text the window may show is joined into one string, so each control's font is checked
    // against all of them and not only its own caption.
    const QString texts = Q(Texts::kAskShape) + Q(Texts::kMarkThree) + Q(Texts::kMarkFour) +
                          Q(Texts::kHintInverse) + Q(Texts::kHintDirect) + Q(Texts::kDone) +
                          Q(Texts::kMinus) + Q(Texts::kChi) + Q(Texts::kNumberPrefix) +
                          Q(Texts::kNumberSuffix) + QStringLiteral("0123456789ｙ=第１問出題");
    const struct {
        Control control;
        int pixelSize;
        bool bold;
    } fonts[] = {{Control::Label1, 32, true},  {Control::Label3, 37, false}, {Control::Label4, 37, false},
                 {Control::Label5, 37, false}, {Control::Label6, 37, false}, {Control::Label7, 37, false},
                 {Control::Label8, 37, false}, {Control::Label9, 21, true},  {Control::Label10, 16, true},
                 {Control::Command1, 19, true}};
    for (const auto& f : fonts) {
        const QFont font = W(f.control)->font();
        // The first face of the wanted ones that the system has.
        const bool hasWanted = QFontDatabase::hasFamily(QStringLiteral("ＭＳ ゴシック"));
        EXPECT_EQ(font.family(), hasWanted ? QStringLiteral("ＭＳ ゴシック") : QStringLiteral("IPAGothic"))
            << Name(f.control);
        EXPECT_EQ(font.pixelSize(), f.pixelSize) << Name(f.control);
        EXPECT_EQ(font.bold(), f.bold) << Name(f.control);
        // QFontInfo reports the face actually resolved, which can differ from the family asked
        // for; any face whose name marks it as Gothic or CJK is accepted.
        const QFontInfo info(font);
        EXPECT_TRUE(info.family().contains(QStringLiteral("Gothic")) ||
                    info.family().contains(QStringLiteral("CJK")) ||
                    info.family().contains(QStringLiteral("ゴシック")))
            << Name(f.control) << " resolved to " << info.family().toStdString();
        const QFontMetrics metrics(font);
        for (const QChar c : texts) {
            // Spaces are skipped as they have no glyph to check; every other character must be in
            // the font itself, not supplied by fallback.
            if (c.isSpace()) continue;
            EXPECT_TRUE(metrics.inFontUcs4(c.unicode()))
                << Name(f.control) << " lacks U+" << std::hex << static_cast<int>(c.unicode());
        }
    }
}

TEST_F(Looks, ControlsStackAndTabInTheirOrder)
{
    Open(2, 3, false);
    // Children lie bottom first.
    QList<QWidget*> children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const auto index = [&](QWidget* w) { return children.indexOf(w); };
    const std::vector<QWidget*> topDown{
        W(Control::Command1),  W(Control::Command14), W(Control::Command13), W(Control::Command12),
        W(Control::Command11), form->Picture1(),      W(Control::Label9),    W(Control::Label10),
        W(Control::Label8),    W(Control::Line1),     W(Control::Label7),    W(Control::Label6),
        W(Control::Label5),    W(Control::Label4),    W(Control::Label3),    W(Control::Label1)};
    // Each widget in topDown must lie above the next one, which checks the whole chain pairwise.
    for (std::size_t i = 0; i + 1 < topDown.size(); ++i) {
        EXPECT_GT(index(topDown[i]), index(topDown[i + 1])) << "stacking at " << i;
    }
    // Command1 lies over Label9 where they share their corner.
    W(Control::Label9)->show();
    W(Control::Command1)->show();
    // (20, 220) lies inside both Label9 (8, 216, 193, 25) and Command1 (8, 216, 193, 41), so
    // childAt returns whichever lies on top.
    EXPECT_EQ(form->childAt(20, 220), W(Control::Command1));
    W(Control::Command1)->hide();
    EXPECT_EQ(form->childAt(20, 220), W(Control::Label9));
    W(Control::Label9)->hide();

    // Tab visits the visible buttons, skipping the hidden ones and the board they cover.
    form->activateWindow();
    // Key events reach the focus only while the window is active, so the test waits for that
    // before pressing Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    W(Control::Command11)->setFocus();
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    for (int i = 0; i < 4; ++i) {
        // Four Tabs from Command11 must come back to it, which shows that Picture1, lying under
        // the buttons, is skipped.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget*> order{W(Control::Command11), W(Control::Command12), W(Control::Command13),
                                      W(Control::Command14), W(Control::Command11)};
    EXPECT_EQ(visited, order);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), W(Control::Command14));

    // In the done stage the tab order ends at "出題".
    QTest::keyClick(W(Control::Command11), Qt::Key_Space);  // y = x/3 rises: the right pick
    // The right pick hides the answer buttons and uncovers the board, which is needed before its
    // points can be clicked.
    ASSERT_FALSE(W(Control::Command11)->isVisible());
    // Three board clicks complete the marking; the assert below checks that the done stage was
    // reached.
    for (auto [X, Y] : {std::pair{3, -1}, {0, 0}, {-6, 2}}) ClickBoardPoint(X, Y);
    ASSERT_TRUE(W(Control::Command1)->isVisible());
    form->Picture1()->setFocus();
    QTest::keyClick(form->Picture1(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), W(Control::Command1));
    // The queued value is what the next question will draw, so pressing 出題 poses a known question;
    // only its number is checked here.
    random.PushValue(1, 4, false);
    QTest::keyClick(W(Control::Command1), Qt::Key_Space);
    EXPECT_FALSE(W(Control::Command1)->isVisible());
    EXPECT_EQ(L(Control::Label1)->text(), QStringLiteral("第2問"));
}

TEST_F(Looks, PictureControlsHaveJapaneseNamesAndLabelsReadTheirCaptions)
{
    Open(4, 6, true);
    const std::map<Control, QString> names{{Control::Command11, QStringLiteral("右上がりの直線")},
                                           {Control::Command12, QStringLiteral("右下がりの直線")},
                                           {Control::Command13, QStringLiteral("右上と左下の双曲線")},
                                           {Control::Command14, QStringLiteral("左上と右下の双曲線")}};
    for (const auto& [control, name] : names) {
        EXPECT_EQ(W(control)->accessibleName(), name) << Name(control);
        // Each picture button also needs a non-empty description, since its picture carries no
        // text.
        EXPECT_FALSE(W(control)->accessibleDescription().isEmpty()) << Name(control);
    }
    EXPECT_EQ(form->Picture1()->accessibleName(), QStringLiteral("座標平面"));
    // A label keeps no name of its own, so a screen reader reads what it shows.
    for (Control c : {Control::Label1, Control::Label7, Control::Label9, Control::Label10}) {
        EXPECT_TRUE(W(c)->accessibleName().isEmpty()) << Name(c);
        EXPECT_FALSE(W(c)->accessibleDescription().isEmpty()) << Name(c);
    }
    EXPECT_EQ(L(Control::Label7)->text(), QStringLiteral("6"));
}

TEST(Assets, TheGeneratorRedrawsTheCommittedPicturesBitForBit)
{
    for (const auto& asset : Pictures::All()) {
        // RAVELTO_ASSETS_DIR is a string literal macro, joined with "/" at compile time before the
        // file name is appended.
        QFile file(QStringLiteral(RAVELTO_ASSETS_DIR "/") + asset.fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << asset.fileName.toStdString();
        // The bytes on disk must equal the generator's bytes exactly; any difference means the
        // generator's output and the files have drifted apart.
        EXPECT_TRUE(file.readAll() == asset.data)
            << asset.fileName.toStdString()
            << " differs from what tools/assetgen draws; run the `assets` target";
    }
}

}  // namespace
