#include "RecordingForm.h"

#include <charconv>

std::string Name(Control control)
{
    switch (control) {
    case Control::Label1: return "Label1";
    case Control::Label3: return "Label3";
    case Control::Label4: return "Label4";
    case Control::Label5: return "Label5";
    case Control::Label6: return "Label6";
    case Control::Label7: return "Label7";
    case Control::Label8: return "Label8";
    case Control::Label9: return "Label9";
    case Control::Label10: return "Label10";
    case Control::Line1: return "Line1";
    case Control::Command1: return "Command1";
    case Control::Command11: return "Command11";
    case Control::Command12: return "Command12";
    case Control::Command13: return "Command13";
    case Control::Command14: return "Command14";
    }
    return "?";
}

std::string Num(float v)
{
    char buffer[32];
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
    captions_ = {{Control::Label1, "第１問"}, {Control::Label3, "ｙ="}, {Control::Label4, "－"},
                 {Control::Label5, ""},       {Control::Label6, ""},    {Control::Label7, ""},
                 {Control::Label8, "χ"},      {Control::Label9, "第１問"},
                 {Control::Label10, "●グラフの形はどれ？●"}, {Control::Command1, "出題"}};
    for (Control c : {Control::Label1, Control::Label3, Control::Label4, Control::Label10,
                      Control::Command11, Control::Command12, Control::Command13, Control::Command14}) {
        visible_[c] = true;
    }
    for (Control c : {Control::Label5, Control::Label6, Control::Label7, Control::Label8, Control::Label9,
                      Control::Line1, Control::Command1}) {
        visible_[c] = false;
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
    log.push_back("Visible " + Name(control) + (visible ? " 1" : " 0"));
}

void RecordingForm::Board(std::string op)
{
    boardSinceCls.push_back(op);
    log.push_back(std::move(op));
}

void RecordingForm::Cls()
{
    boardSinceCls.clear();
    Board("Cls");
}

void RecordingForm::Line(float x1, float y1, float x2, float y2)
{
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
        if (log[i].rfind("Caption ", 0) != 0 && log[i].rfind("Visible ", 0) != 0) {
            ops.push_back(log[i]);
        }
    }
    return ops;
}
