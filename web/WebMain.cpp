// The module the web page loads: the quiz, its form and its board, and the
// entry points the page's script calls to start it and hand it the learner's input.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WebForm.h"
#include "board/BoardPixels.h"
#include "form/AnswerPicture.h"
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

// The answer picture of push button `control`, `side` device pixels square, as
// RGBA bytes, rows top first; null when the control shows no answer picture.
// The bytes stay until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* ravelto_answer_picture(int control, int side)
{
    static std::vector<std::uint8_t> rgba;
    if (control < 0 || control >= kControlCount || side <= 0) return nullptr;
    const auto answer = AnswerPicture::Named(FormDescription::Entry(static_cast<Control>(control)).picture);
    if (!answer) return nullptr;
    const std::vector<std::uint32_t> pixels = AnswerPicture::Draw(*answer, side);
    rgba.resize(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        rgba[4 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
        rgba[4 * i + 3] = 0xFF;
    }
    return rgba.data();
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
