#include "FormDescription.h"

#include <array>

#include "quiz/Texts.h"

namespace FormDescription {

namespace {

constexpr Rgb kNone{};
constexpr Rgb kLight = kLightYellow;

// Stacking from the bottom up, as the controls are created.
// clang-format off
constexpr std::array<ControlSpec, kControlCount> kControls{{
    {Control::Image1, "Image1", Kind::Picture, {133, 288, 277, 26}, kNone, 0, false, Align::Left, "", true,
     "credit", 0, 0, "比例・反比例のグラフ練習 Ravelto", ""},
    {Control::Image2, "Image2", Kind::Picture, {8, 8, 401, 65}, kNone, 0, false, Align::Left, "", true, "title",
     0, 0, "Ravelto", ""},
    {Control::Label1, "Label1", Kind::Label, {8, 80, 145, 33}, kRed, 32, true, Align::Centre, "第１問", true, "",
     0, 0, "", "問題番号"},
    {Control::Label2, "Label2", Kind::Label, {8, 120, 193, 89}, kLight, 37, false, Align::Left, "", true, "", 0,
     0, "", ""},
    {Control::Label3, "Label3", Kind::Label, {8, 144, 65, 41}, kLight, 37, false, Align::Left, "ｙ=", true, "", 0,
     0, "", "式"},
    {Control::Label4, "Label4", Kind::Label, {72, 144, 41, 41}, kLight, 37, false, Align::Left, Texts::kMinus, true,
     "", 0, 0, "", "式の符号"},
    {Control::Label5, "Label5", Kind::Label, {112, 144, 49, 41}, kLight, 37, false, Align::Left, "", false, "", 0,
     0, "", "式の項"},
    {Control::Label6, "Label6", Kind::Label, {112, 168, 49, 41}, kLight, 37, false, Align::Centre, "", false, "",
     0, 0, "", "分母"},
    {Control::Label7, "Label7", Kind::Label, {112, 120, 49, 41}, kLight, 37, false, Align::Centre, "", false, "",
     0, 0, "", "分子"},
    // 1680 to 2370 twips at y = 2450, two pixels thick.
    {Control::Line1, "Line1", Kind::Line, {112, 163, 46, 2}, kBlack, 0, false, Align::Left, "", false, "", 0, 0,
     "分数の線", ""},
    {Control::Label8, "Label8", Kind::Label, {160, 144, 33, 41}, kLight, 37, false, Align::Left, Texts::kChi, false,
     "", 0, 0, "", "式の文字"},
    {Control::Label10, "Label10", Kind::Label, {8, 264, 193, 16}, FormDescription::kYellow, 16, true,
     Align::Centre, Texts::kAskShape, true, "", 0, 0, "", "指示"},
    {Control::Label9, "Label9", Kind::Label, {8, 216, 193, 25}, kRed, 21, true, Align::Centre, "第１問", false, "",
     0, 0, "", "ヒント"},
    {Control::Picture1, "Picture1", Kind::Board, {208, 80, 200, 200}, kLightYellow, 0, false, Align::Left, "",
     true, "", 0, 1, "座標平面", "－8から8までの方眼。グラフが通る格子点をクリックすると赤い丸で印がつく"},
    {Control::Command11, "Command11", Kind::PictureButton, {208, 80, 100, 100}, kNone, 0, false, Align::Left, "",
     true, "answer-rising", 85, 2, "右上がりの直線", "グラフの形の答え"},
    {Control::Command12, "Command12", Kind::PictureButton, {308, 80, 100, 100}, kNone, 0, false, Align::Left, "",
     true, "answer-falling", 85, 3, "右下がりの直線", "グラフの形の答え"},
    {Control::Command13, "Command13", Kind::PictureButton, {208, 180, 100, 100}, kNone, 0, false, Align::Left, "",
     true, "answer-hyperbola-positive", 85, 4, "右上と左下の双曲線", "グラフの形の答え"},
    {Control::Command14, "Command14", Kind::PictureButton, {308, 180, 100, 100}, kNone, 0, false, Align::Left, "",
     true, "answer-hyperbola-negative", 85, 5, "左上と右下の双曲線", "グラフの形の答え"},
    {Control::Command1, "Command1", Kind::PushButton, {8, 216, 193, 41}, kNone, 19, true, Align::Centre, "出題",
     false, "", 0, 6, "", "次の問題を出す"},
}};
// clang-format on

constexpr bool EachControlOnce()
{
    for (int c = 0; c < kControlCount; ++c) {
        int seen = 0;
        for (const ControlSpec& entry : kControls) seen += static_cast<int>(entry.control) == c ? 1 : 0;
        if (seen != 1) return false;
    }
    return true;
}
static_assert(EachControlOnce(), "every control has exactly one entry");

}  // namespace

std::span<const ControlSpec> Controls() { return kControls; }

const ControlSpec& Entry(Control control)
{
    for (const ControlSpec& entry : kControls) {
        if (entry.control == control) return entry;
    }
    return kControls.front();  // every control has an entry
}

}  // namespace FormDescription
