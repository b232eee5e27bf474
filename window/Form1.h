#pragma once

#include <QWidget>
#include <QString>
#include <array>
#include <functional>

#include "quiz/FormControls.h"
#include "quiz/Quiz.h"

class Announcer;
class BoardWidget;
class QLabel;
class QPushButton;
class RandomSource;
namespace FormDescription {
struct ControlSpec;
}

// The one window: every control at its place, the quiz it owns, and the wiring
// of the controls' events to the quiz's handlers.
class Form1 final : public QWidget, public FormControls {
public:
    // Builds every control in its first state, then runs the quiz's start-up.
    explicit Form1(RandomSource& random, QWidget* parent = nullptr);
    ~Form1() override;

    void SetCaption(Control control, std::string_view text) override;
    void SetVisible(Control control, bool visible) override;
    void SetAccessibleName(Control control, std::string_view text) override;
    void SetAccessibleDescription(Control control, std::string_view text) override;
    void Announce(std::string_view text) override;
    void SetTabStop(Control control, bool stop) override;
    void SetFocus(Control control) override;
    BoardCanvas& Board() override;

    const Quiz& QuizLogic() const { return quiz_; }
    BoardWidget* Picture1() const { return picture1_; }
    QWidget* Widget(Control control) const;
    // The text last announced to a screen reader.
    QString Announced() const;

protected:
    // Enter presses a focused push button, as Space does, with Shift or without.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Hidden or minimised, it lets go of every button held down: a finger's press cut off so takes
    // nothing, and its lift, should it come, presses nothing.
    void hideEvent(QHideEvent* event) override;

private:
    // Runs a learner's action on the quiz. What it announces is said once, after it, and kept for a
    // screen reader until the next action; an action that says nothing leaves nothing kept, since the
    // words before it may no longer be true (a count of points still needed, a hint gone).
    void Act(const std::function<void()>& action);
    void BuildControls();
    QWidget* BuildControl(const FormDescription::ControlSpec& entry);

    std::array<QWidget*, kControlCount> controls_{};
    BoardWidget* picture1_ = nullptr;
    Announcer* announcer_ = nullptr;
    bool acting_ = false;
    QString said_;  // what the action under way has announced
    Quiz quiz_;
};
