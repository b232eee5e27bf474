// The module the web page loads: the quiz, its form and its board, and the
// entry points the page's script calls to start it and hand it the learner's input.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "WebForm.h"
#include "WebRaster.h"
#include "board/BoardPixels.h"
#include "board/CursorRing.h"
#include "pictures/AnswerPicture.h"
#include "form/FormDescription.h"
#include "quiz/BoardKeys.h"
#include "quiz/BoardTouch.h"
#include "quiz/ClockRandomSource.h"
#include "quiz/Quiz.h"
#include "quiz/Speech.h"

namespace {

struct App {
    WebForm form;
    ClockRandomSource random;
    Quiz quiz{form, random};
    BoardTouch touch;
    WebRaster view{1};  // the touch's magnified view
};

App* app = nullptr;

// The board's lattice points as a screen reader's grid: the page lays a cell
// over each point and moves the focus to the cursor's cell.
constexpr int kSide = BoardUnits::kLatticeMax - BoardUnits::kLatticeMin + 1;

// The marks as the page last heard of them: a point's name says its mark, so
// the points whose mark differs from these are the points whose name changed.
decltype(QuizState::marks) told{};

}  // namespace

extern "C" {

// Start-up: the board at `ratio` device pixels per logical pixel, then the quiz's Load.
EMSCRIPTEN_KEEPALIVE void ravelto_start(double ratio)
{
    if (app) return;
    app = new App;
    app->form.SetBoardRatio(ratio);
    app->quiz.Form1_Load();
}

// The board's device pixels per logical pixel changed: paint it anew.
EMSCRIPTEN_KEEPALIVE void ravelto_set_ratio(double ratio) { app->form.SetBoardRatio(ratio); }

// A completed click on a push button, by its control number: an answer button picks the
// shape it shows, another push button has a Click of its own.
EMSCRIPTEN_KEEPALIVE void ravelto_click(int control)
{
    if (control < 0 || control >= kControlCount) return;
    const Control button = static_cast<Control>(control);
    if (const std::optional<Shape> shown = FormDescription::ShapeOn(button)) {
        app->quiz.AnswerButton_Click(*shown);
    } else {
        app->quiz.Click(button);
    }
}

// A press of the DOM mouse button `domButton` (0 left, 1 middle, 2 right; a
// touch is 0) at (x, y) logical pixels from the board's top left; `shift` has
// 1 for Shift, 2 for Ctrl, 4 for Alt.
EMSCRIPTEN_KEEPALIVE void ravelto_mouse_down(int domButton, int shift, double x, double y)
{
    const int button = domButton == 0   ? kLeftButton
                       : domButton == 1 ? kMiddleButton
                       : domButton == 2 ? kRightButton
                                        : 0;
    const BoardPixels::Point units = BoardPixels::ToUnits({x, y});
    app->quiz.Picture1_MouseDown(button, shift, static_cast<float>(units.x), static_cast<float>(units.y));
}

// A key on the focused board, by its place in the board's key table (the page
// has the keys' names in the form's description), with Ctrl, Alt or Meta held
// or not; true when the board took it.
EMSCRIPTEN_KEEPALIVE bool ravelto_key(int index, int command)
{
    if (index < 0 || index >= static_cast<int>(BoardKeys::kTable.size())) return false;
    const std::optional<BoardKey> key = BoardKeys::Action(BoardKeys::kTable[index].key, command != 0);
    if (!key) return false;
    app->quiz.Picture1_KeyDown(*key);
    return true;
}

// A screen reader's activation of the point in cell `cell` (row by row from
// the board's top row, left to right in each): the cursor moves there and presses it, as Space there.
EMSCRIPTEN_KEEPALIVE void ravelto_activate_point(int cell)
{
    if (cell < 0 || cell >= kSide * kSide) return;
    app->quiz.Picture1_PointActivated(
        {BoardUnits::kLatticeMin + cell % kSide, BoardUnits::kLatticeMin + cell / kSide});
}

// The room the touch's view may take, the form around the board, in form
// pixels from the board's top left, at `scale` CSS pixels per form pixel.
EMSCRIPTEN_KEEPALIVE void ravelto_touch_room(double left, double top, double width, double height,
                                             double scale)
{
    app->touch.SetRoom(left, top, width, height, scale);
}

// A finger on the board at (x, y) form pixels from its top left: `what` is 0
// as it comes down, 1 as it slides, 2 as it lifts, 3 when the browser takes
// the gesture over. A lift that takes a point is one press of the quiz there.
// True while the view shows.
EMSCRIPTEN_KEEPALIVE bool ravelto_touch(int what, double x, double y)
{
    BoardTouch& touch = app->touch;
    switch (what) {
    case 0: touch.Down({x, y}); break;
    case 1: touch.Move({x, y}); break;
    case 2:
        if (const auto point = touch.Up({x, y})) {
            app->quiz.Picture1_MouseDown(kLeftButton, 0, static_cast<float>(point->X),
                                         static_cast<float>(point->Y));
        }
        break;
    default: touch.Cancel(); break;
    }
    return touch.Active();
}

// Paints the touch's view at `ratio` device pixels per form pixel on the
// page's view canvas; returns where it goes, in form pixels from the board's
// top left: left, top, side and the label's band, then the label (UTF-8) as
// ravelto_touch_label gives it. Null while no finger is down. The numbers stay until the next call.
EMSCRIPTEN_KEEPALIVE const double* ravelto_touch_view(double ratio)
{
    static std::array<double, 4> out;
    if (!app->touch.Active()) return nullptr;
    const BoardTouch::View view = app->touch.CurrentView();
    BoardTouch::Paint(view, app->form.KeptBoard(), app->view, ratio);
    out = {view.left, view.top, view.side, view.labelHeight};
    return out.data();
}

// The touch's view's label: the point it would take, "(2, －6)".
EMSCRIPTEN_KEEPALIVE const char* ravelto_touch_label()
{
    static std::string out;
    out = app->touch.CurrentView().label;
    return out.c_str();
}

// The learner's last input anywhere on the page was a key (1) or a pointer press (0).
EMSCRIPTEN_KEEPALIVE void ravelto_input(int fromKeyboard) { app->quiz.InputSeen(fromKeyboard != 0); }

// The board took (1) or lost (0) the keyboard focus.
EMSCRIPTEN_KEEPALIVE void ravelto_board_focus(int focused)
{
    if (focused) {
        app->quiz.Picture1_GotFocus();
    } else {
        app->quiz.Picture1_LostFocus();
    }
}

// The cursor's ring at `ratio` device pixels per form pixel, as four rectangles
// of x, y, width, height in device pixels from the board's top left; null when
// the ring is not to show. The numbers stay until the next call.
EMSCRIPTEN_KEEPALIVE const int* ravelto_cursor_ring(double ratio)
{
    static std::array<int, 16> out;
    if (!app->quiz.RingShown()) return nullptr;
    std::size_t i = 0;
    for (const CursorRing::Bar& bar : CursorRing::Bars(app->quiz.Cursor(), ratio)) {
        out[i++] = bar.x;
        out[i++] = bar.y;
        out[i++] = bar.width;
        out[i++] = bar.height;
    }
    return out.data();
}

// Where the `i`-th lattice line from the board's left (or top) lies across it,
// in form pixels from that edge.
EMSCRIPTEN_KEEPALIVE double ravelto_lattice_pixel(int i)
{
    return BoardPixels::ToPixels({static_cast<double>(BoardUnits::kLatticeMin + i), 0.0}).x;
}

// How many lattice points lie along a side of the board.
EMSCRIPTEN_KEEPALIVE int ravelto_side() { return kSide; }

// The cursor's lattice point as a cell number: row by row from the board's top
// row, left to right in each.
EMSCRIPTEN_KEEPALIVE int ravelto_cursor_cell()
{
    const LatticePoint p = app->quiz.Cursor();
    return (p.Y - BoardUnits::kLatticeMin) * kSide + (p.X - BoardUnits::kLatticeMin);
}

// The cell numbers of the points whose names changed since the page last
// asked (their marks changed): a count, then the cells. The numbers stay until the next call.
EMSCRIPTEN_KEEPALIVE const int* ravelto_changed_points()
{
    static std::vector<int> out;
    out.assign(1, 0);
    const QuizState& s = app->quiz.State();
    for (int Y = BoardUnits::kLatticeMin; Y <= BoardUnits::kLatticeMax; ++Y) {
        for (int X = BoardUnits::kLatticeMin; X <= BoardUnits::kLatticeMax; ++X) {
            auto& before = told[X - BoardUnits::kLatticeMin][Y - BoardUnits::kLatticeMin];
            if (before == s.Mark(X, Y)) continue;
            before = s.Mark(X, Y);
            out.push_back((Y - BoardUnits::kLatticeMin) * kSide + (X - BoardUnits::kLatticeMin));
        }
    }
    out[0] = static_cast<int>(out.size()) - 1;
    return out.data();
}

// The name of the point in cell `cell` (row by row from the top): "(1, －2) 印あり".
EMSCRIPTEN_KEEPALIVE const char* ravelto_point_name(int cell)
{
    static std::string out;
    out = Speech::PointName(app->quiz.State(),
                            {BoardUnits::kLatticeMin + cell % kSide, BoardUnits::kLatticeMin + cell / kSide});
    return out.c_str();
}

// What the board says as it takes the focus for marking: the instruction and the marks.
EMSCRIPTEN_KEEPALIVE const char* ravelto_board_entry()
{
    static std::string out;
    out = Speech::BoardEntry(app->quiz.State());
    return out.c_str();
}

// The next band of rows of push button `control`'s answer picture, `side`
// device pixels square, from row `top`: the number of rows, then their pixels
// as RGBA bytes, rows top first, as many rows as fit in the module's band (the
// whole picture, at any size, in no more memory than that); null when the
// control shows no answer picture. The pixels stay until the next call.
EMSCRIPTEN_KEEPALIVE const std::int32_t* ravelto_answer_rows(int control, int side, int top)
{
    constexpr int kBandPixels = 1 << 16;
    static std::array<std::uint32_t, 1 + kBandPixels> band;
    if (control < 0 || control >= kControlCount || side <= 0 || side > kBandPixels || top < 0 ||
        top >= side) {
        return nullptr;
    }
    const auto shape = FormDescription::ShapeOn(static_cast<Control>(control));
    if (!shape) return nullptr;
    const int rows = std::min(side - top, kBandPixels / side);
    std::uint32_t* pixels = band.data() + 1;
    AnswerPicture::DrawRows(*shape, side, top, rows, pixels);
    // 0xRRGGBB to the bytes R, G, B, A in the module's (little-endian) memory.
    for (int i = 0; i < rows * side; ++i) {
        const std::uint32_t c = pixels[i];
        pixels[i] = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    band[0] = static_cast<std::uint32_t>(rows);
    return reinterpret_cast<const std::int32_t*>(band.data());
}

// The quiz's state, for the page's tests: kind, coefficient, denominator,
// question number, then the marked lattice points as X, Y pairs in board units.
EMSCRIPTEN_KEEPALIVE const char* ravelto_state()
{
    static std::string out;
    const QuizState& s = app->quiz.State();
    out = "[" + std::to_string(s.kind) + "," + std::to_string(s.coefficient) + "," +
          std::to_string(s.denominator) + "," + std::to_string(s.questionNumber) + ",[";
    bool first = true;
    for (int X = BoardUnits::kLatticeMin; X <= BoardUnits::kLatticeMax; ++X) {
        for (int Y = BoardUnits::kLatticeMin; Y <= BoardUnits::kLatticeMax; ++Y) {
            if (s.Mark(X, Y) != 1) continue;
            if (!first) out += ',';
            first = false;
            out += std::to_string(X) + "," + std::to_string(Y);
        }
    }
    out += "]]";
    return out.c_str();
}

}  // extern "C"
