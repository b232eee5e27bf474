/*
 * Records the form: it starts from each control's design caption and visibility, updates them as
 * the quiz sets them, and writes each caption, visibility and board operation as one text entry in
 * log. Board operations also go to boardSinceCls, which Cls empties; accessible names,
 * descriptions and announcements go only to spoken; tab stops and focus are kept but not logged.
 */
#include "RecordingForm.h"

#include <gtest/gtest.h>

#include <charconv>

#include "form/FormDescription.h"

std::string Name(Control control) { return std::string(FormDescription::Entry(control).name); }

std::string Num(float v)
{
    char buffer[32];
    // With no format given, to_chars writes the shortest text that reads back as the same float,
    // such as 0.5 or -8.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

namespace {

std::string Colour(Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

RecordingForm::RecordingForm()
{
    // The design state of the window's controls.
    for (const auto& entry : FormDescription::Controls()) {
        captions_[entry.control] = std::string(entry.caption);
        visible_[entry.control] = entry.visible;
    }
}

void RecordingForm::SetCaption(Control control, std::string_view text)
{
    captions_[control] = std::string(text);
    log.push_back("Caption " + Name(control) + " " + std::string(text));
}

void RecordingForm::SetVisible(Control control, bool visible)
{
    visible_[control] = visible;
    if (!visible && focused == control) focused.reset();  // a hidden control loses the focus
    log.push_back("Visible " + Name(control) + (visible ? " 1" : " 0"));
}

void RecordingForm::SetTabStop(Control control, bool stop) { tabStop[control] = stop; }

// A move to the control that already has the focus calls nothing; otherwise focusMoved gets the
// previous focus, empty if there was none.
void RecordingForm::SetFocus(Control control)
{
    EXPECT_TRUE(visible_.at(control)) << "the focus moved to the hidden " << Name(control);
    if (focused == control) return;
    const std::optional<Control> from = focused;
    focused = control;
    if (focusMoved) focusMoved(from, control);
}

void RecordingForm::SetAccessibleName(Control control, std::string_view text)
{
    spoken.push_back("Name " + Name(control) + " " + std::string(text));
}

void RecordingForm::Announce(std::string_view text) { spoken.push_back("Announce " + std::string(text)); }

void RecordingForm::SetAccessibleDescription(Control control, std::string_view text)
{
    spoken.push_back("Description " + Name(control) + " " + std::string(text));
}

// Each board operation goes to both records in the same order.
void RecordingForm::Board(std::string op)
{
    boardSinceCls.push_back(op);
    log.push_back(std::move(op));
}

void RecordingForm::Cls()
{
    // Cleared before recording, so Cls is always the first entry of boardSinceCls.
    boardSinceCls.clear();
    Board("Cls");
}

void RecordingForm::Line(float x1, float y1, float x2, float y2)
{
    // A line takes the width and colour last set; Circle takes its own colour but the width in
    // force.
    Board("Line " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " w" +
          std::to_string(drawWidth) + " " + Colour(foreColor));
}

void RecordingForm::Circle(float x, float y, float radius, Rgb color)
{
    Board("Circle " + Num(x) + " " + Num(y) + " " + Num(radius) + " w" + std::to_string(drawWidth) + " " +
          Colour(color));
}

void RecordingForm::SetDrawWidth(int pixels)
{
    // Stored before logging, so later Line and Circle entries show the new width.
    drawWidth = pixels;
    Board("DrawWidth " + std::to_string(pixels));
}

void RecordingForm::SetForeColor(Rgb color)
{
    foreColor = color;
    Board("ForeColor " + Colour(color));
}

std::vector<std::string> RecordingForm::BoardOps(std::size_t from) const
{
    std::vector<std::string> ops;
    for (std::size_t i = from; i < log.size(); ++i) {
        // Drops Caption and Visible entries by prefix; the rest of log is board operations.
        if (log[i].rfind("Caption ", 0) != 0 && log[i].rfind("Visible ", 0) != 0) {
            ops.push_back(log[i]);
        }
    }
    return ops;
}
