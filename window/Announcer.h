#pragma once

#include <QWidget>

// Speaks a text to a screen reader without moving the focus: an object of the
// notification role, named with the text and shown anew for each announcement,
// hidden while it has nothing to say and whenever its window hides (so that
// the window shown again says nothing again). It has no size and paints
// nothing, so neither the pixels nor the mouse see it.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* parent);

    // Tells a screen reader `text` once, and keeps it; an empty text keeps nothing and says nothing.
    void Announce(const QString& text);
    // The text last announced.
    const QString& Text() const { return text_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_;
};
