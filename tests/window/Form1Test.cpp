#include <gtest/gtest.h>

#include <QRect>
#include <vector>

#include "WindowFixture.h"

namespace {

using Form1Window = WindowFixture;

// Each control's place and size in pixels at 96 DPI, from its twips.
TEST_F(Form1Window, EveryControlSitsAtItsPlaceAfterLoad)
{
    Open(1, 3, false);
    EXPECT_EQ(form->size(), QSize(414, 318));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the window must not be resizable";
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(form->windowTitle(), Q("Ravelto"));

    const struct {
        Control control;
        QRect rect;
    } places[] = {
        {Control::Label1, {8, 80, 145, 33}},        {Control::Label3, {8, 144, 65, 41}},
        {Control::Label4, {72, 144, 41, 41}},       {Control::Label5, {112, 144, 49, 41}},
        {Control::Label6, {112, 168, 49, 41}},      {Control::Label7, {112, 120, 49, 41}},
        {Control::Label8, {160, 144, 33, 41}},      {Control::Label9, {8, 216, 193, 25}},
        {Control::Label10, {8, 264, 193, 16}},      {Control::Line1, {112, 163, 46, 2}},
        {Control::Command1, {8, 216, 193, 41}},     {Control::Command11, {208, 80, 100, 100}},
        {Control::Command12, {308, 80, 100, 100}},  {Control::Command13, {208, 180, 100, 100}},
        {Control::Command14, {308, 180, 100, 100}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(W(p.control)->geometry(), p.rect) << Name(p.control);
    }
    EXPECT_EQ(form->Picture1()->geometry(), QRect(208, 80, 200, 200));

    // The four answer buttons tile the board exactly.
    QRect tiled;
    for (Control c : {Control::Command11, Control::Command12, Control::Command13, Control::Command14}) {
        tiled |= W(c)->geometry();
        EXPECT_TRUE(W(c)->isVisible()) << Name(c);
    }
    EXPECT_EQ(tiled, form->Picture1()->geometry());
    EXPECT_FALSE(W(Control::Command1)->isVisible());
    EXPECT_FALSE(W(Control::Label9)->isVisible());

    EXPECT_EQ(L(Control::Label1)->text(), Q("第1問"));
    EXPECT_EQ(L(Control::Label10)->text(), Q("●グラフの形はどれ？●"));
    EXPECT_EQ(L(Control::Label5)->text(), Q("3χ"));
    EXPECT_TRUE(W(Control::Label5)->isVisible());
    EXPECT_FALSE(W(Control::Line1)->isVisible());
}

// Finds the runs of dark pixels along row `y` of the image; fails on any pixel
// that is neither pure black nor the board's light yellow.
std::vector<std::pair<int, int>> DarkRuns(const QImage& image, int y)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const QRgb p = x < image.width() ? image.pixel(x, y) : qRgb(255, 255, 128);
        const bool dark = p == qRgb(0, 0, 0);
        EXPECT_TRUE(dark || p == qRgb(255, 255, 128))
            << "blurred pixel at " << x << ", " << y << ": " << std::hex << p;
        if (dark && start < 0) start = x;
        if (!dark && start >= 0) {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    return runs;
}

TEST_F(Form1Window, BoardShowsACrispGridOnLightYellow)
{
    Open(4, 6, false);
    const QImage board = Grab(form->Picture1());
    const int r = static_cast<int>(Ratio());
    ASSERT_EQ(board.size(), QSize(200 * r, 200 * r));

    // Across a row between the lattice rows 0 and 1: 17 upright lines, thin
    // ones one pixel (of the screen's scale) wide, the +-5 lines two, the axis four.
    const int row = static_cast<int>(8.5 * 200 / 16.1 * r);
    const auto runs = DarkRuns(board, row);
    ASSERT_EQ(runs.size(), 17u);
    for (int i = -8; i <= 8; ++i) {
        const int expected = (i == 0 ? 4 : (i == 5 || i == -5) ? 2 : 1) * r;
        EXPECT_EQ(runs[i + 8].second, expected) << "line at x = " << i;
    }
    // The same down a column.
    const int column = static_cast<int>(11.5 * 200 / 16.1 * r);
    std::vector<int> widths;
    const QImage turned = board.transformed(QTransform().rotate(90));
    for (const auto& run : DarkRuns(turned, column)) widths.push_back(run.second / r);
    EXPECT_EQ(widths, (std::vector<int>{1, 1, 1, 2, 1, 1, 1, 1, 4, 1, 1, 1, 1, 2, 1, 1, 1}));

    if (r == 1) {
        // At 96 DPI the lines lie where the board's scale puts them.
        EXPECT_EQ(runs[0], (std::pair{0, 1}));     // x = -8, on the left edge
        EXPECT_EQ(runs[9], (std::pair{111, 1}));   // x = 1
        EXPECT_EQ(runs[8], (std::pair{97, 4}));    // the axis
        EXPECT_EQ(runs[13], (std::pair{160, 2}));  // x = 5
        EXPECT_EQ(runs[16], (std::pair{198, 1}));  // x = 8, inside the right edge
    }
    EXPECT_EQ(board.pixel(board.width() - 1, row), qRgb(255, 255, 128));
}

TEST_F(Form1Window, BoardKeepsItsDrawingAcrossHidingAndShowing)
{
    Open(1, 8, false);
    const QImage before = Grab(form->Picture1());
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(Grab(form->Picture1()), before);
}

}  // namespace
