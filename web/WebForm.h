#pragma once

#include "board/BoardRaster.h"
#include "board/RetainedBoard.h"
#include "PackedColour.h"
#include "quiz/FormControls.h"

// The web page's controls and board, as the quiz sees them: every operation is
// handed to the page's script, which changes the DOM and paints the canvas.
class WebForm final : public FormControls, private BoardRaster {
public:
    void SetCaption(Control control, std::string_view text) override;
    void SetVisible(Control control, bool visible) override;
    void SetAccessibleName(Control control, std::string_view text) override;
    void SetAccessibleDescription(Control control, std::string_view text) override;
    void Announce(std::string_view text) override;
    void SetTabStop(Control control, bool stop) override;
    void SetFocus(Control control) override;
    BoardCanvas& Board() override { return board_; }

    // The board's device pixels per logical pixel: the page's scale times the screen's.
    void SetBoardRatio(double ratio) { board_.SetRatio(ratio); }

private:
    void Reset(int width, int height, Rgb color) override;
    void Fill(Rgb color) override;
    void FillRect(int x, int y, int width, int height, Rgb color) override;
    void StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color) override;
    void Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill) override;

    RetainedBoard board_{*this};
};
