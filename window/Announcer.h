#pragma once

#include <QWidget>

// Speaks a text to a screen reader without moving the focus: an object of the
// notification role, named with the text and shown anew for each announcement.
// It has no size and paints nothing, so neither the pixels nor the mouse see it.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* parent);

    // Tells a screen reader `text` once.
    void Announce(const QString& text);
    // The text last announced.
    const QString& Text() const { return text_; }

private:
    QString text_;
};
