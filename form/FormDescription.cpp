/*
 * Holds the form's controls as one constant table built at compile time, and answers lookups from
 * it. Answer buttons get their picture name from their shape as the table is built. Two
 * static_asserts then stop the build if any control number lacks an entry or has two, or if the
 * four shapes are not spread one each over the picture buttons. A second table indexed by control
 * number is derived from the first, so ShapeOn is one array read while Entry searches the entries
 * in order.
 */
#include "FormDescription.h"

#include <array>

#include "pictures/AnswerPicture.h"
#include "quiz/Texts.h"

namespace FormDescription {

namespace {

// An answer button's entry, with the picture of the shape it shows.
constexpr ControlSpec ShowingItsShape(ControlSpec entry)
{
    // Only entries with a shape are touched; every other entry keeps the picture it was written
    // with.
    if (entry.shape) entry.picture = AnswerPicture::Name(*entry.shape);
    return entry;
}

// Stacking from the bottom up, as the controls are created.
// clang-format off
constexpr std::array<ControlSpec, kControlCount> kControls{{
    {.control = Control::Image1, .name = "Image1", .kind = Kind::Picture, .rect = {133, 288, 277, 26},
     .picture = "credit", .accessibleName = "比例・反比例のグラフ練習 Ravelto"},
    {.control = Control::Image2, .name = "Image2", .kind = Kind::Picture, .rect = {8, 8, 401, 65},
     .picture = "title", .accessibleName = "Ravelto"},
    {.control = Control::Label1, .name = "Label1", .kind = Kind::Label, .rect = {8, 80, 145, 33},
     .back = kRed, .fontPixels = 32, .bold = true, .align = Align::Centre, .caption = "第１問",
     .accessibleDescription = "問題番号"},
    {.control = Control::Label2, .name = "Label2", .kind = Kind::Label, .rect = {8, 120, 193, 89},
     .back = kLightYellow, .fontPixels = 37},
    {.control = Control::Label3, .name = "Label3", .kind = Kind::Label, .rect = {8, 144, 65, 41},
     .back = kLightYellow, .fontPixels = 37, .caption = "ｙ=",
     .accessibleDescription = "式"},
    {.control = Control::Label4, .name = "Label4", .kind = Kind::Label, .rect = {72, 144, 41, 41},
     .back = kLightYellow, .fontPixels = 37, .caption = Texts::kMinus,
     .accessibleDescription = "式の符号"},
    {.control = Control::Label5, .name = "Label5", .kind = Kind::Label, .rect = {112, 144, 49, 41},
     .back = kLightYellow, .fontPixels = 37, .visible = false,
     .accessibleDescription = "式の項"},
    {.control = Control::Label6, .name = "Label6", .kind = Kind::Label, .rect = {112, 168, 49, 41},
     .back = kLightYellow, .fontPixels = 37, .align = Align::Centre, .visible = false,
     .accessibleDescription = "分母"},
    {.control = Control::Label7, .name = "Label7", .kind = Kind::Label, .rect = {112, 120, 49, 41},
     .back = kLightYellow, .fontPixels = 37, .align = Align::Centre, .visible = false,
     .accessibleDescription = "分子"},
    // 1680 to 2370 twips at y = 2450, two pixels thick.
    {.control = Control::Line1, .name = "Line1", .kind = Kind::Line, .rect = {112, 163, 46, 2},
     .back = kBlack, .visible = false,
     .accessibleName = "分数の線"},
    {.control = Control::Label8, .name = "Label8", .kind = Kind::Label, .rect = {160, 144, 33, 41},
     .back = kLightYellow, .fontPixels = 37, .caption = Texts::kChi, .visible = false,
     .accessibleDescription = "式の文字"},
    {.control = Control::Label10, .name = "Label10", .kind = Kind::Label, .rect = {8, 264, 193, 16},
     .back = kYellow, .fontPixels = 16, .bold = true, .align = Align::Centre, .caption = Texts::kAskShape,
     .accessibleDescription = "指示"},
    {.control = Control::Label9, .name = "Label9", .kind = Kind::Label, .rect = {8, 216, 193, 25},
     .back = kRed, .fontPixels = 21, .bold = true, .align = Align::Centre, .caption = "第１問", .visible = false,
     .accessibleDescription = "ヒント"},
    {.control = Control::Picture1, .name = "Picture1", .kind = Kind::Board, .rect = {208, 80, 200, 200},
     .back = kLightYellow, .tabIndex = 1,
     .accessibleName = "座標平面",
     .accessibleDescription = "－8から8までの方眼。グラフが通る格子点をクリックすると赤い丸で印がつく"},
    ShowingItsShape({.control = Control::Command11, .name = "Command11", .kind = Kind::PictureButton,
     .rect = {208, 80, 100, 100}, .shape = Shape::Rising, .pictureSize = 85, .tabIndex = 2,
     .accessibleName = "右上がりの直線", .accessibleDescription = "グラフの形の答え"}),
    ShowingItsShape({.control = Control::Command12, .name = "Command12", .kind = Kind::PictureButton,
     .rect = {308, 80, 100, 100}, .shape = Shape::Falling, .pictureSize = 85, .tabIndex = 3,
     .accessibleName = "右下がりの直線", .accessibleDescription = "グラフの形の答え"}),
    ShowingItsShape({.control = Control::Command13, .name = "Command13", .kind = Kind::PictureButton,
     .rect = {208, 180, 100, 100}, .shape = Shape::HyperbolaOddQuadrants, .pictureSize = 85, .tabIndex = 4,
     .accessibleName = "右上と左下の双曲線", .accessibleDescription = "グラフの形の答え"}),
    ShowingItsShape({.control = Control::Command14, .name = "Command14", .kind = Kind::PictureButton,
     .rect = {308, 180, 100, 100}, .shape = Shape::HyperbolaEvenQuadrants, .pictureSize = 85, .tabIndex = 5,
     .accessibleName = "左上と右下の双曲線", .accessibleDescription = "グラフの形の答え"}),
    {.control = Control::Command1, .name = "Command1", .kind = Kind::PushButton, .rect = {8, 216, 193, 41},
     .fontPixels = 19, .bold = true, .align = Align::Centre, .caption = "出題", .visible = false, .tabIndex = 6,
     .accessibleDescription = "次の問題を出す"},
}};
// clang-format on

constexpr bool EachControlOnce()
{
    // Counts, for every control number from zero to kControlCount - 1, the entries naming it; a
    // missing control gives zero and a repeated one two, and either makes the function false.
    for (int c = 0; c < kControlCount; ++c) {
        int seen = 0;
        for (const ControlSpec& entry : kControls) seen += static_cast<int>(entry.control) == c ? 1 : 0;
        if (seen != 1) return false;
    }
    return true;
}
// Being evaluated at compile time, a table that breaks the rule stops the build rather than
// failing when the form opens.
static_assert(EachControlOnce(), "every control has exactly one entry");

constexpr bool EachShapeOnOneAnswerButton()
{
    // Each shape in kShapes must appear on exactly one entry, whatever that entry's kind.
    for (Shape shape : kShapes) {
        int seen = 0;
        for (const ControlSpec& entry : kControls) seen += entry.shape == shape ? 1 : 0;
        if (seen != 1) return false;
    }
    // The kinds must also match both ways: a picture button without a shape, or a shape on any
    // other kind, fails the check.
    for (const ControlSpec& entry : kControls) {
        if ((entry.kind == Kind::PictureButton) != entry.shape.has_value()) return false;
    }
    return true;
}
static_assert(EachShapeOnOneAnswerButton(), "the answer buttons show the four shapes, one each");

// Each control's shape, by control number, taken from the entries as the program is compiled.
constexpr std::array<std::optional<Shape>, kControlCount> kShapesOn = [] {
    // Value-initialised, so controls whose entry has no shape read as std::nullopt.
    std::array<std::optional<Shape>, kControlCount> shapes{};
    // The entry's control number is the index; because each control has exactly one entry, each
    // slot is written once and none is left out.
    for (const ControlSpec& entry : kControls) shapes[static_cast<std::size_t>(entry.control)] = entry.shape;
    return shapes;
}();

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const ControlSpec> Controls() { return kControls; }

// One array read; `control` must be below kControlCount, as the index is not checked.
std::optional<Shape> ShapeOn(Control control) { return kShapesOn[static_cast<std::size_t>(control)]; }

const ControlSpec& Entry(Control control)
{
    // A linear scan in table order, the stacking order, returning the first entry for the control.
    for (const ControlSpec& entry : kControls) {
        if (entry.control == control) return entry;
    }
    return kControls.front();  // every control has an entry
}

}  // namespace FormDescription
