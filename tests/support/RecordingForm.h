#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardCanvas.h"
#include "quiz/FormControls.h"

// Names a control as the tests write it: "Label1", "Command11" ...
std::string Name(Control control);

// A form engine that records every operation in one log and keeps the
// controls' captions and visibility, starting from the window's design state.
class RecordingForm final : public FormControls, public BoardCanvas {
public:
    RecordingForm();

    void SetCaption(Control control, std::string_view text) override;
    void SetVisible(Control control, bool visible) override;
    void SetAccessibleName(Control control, std::string_view text) override;
    void SetAccessibleDescription(Control control, std::string_view text) override;
    void Announce(std::string_view text) override;
    void SetTabStop(Control control, bool stop) override;
    void SetFocus(Control control) override;
    BoardCanvas& Board() override { return *this; }

    void Cls() override;
    void Line(float x1, float y1, float x2, float y2) override;
    void Circle(float x, float y, float radius, Rgb color) override;
    void SetDrawWidth(int pixels) override;
    void SetForeColor(Rgb color) override;

    const std::string& Caption(Control control) const { return captions_.at(control); }
    // The visibility last set: what the learner sees, which the quiz itself never asks.
    bool IsVisible(Control control) const { return visible_.at(control); }

    // Every operation in order: "Caption Label1 第1問", "Visible Label9 0", "Cls",
    // "Line -8 -8 8 -8 w1 0,0,0" (with the pen width and colour in force), "Circle 0 0 0.5 w1 255,0,0",
    // "DrawWidth 4", "ForeColor 255,0,0".
    std::vector<std::string> log;
    // What a screen reader is told, in order, kept apart from `log`:
    // "Name Label2 ｙ＝3χ", "Description Picture1 印なし。あと3つ", "Announce ～χは比例".
    std::vector<std::string> spoken;
    // The board operations only, since the last Cls (Cls included).
    std::vector<std::string> boardSinceCls;

    // Where the keyboard focus is, and whether Tab stops at a control, as last set.
    std::optional<Control> focused;
    std::map<Control, bool> tabStop;
    // Called when the focus moves, as a toolkit tells the control that took or lost it.
    std::function<void(std::optional<Control> from, Control to)> focusMoved;

    int drawWidth = 1;
    Rgb foreColor = kBlack;

    // Board operations in the log from index `from` on.
    std::vector<std::string> BoardOps(std::size_t from = 0) const;

private:
    void Board(std::string op);

    std::map<Control, std::string> captions_;
    std::map<Control, bool> visible_;
};

// Formats a float as the log writes it: shortest form that reads back the same.
std::string Num(float v);
