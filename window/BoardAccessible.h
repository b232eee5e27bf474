#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <array>

#include "board/BoardUnits.h"

class BoardWidget;

// The board as a screen reader sees it: the board, and under it one child per
// lattice point, named in the learner's coordinates with its mark ("(1, －2)
// 印あり"). The point under the keyboard cursor is the focused child while the
// board has the focus, so a screen reader speaks each move of the cursor as a
// move of the focus.
class BoardAccessible final : public QAccessibleWidget {
    static constexpr int kSide = BoardUnits::kLatticeMax - BoardUnits::kLatticeMin + 1;

public:
    explicit BoardAccessible(BoardWidget* board);
    ~BoardAccessible() override;

    // The toolkit's factory: this interface for the board, none for anything else.
    static QAccessibleInterface* Factory(const QString& className, QObject* object);
    // The child index of the lattice point (X, Y), and the point of a child index.
    static int IndexOf(LatticePoint point);
    static LatticePoint PointAt(int index);
    static constexpr int PointCount() { return kSide * kSide; }

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    BoardWidget* Board() const;

private:
    // Each point's interface, made when first asked for; the toolkit's registry owns them.
    mutable std::array<QAccessible::Id, kSide * kSide> points_{};
};
