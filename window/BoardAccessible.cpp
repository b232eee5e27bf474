/*
 * Presents the board to screen readers as one parent with one child per lattice point, indexed row
 * by row from the lattice's minimum corner. Child interfaces are made only when first asked for in
 * child() and registered with the toolkit. Only their ids are cached in points_, and the
 * destructor deletes the registered ones. Each point holds a guarded pointer to the board, so
 * after the board is gone it reports invalid with empty text. Names, descriptions, focus and
 * presses are read from or handed to BoardWidget at the moment they are asked for.
 */
#include "BoardAccessible.h"

#include "BoardWidget.h"
#include <algorithm>
#include <cmath>

#include "board/BoardPixels.h"

namespace {

// One lattice point: a focusable child with a name and no children of its own,
// whose press action is Space on it.
class PointAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Index is in [0, PointCount()), since child() is the only place that creates these.
    PointAccessible(BoardWidget* board, int index) : board_(board), index_(index) {}

    bool isValid() const override { return !board_.isNull(); }
    // There is no object of its own, so events about a point are raised on the board with the
    // point's child index.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return board_ ? board_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(board_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!board_) return {};
        if (t == QAccessible::Name) return board_->PointName(BoardAccessible::PointAt(index_));
        if (t == QAccessible::Description) return board_->PointDescription(index_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The square of pixels around the point, on the screen.
    QRect rect() const override
    {
        if (!board_) return {};
        const LatticePoint p = BoardAccessible::PointAt(index_);
        const BoardPixels::Point at =
            BoardPixels::ToPixels({static_cast<double>(p.X), static_cast<double>(p.Y)});
        // Truncated: a scale of 25 pixels per unit gives half 12 and a 24-pixel square centred on
        // the point.
        const int half = static_cast<int>(BoardPixels::ScaleX() / 2);
        // ToPixels gives widget-local pixels, and mapToGlobal turns them into the screen
        // coordinates the interface must report.
        const QPoint centre = board_->mapToGlobal(QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
        return QRect(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
    }

    QAccessible::Role role() const override { return QAccessible::Client; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the action interface is offered. Any other interface type yields null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& name) override
    {
        if (board_ && name == pressAction()) board_->ActivatePoint(BoardAccessible::PointAt(index_));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!board_) {
            s.invalid = true;
            return s;
        }
        s.focusable = board_->focusPolicy() != Qt::NoFocus;
        const std::optional<LatticePoint> cursor = board_->AccessibleCursor();
        // This matches focusChild(): only the cursor's point, and only while the board holds the
        // focus.
        s.focused = board_->hasFocus() && cursor && BoardAccessible::IndexOf(*cursor) == index_;
        s.invisible = !board_->isVisible();
        return s;
    }

private:
    QPointer<BoardWidget> board_;
    int index_;
};

}  // namespace

BoardAccessible::BoardAccessible(BoardWidget* board) : QAccessibleWidget(board, QAccessible::Client) {}

// Ids left at zero were never registered and are skipped.
BoardAccessible::~BoardAccessible()
{
    for (QAccessible::Id id : points_) {
        if (id) QAccessible::deleteAccessibleInterface(id);
    }
}

// Returns null for any other object, so the toolkit falls back to its own interfaces.
QAccessibleInterface* BoardAccessible::Factory(const QString&, QObject* object)
{
    if (auto* board = dynamic_cast<BoardWidget*>(object)) return new BoardAccessible(board);
    return nullptr;
}

int BoardAccessible::IndexOf(LatticePoint point)
{
    // With a lattice from -3 to 3 (kSide 7), point (1, -2) gives (−2+3)·7 + (1+3) = 11. A point
    // off the lattice gives an index that child() rejects.
    return (point.Y - BoardUnits::kLatticeMin) * kSide + (point.X - BoardUnits::kLatticeMin);
}

LatticePoint BoardAccessible::PointAt(int index)
{
    // This inverts IndexOf: index 11 with kSide 7 gives X = −3 + 4 = 1 and Y = −3 + 1 = −2.
    return {BoardUnits::kLatticeMin + index % kSide, BoardUnits::kLatticeMin + index / kSide};
}

BoardWidget* BoardAccessible::Board() const { return static_cast<BoardWidget*>(widget()); }

int BoardAccessible::childCount() const { return kSide * kSide; }

QAccessibleInterface* BoardAccessible::child(int index) const
{
    if (index < 0 || index >= kSide * kSide) return nullptr;
    QAccessible::Id& id = points_[static_cast<std::size_t>(index)];
    // An id of zero means not yet registered, because points_ starts zero-filled. The registry
    // then owns the new interface.
    if (!id) id = QAccessible::registerAccessibleInterface(new PointAccessible(Board(), index));
    return QAccessible::accessibleInterface(id);
}

int BoardAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // The scan checks only registered ids, since a child never handed out has no interface to
    // match.
    for (int i = 0; i < kSide * kSide; ++i) {
        const QAccessible::Id id = points_[static_cast<std::size_t>(i)];
        if (id && QAccessible::accessibleInterface(id) == child) return i;
    }
    return -1;
}

QAccessibleInterface* BoardAccessible::childAt(int x, int y) const
{
    const QPoint local = Board()->mapFromGlobal(QPoint(x, y));
    // Points outside the widget give null instead of a clamped neighbour.
    if (!Board()->rect().contains(local)) return nullptr;
    const BoardPixels::Point units =
        BoardPixels::ToUnits({static_cast<double>(local.x()), static_cast<double>(local.y())});
    // A hit anywhere inside snaps to the nearest lattice point.
    return child(IndexOf(NearestLattice(units.x, units.y)));
}

QAccessibleInterface* BoardAccessible::focusChild() const
{
    const std::optional<LatticePoint> cursor = Board()->AccessibleCursor();
    // Without focus or a cursor, no child is focused. The board itself then holds the focus as a
    // whole.
    if (!Board()->hasFocus() || !cursor) return nullptr;
    return child(IndexOf(*cursor));
}
