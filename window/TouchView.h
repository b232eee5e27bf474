#pragma once

#include <QWidget>

#include "ImageRaster.h"
#include "quiz/BoardTouch.h"

class RetainedBoard;

// The touch's magnified view over the window, while a finger rests on the
// board: the square the touch rule paints, at the screen's device pixels, and
// the label that names the point the finger would take.
class TouchView final : public QWidget {
public:
    explicit TouchView(QWidget* window);

    // Shows `view` (placed in logical pixels from the board's top left) of
    // `board`, whose top left is at `boardAt` in the window.
    void Show(const BoardTouch::View& view, const RetainedBoard& board, QPoint boardAt);
    // The label as last shown.
    QString Label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImageRaster raster_;
    QString label_;
    int labelHeight_ = 0;
};
