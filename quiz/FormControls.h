#pragma once

#include <string_view>

#include "Control.h"

class BoardCanvas;

// What the quiz asks of the window's controls. Texts are UTF-8.
class FormControls {
public:
    virtual ~FormControls() = default;

    // The label shows `text` at once, in its own font and colours; "" leaves its background.
    virtual void SetCaption(Control control, std::string_view text) = 0;
    // A hidden control is not drawn and takes no clicks.
    virtual void SetVisible(Control control, bool visible) = 0;
    // The control's name for a screen reader; a change is announced.
    virtual void SetAccessibleName(Control control, std::string_view text) = 0;
    // The control's description for a screen reader; a change is announced.
    virtual void SetAccessibleDescription(Control control, std::string_view text) = 0;
    // Tells a screen reader `text` once, at once, where no move of the focus says it.
    virtual void Announce(std::string_view /*text*/) {}
    // Whether Tab stops at the control (a control that takes the focus).
    virtual void SetTabStop(Control control, bool stop) = 0;
    // Moves the keyboard focus to the control, which is shown.
    virtual void SetFocus(Control control) = 0;
    // The board `Picture1`.
    virtual BoardCanvas& Board() = 0;
};
