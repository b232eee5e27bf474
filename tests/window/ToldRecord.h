#pragma once

// What assistive technology was told of a window: the toolkit's accessibility
// events, caught through its update handler as a screen reader's bridge gets
// them, each text taken as it was when told; the object last told to have the
// focus; the notifications shown (what a screen reader speaks by itself).
#include <QAccessible>
#include <QString>
#include <map>
#include <tuple>
#include <vector>

class QWidget;

class ToldRecord {
public:
    // An accessible text: the object, the child's index (-1 for the object itself), which text.
    using Key = std::tuple<const QObject*, int, QAccessible::Text>;

    // Catches every event from now on, with the platform's accessibility switched on as a running
    // screen reader switches it on; one record at a time.
    ToldRecord();
    ~ToldRecord();
    ToldRecord(const ToldRecord&) = delete;
    ToldRecord& operator=(const ToldRecord&) = delete;

    // Forgets all, and takes every text of `window` and its focus as told: a screen reader reads
    // them as it appears.
    void Restart(QWidget* window);
    // Every accessible name and description of `window` now: each widget's, and each child's of a
    // widget whose children are not widgets (the board's points).
    static std::map<Key, QString> Texts(QWidget* window);

    const std::map<Key, QString>& Told() const { return told_; }
    // The object, and child, that the last focus event named; none before any.
    std::pair<const QObject*, int> LastFocus() const { return focus_; }
    // The texts of the notifications shown since the last call.
    std::vector<QString> TakeNotifications();

private:
    static void Handle(QAccessibleEvent* event);

    std::map<Key, QString> told_;
    std::pair<const QObject*, int> focus_{nullptr, -1};
    std::vector<QString> notifications_;
};
