#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/BoardCanvas.h"
#include "ImageRaster.h"
#include "board/RetainedBoard.h"
#include "quiz/BoardTouch.h"
#include "quiz/Quiz.h"

class QTouchEvent;
class TouchView;

// The board: a square that keeps what is drawn on it until Cls. Every drawing
// operation goes at once into an image at the screen's device resolution;
// painting only copies that image. The image is drawn anew, crisp, when the
// device pixel ratio changes. While it has the focus and the keyboard is in use,
// a ring over the image shows the keyboard's lattice cursor. For a screen reader
// the board has a child per lattice point (BoardAccessible), and the point under
// the cursor takes the accessible focus at each move; each point's press action
// is Space on it. A finger on the board shows a magnified view of the point it
// would take and takes it as it lifts (BoardTouch); a finger landing elsewhere
// in the window, the board covered or hidden end that touch. The fingers are
// followed through the window's own touch events, which carry them all.
class BoardWidget final : public QWidget, public BoardCanvas {
public:
    // Called on every press of a mouse button with the button, the shift state and x, y in board units.
    using MouseDownHandler = std::function<void(int button, int shift, float x, float y)>;

    // Called on the board's keys (the board's key table says which).
    using KeyDownHandler = std::function<void(BoardKey key)>;
    // Called on the learner's every key press (true) and pointer press (false), anywhere.
    using InputHandler = std::function<void(bool fromKeyboard)>;
    // Called when the board takes (true) or loses (false) the keyboard focus.
    using FocusHandler = std::function<void(bool focused)>;
    // The lattice cursor, when it can be shown.
    using CursorSource = std::function<std::optional<LatticePoint>()>;
    // Whether the cursor's ring is to show (the keyboard is in use).
    using RingRule = std::function<bool()>;
    // Called when a screen reader presses a lattice point.
    using ActivateHandler = std::function<void(LatticePoint point)>;
    // A lattice point's name for a screen reader (UTF-8).
    using PointNamer = std::function<std::string(LatticePoint point)>;
    // What the board says for a screen reader as it takes the focus (UTF-8).
    using EntrySource = std::function<std::string()>;

    explicit BoardWidget(QWidget* parent = nullptr);

    void SetMouseDownHandler(MouseDownHandler handler) { mouseDown_ = std::move(handler); }
    void SetActivateHandler(ActivateHandler handler) { activate_ = std::move(handler); }
    void SetKeyDownHandler(KeyDownHandler handler) { keyDown_ = std::move(handler); }
    void SetFocusHandler(FocusHandler handler) { focusChanged_ = std::move(handler); }
    void SetInputHandler(InputHandler handler) { input_ = std::move(handler); }
    void SetCursorSource(CursorSource source) { cursor_ = std::move(source); }
    void SetRingRule(RingRule rule) { ringShown_ = std::move(rule); }
    void SetPointNamer(PointNamer namer) { pointName_ = std::move(namer); }
    void SetEntrySource(EntrySource source) { entry_ = std::move(source); }
    // Drops every handler and the cursor's source: the board calls out no more.
    void Detach();
    // Where the cursor's ring is painted over the board; none while it is not.
    std::optional<LatticePoint> RingAt() const;
    // The cursor as a screen reader follows it, whether or not the keyboard is in use.
    std::optional<LatticePoint> AccessibleCursor() const;
    QString PointName(LatticePoint point) const;
    // A screen reader's press of the lattice point `point`: Space on it.
    void ActivatePoint(LatticePoint point);
    // The touch's magnified view, shown while a finger rests on the board.
    TouchView* View() const { return view_; }
    // The description of the point `index` (BoardAccessible's numbering): what the board says as it
    // takes the focus, on the point the focus came to, until the cursor leaves it; else none.
    QString PointDescription(int index) const;
    // The controls over the board may have shown or hidden: a finger's touch on the board, covered now,
    // ends and takes nothing.
    void CoverChanged();
    // Tells a screen reader of each point whose name or description is not what it was last told;
    // called once the handling of an input is done. The first call only takes note.
    void TellPointChanges();

    void Cls() override;
    void Line(float x1, float y1, float x2, float y2) override;
    void Circle(float x, float y, float radius, Rgb color) override;
    void SetDrawWidth(int pixels) override { board_.SetDrawWidth(pixels); }
    void SetForeColor(Rgb color) override { board_.SetForeColor(color); }

    int DrawWidth() const { return board_.DrawWidth(); }
    Rgb ForeColor() const { return board_.ForeColor(); }
    // The retained picture, one pixel per device pixel.
    const QImage& Image() const { return raster_.Image(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Hidden, it ends a finger's touch: the finger's lift may never come.
    void hideEvent(QHideEvent* event) override;
    // Tells whether the learner's last input anywhere was a key or a pointer.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Tells a screen reader that the point under the cursor has the focus.
    void FocusCursorPoint();
    // Hands the touch rule the fingers of one of the window's touch events: those that land on the
    // uncovered board and their slides and lifts, and that another finger landed elsewhere. The
    // toolkit hands a control only the fingers it routes there; it routes a finger that lands on the
    // board to another control when one rests there already, and it can lose the lift of a finger
    // that joins one resting, but the window's own events carry them all. True when a finger landed.
    bool FollowFingers(const QTouchEvent* event);
    // Shows or hides the view as the touch rule says.
    void ShowView();
    // True while the answer buttons lie over the board.
    bool Covered() const;

    ImageRaster raster_;
    RetainedBoard board_{raster_};
    BoardTouch touch_;
    std::set<int> fingers_;  // the ids of the fingers that landed on the board and rest
    TouchView* view_ = nullptr;
    MouseDownHandler mouseDown_;
    ActivateHandler activate_;
    KeyDownHandler keyDown_;
    FocusHandler focusChanged_;
    InputHandler input_;
    CursorSource cursor_;
    RingRule ringShown_;
    PointNamer pointName_;
    EntrySource entry_;
    int entryPoint_ = -1;
    // What a screen reader was last told: each point's name, and the one described point and its text.
    std::vector<QString> toldNames_;
    int toldEntryPoint_ = -1;
    QString toldEntry_;
};
