#include "WebForm.h"

#include <emscripten.h>

#include "quiz/Speech.h"

// The page's side: each call goes to the object the script handed to the module as `ui`.
// clang-format off
// A caption comes with the text a screen reader speaks for it (without its decoration).
EM_JS(void, ui_caption, (int control, const char* text, int length, const char* spoken, int spokenLength), {
    Module.ui.caption(control, UTF8ToString(text, length), UTF8ToString(spoken, spokenLength));
});
EM_JS(void, ui_announce, (const char* text, int length), { Module.ui.announce(UTF8ToString(text, length)); });
EM_JS(void, ui_accessible, (int control, int description, const char* text, int length), {
    Module.ui.accessible(control, description !== 0, UTF8ToString(text, length));
});
EM_JS(void, ui_visible, (int control, int visible), { Module.ui.visible(control, visible !== 0); });
EM_JS(void, ui_tab_stop, (int control, int stop), { Module.ui.tabStop(control, stop !== 0); });
EM_JS(void, ui_focus, (int control), { Module.ui.focus(control); });
EM_JS(void, ui_reset, (int width, int height, int color), { Module.ui.reset(width, height, color); });
EM_JS(void, ui_fill, (int color), { Module.ui.fill(color); });
EM_JS(void, ui_fill_rect, (int x, int y, int width, int height, int color), {
    Module.ui.fillRect(x, y, width, height, color);
});
EM_JS(void, ui_stroke_line, (double x1, double y1, double x2, double y2, double width, int color), {
    Module.ui.strokeLine(x1, y1, x2, y2, width, color);
});
EM_JS(void, ui_ellipse, (double cx, double cy, double rx, double ry, double penWidth, int pen, int fill), {
    Module.ui.ellipse(cx, cy, rx, ry, penWidth, pen, fill);
});
// clang-format on

void WebForm::SetCaption(Control control, std::string_view text)
{
    const std::string spoken = Speech::Unadorned(text);
    ui_caption(static_cast<int>(control), text.data(), static_cast<int>(text.size()), spoken.data(),
               static_cast<int>(spoken.size()));
}

void WebForm::SetVisible(Control control, bool visible)
{
    ui_visible(static_cast<int>(control), visible ? 1 : 0);
}

void WebForm::SetAccessibleName(Control control, std::string_view text)
{
    ui_accessible(static_cast<int>(control), 0, text.data(), static_cast<int>(text.size()));
}

void WebForm::SetAccessibleDescription(Control control, std::string_view text)
{
    ui_accessible(static_cast<int>(control), 1, text.data(), static_cast<int>(text.size()));
}

void WebForm::Announce(std::string_view text) { ui_announce(text.data(), static_cast<int>(text.size())); }

void WebForm::SetTabStop(Control control, bool stop) { ui_tab_stop(static_cast<int>(control), stop ? 1 : 0); }

void WebForm::SetFocus(Control control) { ui_focus(static_cast<int>(control)); }

void WebForm::Reset(int width, int height, Rgb color) { ui_reset(width, height, PackedColour(color)); }

void WebForm::Fill(Rgb color) { ui_fill(PackedColour(color)); }

void WebForm::FillRect(int x, int y, int width, int height, Rgb color)
{
    ui_fill_rect(x, y, width, height, PackedColour(color));
}

void WebForm::StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color)
{
    ui_stroke_line(x1, y1, x2, y2, width, PackedColour(color));
}

void WebForm::Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill)
{
    ui_ellipse(cx, cy, rx, ry, penWidth, PackedColour(pen), PackedColour(fill));
}
