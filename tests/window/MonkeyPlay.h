#pragma once

// A class of learners on the desktop, at random: every input they have, drawn
// from a seed and played on the real window through the toolkit's own paths
// (mouse, keys, fingers on a touchscreen, a screen reader's press actions,
// another window taking the focus, the window hidden or minimised, the
// screen's scale changed), with a record of what the learner did that the
// judge needs (which fingers rest where, which mouse buttons are held, whether
// the last input was a key, which button a step must press).
#include <QPoint>
#include <QPointingDevice>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "quiz/Control.h"
#include "quiz/RandomSource.h"

class Form1;

// Where an action lands; resolved on the window as it is when the action is played.
struct Spot {
    enum class Place : std::uint8_t {
        Anywhere,    // the window's point `at`
        Lattice,     // the lattice point `index` (0 to 288), `offset` pixels off
        GraphPoint,  // the graph's lattice point `index` (modulo their number), `offset` pixels off
        Button,  // the push button `index` (0 to 3 the answer buttons, 4 「出題」), `offset` from its centre
        OffBoard,  // `offset` pixels beyond the board's side `index`, at `at.x()` per mille along it
    };
    Place place = Place::Anywhere;
    int index = 0;
    QPoint at;
    QPoint offset;
};

struct Action {
    enum class Kind : std::uint8_t {
        Click,        // a mouse button pressed and released
        Press,        // a mouse button pressed and held
        Release,      // a held mouse button released (or one not held)
        DoubleClick,  // a double click
        Drag,         // pressed at `from`, moved, released at `to`
        Key,          // a key, with Shift or without
        Tap,          // a finger down and up at `from`
        FingerDown,   // a finger lands at `from` and rests
        FingerMove,   // the resting finger `finger` (modulo their number) slides to `to`
        FingerUp,     // the resting finger `finger` lifts at `to`
        Slide,        // a finger lands at `from`, slides to `to` and lifts there
        Cancel,       // the system takes the fingers' gesture over (TouchCancel)
        PressPoint,   // a screen reader's press action on the lattice point at `from`
        PressButton,  // a screen reader's press action on the button at `from`, shown or not
        FocusAway,    // another window takes the focus
        FocusBack,    // the window is activated again
        Hide,         // the window hidden, then shown and activated again
        Minimise,     // the window minimised, then shown and activated again
        Rescale,      // the screen's scale becomes `scale`
    };
    Kind kind = Kind::Click;
    Qt::MouseButton button = Qt::LeftButton;
    bool shift = false;
    int key = 0;  // Qt::Key
    int finger = 0;
    Spot from, to;
    double scale = 1;
};

// Draws the next action from `g`, whatever the window shows: the seed alone gives the actions.
Action DrawAction(std::mt19937_64& g);

// A finger resting on the touchscreen.
struct Finger {
    int id = 0;
    QPoint at;             // in the window
    bool toBoard = false;  // it landed on the uncovered board, which takes its events
    bool covered = false;  // the answer buttons have covered the board since it landed: its touch is over
    bool alone = false;    // no other finger was on the board as it landed, and none has landed since
};

// What the learner has done that the judge needs.
struct LearnerRecord {
    std::vector<Finger> fingers;
    std::set<Qt::MouseButton> held;
    bool away = false;          // another window has the focus
    bool lastInputKey = false;  // the learner's last input to the window was a key
    bool keyReached = false;    // this step's key reached the window
    bool stillHidden = false;   // a window hidden or minimised this step did not come back
    bool noInput = false;       // this step was no input of the learner's to the window (fingers lifting
                                // while it is hidden included: their lifts may take nothing)
    double screenFactor = 1;    // the screen's scale, on top of the environment's
    std::optional<Control> mustPress;  // this step presses this shown button, exactly once
};

// A press of a push button during a step: which, and whether it was shown.
struct ButtonPress {
    Control control;
    bool shown;
};

// The quiz's draws, from the run's seed, so that a seed gives the same questions.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : generator_(seed) {}
    void SeedFromClock() override {}
    double Next() override;

private:
    std::mt19937_64 generator_;
};

// The window played on, fresh, with its questions drawn from `seed`.
class MonkeyPlay {
public:
    explicit MonkeyPlay(std::uint64_t seed);
    ~MonkeyPlay();
    MonkeyPlay(const MonkeyPlay&) = delete;
    MonkeyPlay& operator=(const MonkeyPlay&) = delete;

    // Plays `action` and says what it did, with the window's pixels it reached.
    std::string Play(const Action& action);
    // What the action describes, before it is played.
    static std::string Describe(const Action& action);

    Form1& Window() const { return *form_; }
    const LearnerRecord& Record() const { return record_; }
    // The presses of push buttons during the last step.
    const std::vector<ButtonPress>& Presses() const { return presses_; }
    // The window's point of the board's logical pixel (px, py).
    QPoint BoardToWindow(double px, double py) const;
    // True when the uncovered board is what lies at the window's point `at`.
    bool BoardAt(QPoint at) const;

private:
    QPoint Resolve(const Spot& spot) const;
    std::string Where(const Spot& spot, QPoint at) const;
    // The window in front with the focus, as a click on it makes it.
    void BringBack();
    // Lets go of every mouse button held, where the mouse is.
    void LetGo();
    void Touch(int id, QPoint at, int state);  // state: 0 down, 1 move, 2 up
    void Mouse(const Action& action, QPoint at, std::string& what);
    void Key(const Action& action, std::string& what);
    void Finger(const Action& action, std::string& what);
    void Accessible(const Action& action, std::string& what);
    void Window(const Action& action, std::string& what);
    void SetScreenFactor(double factor);

    SeededRandom random_;
    std::unique_ptr<Form1> form_;
    std::unique_ptr<QWidget> other_;
    std::unique_ptr<QPointingDevice> touchscreen_;
    LearnerRecord record_;
    QPoint mouseAt_{1, 1};
    int lastFingerId_ = 0;  // each finger a new id, as a touchscreen gives
    std::vector<ButtonPress> presses_;
};
