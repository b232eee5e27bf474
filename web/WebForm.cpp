/*
 * Passes each form operation to the page's script through EM_JS functions that call the matching
 * method on `Module.ui`. Controls go over as their integer enum values, flags as 0 or 1 turned
 * back into booleans by `!== 0`, and each text as a pointer and byte length that UTF8ToString
 * decodes. Nothing is returned, so the page's changes are never confirmed.
 */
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
// One script entry serves both the accessible name and the description, chosen by the
// `description` flag.
EM_JS(void, ui_accessible, (int control, int description, const char* text, int length), {
    Module.ui.accessible(control, description !== 0, UTF8ToString(text, length));
});
EM_JS(void, ui_visible, (int control, int visible), { Module.ui.visible(control, visible !== 0); });
EM_JS(void, ui_tab_stop, (int control, int stop), { Module.ui.tabStop(control, stop !== 0); });
EM_JS(void, ui_focus, (int control), { Module.ui.focus(control); });
// clang-format on

void WebForm::SetCaption(Control control, std::string_view text)
{
    // The spoken form lives in this local string until ui_caption returns, and the script copies
    // the bytes during the call.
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
    // Flag 0 selects the accessible name.
    ui_accessible(static_cast<int>(control), 0, text.data(), static_cast<int>(text.size()));
}

void WebForm::SetAccessibleDescription(Control control, std::string_view text)
{
    // Flag 1 selects the description.
    ui_accessible(static_cast<int>(control), 1, text.data(), static_cast<int>(text.size()));
}

// The length is passed explicitly, so a string_view without a terminating null is read correctly.
void WebForm::Announce(std::string_view text) { ui_announce(text.data(), static_cast<int>(text.size())); }

void WebForm::SetTabStop(Control control, bool stop) { ui_tab_stop(static_cast<int>(control), stop ? 1 : 0); }

void WebForm::SetFocus(Control control) { ui_focus(static_cast<int>(control)); }
