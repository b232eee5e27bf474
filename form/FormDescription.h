#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "board/Rgb.h"
#include "quiz/Control.h"
#include "quiz/Shape.h"

// The window as both front ends build it: every control's place, looks, first
// state, stacking, tab order and accessible name, with no toolkit in sight.
// Places and sizes are pixels at 96 DPI (15 twips to the pixel); font sizes are
// pixels at 96 DPI too, so everything scales with the screen's scale factor only.
namespace FormDescription {

enum class Kind {
    Picture,        // a bitmap banner
    Label,          // text on an opaque background
    Line,           // a solid bar
    Board,          // the picture box the quiz draws on
    PictureButton,  // a push button showing only its picture
    PushButton,     // a push button with a caption
};

enum class Align { Left, Centre };

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One control. Every entry names its control, designer name, kind and place;
// the rest defaults to what most controls have: no background, no text, shown,
// no picture, no focus, no accessible name or description of its own.
struct ControlSpec {
    Control control;
    std::string_view name;  // designer name
    Kind kind;
    Rect rect;
    Rgb back{};          // background of labels and the line
    int fontPixels = 0;  // 0: no text
    bool bold = false;
    Align align = Align::Left;      // horizontal; text sits at the top
    std::string_view caption = "";  // design caption
    bool visible = true;            // design visibility
    std::optional<Shape> shape{};   // the shape an answer button shows, and the quiz takes as its pick
    std::string_view picture = "";  // name of the picture in assets/: a banner's; an answer button's shape's
    int pictureSize = 0;            // the picture's side on a picture button, in pixels
    int tabIndex = 0;               // 1, 2 ... in tab order; 0 takes no focus
    std::string_view accessibleName = "";         // "" for labels and captioned buttons: their caption
    std::string_view accessibleDescription = "";  // what the control is for
};

inline constexpr std::string_view kCaption = "Ravelto";
inline constexpr int kClientWidth = 414;
inline constexpr int kClientHeight = 318;
inline constexpr Rgb kBackground{192, 255, 192};  // light green
inline constexpr Rgb kLabelText{0, 0, 0};

inline constexpr Rgb kYellow{255, 255, 0};
// The face for every text, the first of these that is installed: the program's
// own face, then gothic faces with Japanese glyphs that can stand in for it.
inline constexpr std::array<std::string_view, 3> kFaces{"ＭＳ ゴシック", "IPAGothic", "Noto Sans CJK JP"};

// The control that stands for the window's title where a page needs a top-level heading.
inline constexpr Control kHeading = Control::Image2;
// What kind of thing the board is, for a screen reader, where it takes the arrow keys itself.
inline constexpr std::string_view kBoardRoleDescription = "方眼";

// Every control, the bottom of the stacking first: each lies over those before it.
std::span<const ControlSpec> Controls();

// The control's entry.
const ControlSpec& Entry(Control control);

// The shape the control shows, for an answer button; from its entry, but
// without the table of entries, for a front end that needs no more of it.
std::optional<Shape> ShapeOn(Control control);

}  // namespace FormDescription
