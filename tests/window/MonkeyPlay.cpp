/*
 * Draws random actions from a seeded generator and plays them on the quiz window through Qt's
 * test, touch, accessibility and window-system interfaces. DrawAction picks a kind by weight and
 * its spots by place weights. Play resets the per-step parts of the record, sends the action to
 * Mouse, Key, Finger, Accessible or Window, and returns its description with the pixels it
 * resolved to. Spots are resolved against the window as it is when played, so one spot can land
 * elsewhere once the shown equation or the scale changes. The record carries held mouse buttons,
 * resting fingers and whether the other window has the focus from step to step, and names the
 * button a step must press; the clicked handlers fill presses_ with the buttons that were pressed.
 */
#include "MonkeyPlay.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>
#include <sstream>

#include "ShownQuestion.h"
#include "support/RecordingForm.h"
#include "quiz/ClockRandomSource.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"

namespace {

using Kind = Action::Kind;
using Place = Spot::Place;

// The five buttons in the order a Button spot's index and Play's shown flags count them.
constexpr std::array<Control, 5> kButtons{Control::Command11, Control::Command12, Control::Command13,
                                          Control::Command14, Control::Command1};

// Both ends are included, so Uniform(g, 0, 4) yields 0 to 4.
int Uniform(std::mt19937_64& g, int from, int to) { return std::uniform_int_distribution<int>(from, to)(g); }

// A spot drawn by the weights of its places: anywhere, a lattice point, the graph, a button, beyond the
// board.
Spot DrawSpot(std::mt19937_64& g, std::array<int, 5> weights)
{
    // Each place is chosen with the chance of its weight over the total, and the total must be
    // positive. With {3, 1, 3, 3, 0} and pick 4: 4 >= 3 leaves 1 at place 1, 1 >= 1 leaves 0 at
    // place 2, and 0 < 3 stops there at the graph. A zero weight is never chosen, because pick >=
    // 0 always passes it.
    const int total = weights[0] + weights[1] + weights[2] + weights[3] + weights[4];
    int pick = Uniform(g, 0, total - 1);
    int place = 0;
    while (pick >= weights[static_cast<std::size_t>(place)])
        pick -= weights[static_cast<std::size_t>(place++)];
    Spot s;
    // Relies on the Place enumerators running in the same order as the weights.
    s.place = static_cast<Place>(place);
    switch (s.place) {
    case Place::Anywhere: s.at = QPoint(Uniform(g, 1, 413), Uniform(g, 1, 317)); break;
    case Place::Lattice:
        // A 17 by 17 lattice: x = index % 17 - 8 and y = index / 17 - 8, so 0 is (-8, -8), 144 is
        // (0, 0) and 288 is (8, 8).
        s.index = Uniform(g, 0, 288);
        s.offset = QPoint(Uniform(g, -5, 5), Uniform(g, -5, 5));
        break;
    case Place::GraphPoint:
        // Taken modulo the number of the graph's lattice points when Resolve runs.
        s.index = Uniform(g, 0, 63);
        s.offset = QPoint(Uniform(g, -4, 4), Uniform(g, -4, 4));
        break;
    case Place::Button:
        s.index = Uniform(g, 0, 4);
        // At most 800 per mille keeps the spot within four fifths of the half size from the
        // centre, so it stays on the button.
        s.offset = QPoint(Uniform(g, -800, 800), Uniform(g, -800, 800));  // per mille of the half size
        break;
    case Place::OffBoard:
        // The side is left, top, right or bottom; at.x is per mille along that side and offset.x
        // is the pixels beyond it.
        s.index = Uniform(g, 0, 3);
        s.at = QPoint(Uniform(g, 0, 999), 0);
        s.offset = QPoint(Uniform(g, 1, 30), 0);
        break;
    }
    return s;
}

const char* ButtonName(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return "left";
    case Qt::RightButton: return "right";
    case Qt::MiddleButton: return "middle";
    default: return "other";
    }
}

// Backtab prints as Shift+Tab through its own sequence, so it gets no extra prefix. DrawAction
// always sets shift for Backtab, so it would otherwise read Shift+ twice.
std::string KeyName(int key, bool shift)
{
    return (shift && key != Qt::Key_Backtab ? "Shift+" : "") +
           (key == Qt::Key_Backtab ? QKeySequence(QKeyCombination(Qt::ShiftModifier, Qt::Key_Tab))
                                   : QKeySequence(QKeyCombination(static_cast<Qt::Key>(key))))
               .toString()
               .toStdString();
}

// Names a spot as it was drawn, without pixels; Where appends the resolved pixels.
std::string SpotName(const Spot& s)
{
    std::ostringstream out;
    switch (s.place) {
    case Place::Anywhere: out << "at " << s.at.x() << "," << s.at.y(); break;
    case Place::Lattice:
        out << "near the point " << LearnersPointText(s.index % 17 - 8, s.index / 17 - 8) << " ("
            << s.offset.x() << "," << s.offset.y() << " px off)";
        break;
    case Place::GraphPoint:
        out << "near the graph's point #" << s.index << " (" << s.offset.x() << "," << s.offset.y()
            << " px off)";
        break;
    case Place::Button: out << "on " << Name(kButtons[static_cast<std::size_t>(s.index)]); break;
    case Place::OffBoard:
        static const char* const kSides[] = {"left", "top", "right", "bottom"};
        out << s.offset.x() << " px beyond the board's " << kSides[s.index] << " side";
        break;
    }
    return out.str();
}

}  // namespace

// Turns each 64-bit draw into a double with ClockRandomSource's conversion, so one seed always
// gives the quiz the same numbers.
double SeededRandom::Next() { return ClockRandomSource::DrawFromBits(generator_()); }

Action DrawAction(std::mt19937_64& g)
{
    // How often each kind comes, per thousand.
    static constexpr std::array<std::pair<Kind, int>, 19> kWeights{{
        {Kind::Click, 150},     {Kind::Press, 25},      {Kind::Release, 25},   {Kind::DoubleClick, 25},
        {Kind::Drag, 25},       {Kind::Key, 300},       {Kind::Tap, 90},       {Kind::FingerDown, 45},
        {Kind::FingerMove, 50}, {Kind::FingerUp, 45},   {Kind::Slide, 40},     {Kind::Cancel, 10},
        {Kind::PressPoint, 80}, {Kind::PressButton, 6}, {Kind::FocusAway, 10}, {Kind::FocusBack, 15},
        {Kind::Hide, 4},        {Kind::Minimise, 4},    {Kind::Rescale, 6},
    }};
    int total = 0;
    for (const auto& [kind, weight] : kWeights) total += weight;
    // The pick falls below the summed weights, so each kind comes with its weight over the sum.
    int pick = Uniform(g, 0, total - 1);
    Action a;
    // Subtracts weights until the pick falls inside one: pick 160 passes Click (150) with 10 left
    // and lands on Press (25).
    for (const auto& [kind, weight] : kWeights) {
        if (pick < weight) {
            a.kind = kind;
            break;
        }
        pick -= weight;
    }
    // Left is listed twice, so it comes half the time and the other two a quarter each.
    static constexpr std::array<Qt::MouseButton, 4> kMouseButtons{Qt::LeftButton, Qt::LeftButton,
                                                                  Qt::RightButton, Qt::MiddleButton};
    a.button = kMouseButtons[static_cast<std::size_t>(Uniform(g, 0, 3))];
    // Shift is held one time in five.
    a.shift = Uniform(g, 0, 4) == 0;
    // Which resting finger a move or lift takes, modulo how many rest when played.
    a.finger = Uniform(g, 0, 7);
    // Anywhere, a lattice point, the graph, a button, beyond the board.
    a.from = DrawSpot(g, {3, 1, 3, 3, 0});
    // The end spot alone can fall beyond the board, so drags, slides and finger moves or lifts may
    // end off it.
    a.to = DrawSpot(g, {2, 1, 3, 1, 1});
    // These kinds draw their start again with their own place weights; the rest keep the general
    // one.
    switch (a.kind) {
    case Kind::Key: {
        static constexpr std::array<int, 34> kKeys{
            Qt::Key_Left,   Qt::Key_Left,   Qt::Key_Left,    Qt::Key_Left,    Qt::Key_Right,   Qt::Key_Right,
            Qt::Key_Right,  Qt::Key_Right,  Qt::Key_Up,      Qt::Key_Up,      Qt::Key_Up,      Qt::Key_Up,
            Qt::Key_Down,   Qt::Key_Down,   Qt::Key_Down,    Qt::Key_Down,    Qt::Key_Tab,     Qt::Key_Tab,
            Qt::Key_Tab,    Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Home,
            Qt::Key_Space,  Qt::Key_Space,  Qt::Key_Space,   Qt::Key_Space,   Qt::Key_Return,  Qt::Key_Return,
            Qt::Key_Return, Qt::Key_Return, Qt::Key_Escape,  Qt::Key_Escape};
        // The repeats weight the keys: each arrow, Tab, Space and Return 4 in 34, Backtab 3,
        // Escape 2, Home 1.
        a.key = kKeys[static_cast<std::size_t>(Uniform(g, 0, 33))];
        if (a.key == Qt::Key_Backtab) a.shift = true;
        break;
    }
    case Kind::Tap: a.from = DrawSpot(g, {1, 1, 4, 4, 0}); break;
    case Kind::FingerDown: a.from = DrawSpot(g, {1, 2, 4, 2, 0}); break;
    // Only lattice or graph spots, since Accessible finds a point by its coordinates.
    case Kind::PressPoint: a.from = DrawSpot(g, {0, 3, 7, 0, 0}); break;
    // Only a Button spot, so index names one of kButtons.
    case Kind::PressButton: a.from = DrawSpot(g, {0, 0, 0, 1, 0}); break;
    case Kind::Rescale: {
        static constexpr std::array<double, 5> kScales{1, 1.25, 1.5, 2, 1.75};
        a.scale = kScales[static_cast<std::size_t>(Uniform(g, 0, 4))];
        break;
    }
    default: break;
    }
    return a;
}

// The seeded source drives the quiz shown by Form1. The window must be exposed and active before
// the first step. A failure is recorded and play goes on.
MonkeyPlay::MonkeyPlay(std::uint64_t seed) : random_(seed), touchscreen_(QTest::createTouchDevice())
{
    form_ = std::make_unique<Form1>(random_);
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) ADD_FAILURE() << "the window did not show";
    BringBack();
    for (Control c : kButtons) {
        auto* button = static_cast<QPushButton*>(form_->Widget(c));
        // Tied to the form, so the recording ends with it. Each click is logged with shown set
        // later by Play.
        QObject::connect(button, &QPushButton::clicked, form_.get(), [this, c] {
            presses_.push_back({c, false});
        });
    }
    // The other window stays unshown until a FocusAway step.
    other_ = std::make_unique<QWidget>();
    other_->setWindowTitle(QStringLiteral("another program"));
    other_->setGeometry(500, 0, 120, 80);
}

// Held buttons are released while the form still exists. The scale is set back to 1 for whatever
// runs next.
MonkeyPlay::~MonkeyPlay()
{
    LetGo();
    form_.reset();
    other_.reset();
    SetScreenFactor(1);
}

// Floors the board's fractional pixel, so 10.7 becomes 10 and -0.5 becomes -1, then offsets it by
// the board's place in the window.
QPoint MonkeyPlay::BoardToWindow(double px, double py) const
{
    const QPoint board = form_->Picture1()->pos();
    return QPoint(board.x() + static_cast<int>(std::floor(px)), board.y() + static_cast<int>(std::floor(py)));
}

// True only where the board itself is the top child, not a button lying over it.
bool MonkeyPlay::BoardAt(QPoint at) const { return form_->childAt(at) == form_->Picture1(); }

QPoint MonkeyPlay::Resolve(const Spot& s) const
{
    const QRect board = form_->Picture1()->geometry();
    switch (s.place) {
    case Place::Anywhere: return s.at;
    case Place::Lattice: {
        const auto [px, py] = BoardPixelOf(s.index % 17 - 8, s.index / 17 - 8);
        return BoardToWindow(px, py) + s.offset;
    }
    case Place::GraphPoint: {
        std::string why;
        const auto equation = ReadShownEquation(*form_, why);
        const auto points = equation ? equation->LatticePoints() : std::vector<std::pair<int, int>>{};
        // With no readable equation or no lattice points on its graph, the spot falls on the
        // board's centre.
        if (points.empty()) return board.center();
        // The index wraps around: index 63 with 5 points takes point 3.
        const auto [x, y] = points[static_cast<std::size_t>(s.index) % points.size()];
        const auto [px, py] = BoardPixelOf(x, y);
        return BoardToWindow(px, py) + s.offset;
    }
    case Place::Button: {
        const QRect r = form_->Widget(kButtons[static_cast<std::size_t>(s.index)])->geometry();
        // The half size is halved in whole numbers first: width 81 gives 40, and offset -800 moves
        // -32 pixels.
        return r.center() +
               QPoint(s.offset.x() * (r.width() / 2) / 1000, s.offset.y() * (r.height() / 2) / 1000);
    }
    case Place::OffBoard: {
        const int along = s.at.x(), beyond = s.offset.x();
        QPoint p;
        switch (s.index) {
        // Along is per mille: 500 on a board 300 high lands 150 below its top.
        case 0: p = QPoint(board.left() - beyond, board.top() + along * board.height() / 1000); break;
        case 1: p = QPoint(board.left() + along * board.width() / 1000, board.top() - beyond); break;
        // QRect's right() and bottom() are its last pixels, so +1 starts just outside the board.
        case 2: p = QPoint(board.right() + 1 + beyond, board.top() + along * board.height() / 1000); break;
        default: p = QPoint(board.left() + along * board.width() / 1000, board.bottom() + 1 + beyond); break;
        }
        // Clamped to 1 through size - 1, so a point past the window's edge comes back inside it.
        return QPoint(std::clamp(p.x(), 1, form_->width() - 1), std::clamp(p.y(), 1, form_->height() - 1));
    }
    }
    return s.at;
}

std::string MonkeyPlay::Where(const Spot& s, QPoint at) const
{
    return SpotName(s) + " [" + std::to_string(at.x()) + "," + std::to_string(at.y()) + "]";
}

// Describes the action as drawn; Play's handlers append the pixels and whatever else happened.
std::string MonkeyPlay::Describe(const Action& a)
{
    const std::string mouse = std::string(a.shift ? "Shift+" : "") + ButtonName(a.button);
    switch (a.kind) {
    case Kind::Click: return "click " + mouse + " " + SpotName(a.from);
    case Kind::Press: return "press " + mouse + " " + SpotName(a.from);
    case Kind::Release: return "release " + mouse + " " + SpotName(a.from);
    case Kind::DoubleClick: return "double click " + mouse + " " + SpotName(a.from);
    case Kind::Drag: return "drag " + mouse + " from " + SpotName(a.from) + " to " + SpotName(a.to);
    case Kind::Key: return "key " + KeyName(a.key, a.shift);
    case Kind::Tap: return "tap " + SpotName(a.from);
    case Kind::FingerDown: return "finger down " + SpotName(a.from);
    case Kind::FingerMove: return "resting finger #" + std::to_string(a.finger) + " slides " + SpotName(a.to);
    case Kind::FingerUp: return "resting finger #" + std::to_string(a.finger) + " lifts " + SpotName(a.to);
    case Kind::Slide:
        return "finger slides from " + SpotName(a.from) + " to " + SpotName(a.to) + " and lifts";
    case Kind::Cancel: return "the system cancels the touch";
    case Kind::PressPoint: return "screen reader presses the point " + SpotName(a.from);
    case Kind::PressButton: return "screen reader presses the button " + SpotName(a.from);
    case Kind::FocusAway: return "another window takes the focus";
    case Kind::FocusBack: return "the window is activated";
    case Kind::Hide: return "the window is hidden and shown again";
    case Kind::Minimise: return "the window is minimised and shown again";
    case Kind::Rescale: {
        std::ostringstream out;
        out << "the screen's scale becomes " << a.scale;
        return out.str();
    }
    }
    // Reached only for a kind outside the listed ones.
    return "?";
}

std::string MonkeyPlay::Play(const Action& a)
{
    // Only the per-step parts are reset. Held buttons, resting fingers and away carry over between
    // steps.
    presses_.clear();
    record_.mustPress.reset();
    record_.keyReached = false;
    record_.stillHidden = false;
    record_.noInput = a.kind == Kind::FocusAway || a.kind == Kind::FocusBack || a.kind == Kind::Hide ||
                      a.kind == Kind::Minimise || a.kind == Kind::Rescale;
    // Taken before the action, since the action can show or hide buttons; a press is judged by
    // what was shown when it began.
    std::array<bool, 5> shown{};
    for (std::size_t i = 0; i < kButtons.size(); ++i) shown[i] = form_->Widget(kButtons[i])->isVisible();

    std::string what = Describe(a);
    switch (a.kind) {
    case Kind::Click:
    case Kind::Press:
    case Kind::Release:
    case Kind::DoubleClick:
    case Kind::Drag: Mouse(a, Resolve(a.from), what); break;
    case Kind::Key: Key(a, what); break;
    case Kind::Tap:
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
    case Kind::Slide:
    case Kind::Cancel: Finger(a, what); break;
    case Kind::PressPoint:
    case Kind::PressButton: Accessible(a, what); break;
    case Kind::FocusAway:
    case Kind::FocusBack:
    case Kind::Hide:
    case Kind::Minimise:
    case Kind::Rescale: Window(a, what); break;
    }
    // Delivers the events the action queued before the buttons and fingers are read.
    QCoreApplication::processEvents();
    // The answer buttons over the board end the touch of every finger resting on it: lifted, it takes
    // nothing, and with the board uncovered again it shows no view until a new finger lands.
    if (form_->Widget(Control::Command11)->isVisible()) {
        for (::Finger& f : record_.fingers) f.covered = true;
    }
    // Every logged control came from kButtons through the connect, so the find always lands inside
    // the array.
    for (ButtonPress& p : presses_) {
        p.shown = shown[static_cast<std::size_t>(std::find(kButtons.begin(), kButtons.end(), p.control) -
                                                 kButtons.begin())];
    }
    return what;
}

// Failing to activate is only reported, and away is cleared either way.
void MonkeyPlay::BringBack()
{
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get()))
        ADD_FAILURE() << "the window did not come back to the front";
    record_.away = false;
}

void MonkeyPlay::LetGo()
{
    if (!record_.held.empty()) record_.noInput = false;  // letting go is the learner's input: it may click
    while (!record_.held.empty()) {
        // Released where the mouse was last, so the release comes at the same place as the last
        // move or press.
        QTest::mouseRelease(form_->windowHandle(), *record_.held.begin(), Qt::NoModifier, mouseAt_);
        record_.held.erase(record_.held.begin());
    }
}

void MonkeyPlay::Mouse(const Action& a, QPoint at, std::string& what)
{
    // A mouse action on the window first brings it back to the front.
    if (record_.away) {
        BringBack();
        what += " (the window comes to the front)";
    }
    QWindow* window = form_->windowHandle();
    const Qt::KeyboardModifiers mods = a.shift ? Qt::ShiftModifier : Qt::NoModifier;
    what += " [" + std::to_string(at.x()) + "," + std::to_string(at.y()) + "]";
    switch (a.kind) {
    case Kind::Click: {
        auto* button = qobject_cast<QPushButton*>(form_->childAt(at));
        // A button must be pressed only by a plain left click on a visible button while no other
        // button is held and no finger rests.
        if (a.button == Qt::LeftButton && record_.held.empty() && record_.fingers.empty() && button &&
            button->isVisible()) {
            for (Control c : kButtons)
                if (form_->Widget(c) == button) record_.mustPress = c;
        }
        QTest::mouseClick(window, a.button, mods, at);
        break;
    }
    case Kind::Press:
        QTest::mousePress(window, a.button, mods, at);
        record_.held.insert(a.button);
        break;
    case Kind::Release: {
        // Releases the asked button if it is held or nothing is; otherwise the first held one, so
        // with right held a left release lets go of right.
        const Qt::MouseButton b =
            record_.held.empty() || record_.held.count(a.button) ? a.button : *record_.held.begin();
        QTest::mouseRelease(window, b, mods, at);
        record_.held.erase(b);
        break;
    }
    case Kind::DoubleClick: QTest::mouseDClick(window, a.button, mods, at); break;
    case Kind::Drag: {
        const QPoint to = Resolve(a.to);
        QTest::mousePress(window, a.button, mods, at);
        // Passes the midpoint on the way, so the drag is seen moving before it ends.
        QTest::mouseMove(window, (at + to) / 2);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, a.button, mods, to);
        what += " to [" + std::to_string(to.x()) + "," + std::to_string(to.y()) + "]";
        // The mouse is now at the drag's end, which is what LetGo later releases at.
        at = to;
        break;
    }
    default: break;
    }
    mouseAt_ = at;
    // A Release leaves lastInputKey as the step before left it.
    if (a.kind != Kind::Release) record_.lastInputKey = false;
}

void MonkeyPlay::Key(const Action& a, std::string& what)
{
    // While the other window has the focus, no key is sent and keyReached stays false.
    if (record_.away) {
        what += " (to the other window)";
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    auto* button = qobject_cast<QPushButton*>(focus);
    // Space or Return on a focused visible button must press it, as long as no mouse button is
    // held and no finger rests.
    if ((a.key == Qt::Key_Space || a.key == Qt::Key_Return) && record_.held.empty() &&
        record_.fingers.empty() && button && button->isVisible()) {
        for (Control c : kButtons)
            if (form_->Widget(c) == button) record_.mustPress = c;
    }
    QTest::keyClick(form_->windowHandle(), static_cast<Qt::Key>(a.key),
                    a.shift ? Qt::ShiftModifier : Qt::NoModifier);
    record_.lastInputKey = true;
    record_.keyReached = true;
}

// Sends one touch event. Every other resting finger is listed at its own place, so the event
// carries all the touch points. State 0 presses, 1 moves and any other value lifts. The sequence
// is sent when it goes out of scope.
void MonkeyPlay::Touch(int id, QPoint at, int state)
{
    auto sequence = QTest::touchEvent(form_.get(), touchscreen_.get());
    for (const ::Finger& f : record_.fingers) {
        if (f.id != id) sequence.move(f.id, f.at);
    }
    switch (state) {
    case 0: sequence.press(id, at); break;
    case 1: sequence.move(id, at); break;
    default: sequence.release(id, at); break;
    }
}

void MonkeyPlay::Finger(const Action& a, std::string& what)
{
    // A system cancel does not bring the window back.
    if (record_.away && a.kind != Kind::Cancel) {
        BringBack();
        what += " (the window comes to the front)";
    }
    // A new finger gets the next id. It is alone only if it lands on the board while no other
    // resting finger is on it, and its landing makes every other finger no longer alone.
    const auto land = [&](QPoint at) {
        ::Finger f{++lastFingerId_, at, BoardAt(at), false};
        f.alone = f.toBoard && std::none_of(record_.fingers.begin(), record_.fingers.end(),
                                            [](const ::Finger& other) { return other.toBoard; });
        Touch(f.id, at, 0);
        for (::Finger& other : record_.fingers) other.alone = false;
        record_.fingers.push_back(f);
        record_.lastInputKey = false;
        return f.id;
    };
    const auto find = [&](int id) {
        return std::find_if(record_.fingers.begin(), record_.fingers.end(),
                            [id](const ::Finger& f) { return f.id == id; });
    };
    // Moves in four equal steps, so the last step lands exactly on the target and each step's
    // place is stored.
    const auto slide = [&](int id, QPoint to) {
        const QPoint from = find(id)->at;
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            Touch(id, at, 1);
            find(id)->at = at;
        }
    };
    // The finger must be resting; its record is dropped only after the lift is sent.
    const auto lift = [&](int id, QPoint at) {
        Touch(id, at, 2);
        record_.fingers.erase(find(id));
    };
    const auto text = [](QPoint p) {
        return " [" + std::to_string(p.x()) + "," + std::to_string(p.y()) + "]";
    };
    // The rest a move or lift takes, by a.finger modulo the count: finger 5 with 3 resting takes
    // the third. It is -1 when none rests.
    const int resting = record_.fingers.empty()
                            ? -1
                            : record_.fingers[static_cast<std::size_t>(a.finger) % record_.fingers.size()].id;
    switch (a.kind) {
    case Kind::Tap: {
        const QPoint at = Resolve(a.from);
        auto* button = qobject_cast<QPushButton*>(form_->childAt(at));
        // A tap must press a visible button only if no other finger rests and no mouse button is
        // held.
        if (record_.fingers.empty() && record_.held.empty() && button && button->isVisible()) {
            for (Control c : kButtons)
                if (form_->Widget(c) == button) record_.mustPress = c;
        }
        lift(land(at), at);
        what += text(at);
        break;
    }
    case Kind::FingerDown: {
        const QPoint at = Resolve(a.from);
        land(at);
        what += text(at);
        break;
    }
    case Kind::FingerMove:
    case Kind::FingerUp: {
        if (resting < 0) {
            what += " (no finger rests)";
            break;
        }
        const QPoint to = Resolve(a.to);
        if (a.kind == Kind::FingerMove) {
            slide(resting, to);
        } else {
            lift(resting, to);
        }
        what += text(to);
        break;
    }
    case Kind::Slide: {
        const QPoint from = Resolve(a.from), to = Resolve(a.to);
        const int id = land(from);
        slide(id, to);
        lift(id, to);
        what += text(from) + " to" + text(to);
        break;
    }
    case Kind::Cancel:
        // Delivered at once. Every finger is then forgotten, with no lift sent.
        QWindowSystemInterface::handleTouchCancelEvent<QWindowSystemInterface::SynchronousDelivery>(
            form_->windowHandle(), touchscreen_.get());
        record_.fingers.clear();
        break;
    default: break;
    }
}

void MonkeyPlay::Accessible(const Action& a, std::string& what)
{
    if (a.kind == Kind::PressButton) {
        const Control c = kButtons[static_cast<std::size_t>(a.from.index)];
        auto* button = static_cast<QPushButton*>(form_->Widget(c));
        if (!button->isVisible()) what += " (hidden)";
        // A hidden button is still offered the press, but no press is then required.
        if (button->isVisible() && record_.held.empty() && record_.fingers.empty()) record_.mustPress = c;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        QAccessibleActionInterface* action = iface ? iface->actionInterface() : nullptr;
        if (!action || !action->actionNames().contains(QAccessibleActionInterface::pressAction())) {
            what += " (it offers no press)";
            return;
        }
        action->doAction(QAccessibleActionInterface::pressAction());
        // The toolkit shows the button down and clicks it a moment later: the press is done when it is up.
        for (int waited = 0; button->isDown() && waited < 2000; waited += 5) QTest::qWait(5);
        return;
    }
    // The point a screen reader finds by its name, as the learner reads it.
    int x = 0, y = 0;
    // A graph point is read from the equation shown when played. If there is none, the point stays
    // (0, 0).
    if (a.from.place == Place::GraphPoint) {
        std::string why;
        const auto equation = ReadShownEquation(*form_, why);
        const auto points = equation ? equation->LatticePoints() : std::vector<std::pair<int, int>>{};
        if (!points.empty()) std::tie(x, y) = points[static_cast<std::size_t>(a.from.index) % points.size()];
    } else {
        x = a.from.index % 17 - 8;
        y = a.from.index / 17 - 8;
    }
    // The trailing space means only a name going on past the full coordinate text after a space
    // matches, not one that runs straight on.
    const QString name = QString::fromStdString(LearnersPointText(x, y) + " ");
    what += ' ';
    what += LearnersPointText(x, y);
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form_->Picture1());
    // The first matching child that offers actions is pressed, and the search stops there.
    for (int i = 0; board && i < board->childCount(); ++i) {
        QAccessibleInterface* point = board->child(i);
        if (!point || !point->text(QAccessible::Name).startsWith(name)) continue;
        if (QAccessibleActionInterface* action = point->actionInterface()) {
            action->doAction(QAccessibleActionInterface::pressAction());
            return;
        }
    }
    // Reached when the board has no accessible interface or no matching child offers actions.
    what += " (no such point to press)";
}

void MonkeyPlay::Window(const Action& a, std::string& what)
{
    switch (a.kind) {
    case Kind::FocusAway:
        // Held buttons are released while the window still takes them, before it loses the focus.
        LetGo();
        other_->show();
        other_->activateWindow();
        if (!QTest::qWaitForWindowActive(other_.get())) ADD_FAILURE() << "the other window took no focus";
        record_.away = true;
        break;
    case Kind::FocusBack: BringBack(); break;
    case Kind::Hide:
    case Kind::Minimise:
        LetGo();
        if (a.kind == Kind::Hide) {
            form_->hide();
        } else {
            form_->showMinimized();
        }
        QCoreApplication::processEvents();
        // Fingers that rest lift while the window is away; the system tells the window of their lifts.
        if (!record_.fingers.empty()) what += " (the resting fingers lift meanwhile)";
        // Lifts the last finger first. Each lift repeats the fingers still resting, so each event
        // lists the fingers that still rest.
        while (!record_.fingers.empty()) {
            Touch(record_.fingers.back().id, record_.fingers.back().at, 2);
            record_.fingers.pop_back();
        }
        if (a.kind == Kind::Hide) {
            form_->show();
        } else {
            form_->showNormal();
        }
        // A window that does not show again is noted, and BringBack is still tried.
        if (!QTest::qWaitForWindowExposed(form_.get())) record_.stillHidden = true;
        BringBack();
        break;
    case Kind::Rescale: SetScreenFactor(a.scale); break;
    default: break;
    }
}

void MonkeyPlay::SetScreenFactor(double factor)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Sets the primary screen's factor through Qt's private high-DPI scaling.
    QHighDpiScaling::setScreenFactor(screen, factor);
    // As a platform tells of a new scale: the screen's logical DPI is told anew.
    QWindowSystemInterface::handleScreenLogicalDotsPerInchChange(screen, 96, 96);
    QWindowSystemInterface::flushWindowSystemEvents();
    // A platform keeps a window's size in logical pixels as the scale changes (its device pixels grow);
    // the offscreen platform keeps its device pixels, so the window is given its size back here.
    if (form_ && form_->windowHandle() && form_->windowHandle()->size() != form_->size()) {
        form_->windowHandle()->resize(form_->size());
    }
    QCoreApplication::processEvents();
    // Recorded after the events are handled, so the record holds the scale now in force.
    record_.screenFactor = factor;
}
