// The module the web page loads: the quiz, its form and its board, and the
// entry points the page's script calls for the learner's input.
#include <emscripten.h>

#include <string>

#include "WebForm.h"
#include "board/BoardPixels.h"
#include "form/FormDescription.h"
#include "quiz/ClockRandomSource.h"
#include "quiz/Quiz.h"

namespace {

struct App {
    WebForm form;
    ClockRandomSource random;
    Quiz quiz{form, random};
};

App* app = nullptr;

void AppendString(std::string& out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

// The form's description as JSON, for the page to build its controls from.
std::string FormJson()
{
    using namespace FormDescription;
    std::string out = "{\"caption\":";
    AppendString(out, kCaption);
    out += ",\"width\":" + std::to_string(kClientWidth) + ",\"height\":" + std::to_string(kClientHeight);
    const auto colour = [](Rgb c) { return std::to_string(PackedColour(c)); };
    out += ",\"background\":" + colour(kBackground) + ",\"text\":" + colour(kLabelText) + ",\"faces\":[";
    for (std::size_t i = 0; i < kFaces.size(); ++i) {
        if (i) out += ',';
        AppendString(out, kFaces[i]);
    }
    out += "],\"controls\":[";
    bool first = true;
    for (const ControlSpec& s : Controls()) {
        if (!first) out += ',';
        first = false;
        static constexpr const char* kKinds[] = {"picture", "label",         "line",
                                                 "board",   "pictureButton", "button"};
        out += "{\"id\":" + std::to_string(static_cast<int>(s.control)) + ",\"name\":";
        AppendString(out, s.name);
        out += ",\"kind\":\"" + std::string(kKinds[static_cast<int>(s.kind)]) + "\"";
        out += ",\"rect\":[" + std::to_string(s.rect.left) + "," + std::to_string(s.rect.top) + "," +
               std::to_string(s.rect.width) + "," + std::to_string(s.rect.height) + "]";
        out += ",\"back\":" + colour(s.back) + ",\"font\":" + std::to_string(s.fontPixels);
        out += ",\"bold\":" + std::string(s.bold ? "true" : "false");
        out += ",\"centre\":" + std::string(s.align == Align::Centre ? "true" : "false");
        out += ",\"caption\":";
        AppendString(out, s.caption);
        out += ",\"visible\":" + std::string(s.visible ? "true" : "false") + ",\"picture\":";
        AppendString(out, s.picture);
        out += ",\"pictureSize\":" + std::to_string(s.pictureSize) + ",\"tab\":" + std::to_string(s.tabIndex);
        out += ",\"accessibleName\":";
        AppendString(out, s.accessibleName);
        out += ",\"description\":";
        AppendString(out, s.accessibleDescription);
        out += '}';
    }
    out += "]}";
    return out;
}

}  // namespace

extern "C" {

// The form's description, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* ravelto_form()
{
    static const std::string json = FormJson();
    return json.c_str();
}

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

// A completed click on a push button, by its control number.
EMSCRIPTEN_KEEPALIVE void ravelto_click(int control) { app->quiz.Click(static_cast<Control>(control)); }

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

// The quiz's state, for the page's tests: kind, coefficient, denominator,
// question number, then the marked lattice points as X, Y pairs in board units.
EMSCRIPTEN_KEEPALIVE const char* ravelto_state()
{
    static std::string out;
    const QuizState& s = app->quiz.State();
    out = "[" + std::to_string(s.kind) + "," + std::to_string(s.coefficient) + "," +
          std::to_string(s.denominator) + "," + std::to_string(s.questionNumber) + ",[";
    bool first = true;
    for (int X = -8; X <= 8; ++X) {
        for (int Y = -8; Y <= 8; ++Y) {
            if (s.marks[X + 8][Y + 8] != 1) continue;
            if (!first) out += ',';
            first = false;
            out += std::to_string(X) + "," + std::to_string(Y);
        }
    }
    out += "]]";
    return out.c_str();
}

}  // extern "C"
