#pragma once

#include "board/RetainedBoard.h"
#include "WebRaster.h"
#include "quiz/FormControls.h"

// The web page's controls and board, as the quiz sees them: every operation is
// handed to the page's script, which changes the DOM and paints the canvas.
class WebForm final : public FormControls {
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
    const RetainedBoard& KeptBoard() const { return board_; }

private:
    WebRaster raster_{0};
    RetainedBoard board_{raster_};
};
