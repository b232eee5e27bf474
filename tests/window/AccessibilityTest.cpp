#include <gtest/gtest.h>

#include <QAccessible>
#include <QPointingDevice>
#include <QTest>
#include <algorithm>
#include <functional>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "WindowFixture.h"
#include "window/BoardAccessible.h"
#include "board/CursorRing.h"

namespace {

// What assistive technology is told while the window is played: each event
// with the control it concerns and what that control then says.
std::vector<std::string>* told = nullptr;

std::string Describe(QAccessibleEvent* event)
{
    const char* type = nullptr;
    switch (event->type()) {
    case QAccessible::NameChanged: type = "Name"; break;
    case QAccessible::DescriptionChanged: type = "Description"; break;
    case QAccessible::Focus: {
        // Only the board's points: a move of the cursor is a move of the focus among them.
        QAccessibleInterface* focused = event->accessibleInterface();
        if (event->child() < 0 || !focused) return {};
        return "Focus " + focused->text(QAccessible::Name).toStdString();
    }
    default: return {};  // shown, hidden ...: not what this is about
    }
    // The named controls' own texts: the board's points and the announcer are the next test's.
    if (event->child() >= 0) return {};
    QAccessibleInterface* iface = event->accessibleInterface();
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    if (!iface || !widget || widget->objectName().isEmpty()) return {};
    const QString text = event->type() == QAccessible::NameChanged ? iface->text(QAccessible::Name)
                                                                   : iface->text(QAccessible::Description);
    return std::string(type) + " " + widget->objectName().toStdString() + " " + text.toStdString();
}

// The name and description changes assistive technology is told of: the object, or the board
// and its point's index, and which text.
using TextKey = std::tuple<const QObject*, int, QAccessible::Event>;
std::vector<TextKey>* changes = nullptr;

// The words of each notification shown.
std::vector<std::string>* notifications = nullptr;

void Record(QAccessibleEvent* event)
{
    if (notifications && event->type() == QAccessible::ObjectShow && event->accessibleInterface() &&
        event->accessibleInterface()->role() == QAccessible::Notification) {
        notifications->push_back(event->accessibleInterface()->text(QAccessible::Name).toStdString());
    }
    if (changes &&
        (event->type() == QAccessible::NameChanged || event->type() == QAccessible::DescriptionChanged)) {
        changes->emplace_back(event->object(), event->child(), event->type());
    }
    if (!told) return;
    const std::string line = Describe(event);
    if (!line.empty()) told->push_back(line);
}

// Every accessible name and description of the window: each widget's, and each board point's.
std::map<TextKey, QString> AllTexts(QWidget* window)
{
    std::map<TextKey, QString> all;
    const auto take = [&all](const QObject* object, int child, QAccessibleInterface* iface) {
        all[{object, child, QAccessible::NameChanged}] = iface->text(QAccessible::Name);
        all[{object, child, QAccessible::DescriptionChanged}] = iface->text(QAccessible::Description);
    };
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface) continue;
        take(widget, -1, iface);
        if (!dynamic_cast<BoardWidget*>(widget)) continue;
        for (int i = 0; i < iface->childCount(); ++i) take(widget, i, iface->child(i));
    }
    return all;
}

std::string Show(const TextKey& key, const QString& text)
{
    const auto& [object, child, type] = key;
    return (type == QAccessible::NameChanged ? "name of " : "description of ") +
           object->objectName().toStdString() + (child >= 0 ? " point " + std::to_string(child) : "") + ": " +
           text.toStdString();
}

class Accessibility : public WindowFixture {
protected:
    void SetUp() override
    {
        QAccessible::installUpdateHandler(&Record);
        // As when a screen reader is running: without it the toolkit raises no events at all.
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(platform, nullptr);
        platform->setActive(true);
    }
    void TearDown() override
    {
        told = nullptr;
        changes = nullptr;
        notifications = nullptr;
        QAccessible::installUpdateHandler(nullptr);
        WindowFixture::TearDown();
    }
    // Opens the window and names each control's object by its designer name, for the record.
    void OpenNamed(int kind, int value, bool negative)
    {
        Open(kind, value, negative);
        for (Control c : {Control::Label1, Control::Label2, Control::Label9, Control::Label10,
                          Control::Picture1, Control::Command11, Control::Label4, Control::Label5,
                          Control::Label6, Control::Label7, Control::Command1}) {
            W(c)->setObjectName(Q(Name(c)));
        }
    }
    // What is told while `action` runs.
    template <typename Action>
    std::vector<std::string> ToldBy(Action action)
    {
        std::vector<std::string> lines;
        told = &lines;
        action();
        told = nullptr;
        return lines;
    }
    void Press(QPoint at) { QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at); }
    void Pick(Control button) { Press(W(button)->geometry().center()); }
};

// One question of y = -2x played with the mouse, and the next one posed.
TEST_F(Accessibility, EachRealChangeIsAnnouncedOnceAndNothingElse)
{
    OpenNamed(1, 2, true);  // y = -2x: the board points (X, 2X)
    random.PushValue(4, 12, false);
    ASSERT_TRUE(QAccessible::isActive());
    EXPECT_EQ(W(Control::Label2)->accessibleName(), Q("ｙ＝マイナス 2χ"));
    EXPECT_EQ(form->Picture1()->accessibleDescription(), Q("答えのボタンで隠れている。先にグラフの形を選ぶ"));

    using V = std::vector<std::string>;
    EXPECT_EQ(ToldBy([this] { Pick(Control::Command13); }), V{"Name Label9 ～χは比例"});
    EXPECT_EQ(ToldBy([this] { Pick(Control::Command14); }), V{}) << "the same hint again";
    // The toolkit tells of the hint's new text although the pick hid it; a screen
    // reader passes over objects that are not showing. The right pick hands the
    // focus to the board, whose description then begins with its cursor.
    EXPECT_EQ(ToldBy([this] { Pick(Control::Command12); }),
              (V{"Name Label10 ●座標を３つ指定せよ●", "Name Label9 χ分の は反比例",
                 "Description Picture1 カーソル (0, 0)。印なし。あと3つ", "Focus (0, 0) 印なし"}));
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(-1, -2)); }),
              V{"Description Picture1 カーソル (0, 0)。印：(－1, 2)。あと2つ"});
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(3, 3)); }), V{}) << "a click off the graph is silent";
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(1, 2)); }),
              V{"Description Picture1 カーソル (0, 0)。印：(－1, 2)、(1, －2)。あと1つ"});
    // Done: the focus moves on to "出題", and the board speaks without a cursor.
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(0, 0)); }),
              (V{"Name Label10 ●OK!　次の問題だ！●",
                 "Description Command1 答えのグラフが描かれた。OK!　次の問題だ！",
                 "Description Picture1 印：(－1, 2)、(0, 0)、(1, －2)。答えのグラフが描かれた"}));
    EXPECT_EQ(QApplication::focusWidget(), W(Control::Command1));
    // A click on the board in the done stage marks nothing; it only takes the focus.
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(2, 4)); }),
              (V{"Description Picture1 カーソル (0, 0)、印あり。印：(－1, 2)、(0, 0)、(1, "
                 "－2)。答えのグラフが描かれた",
                 "Focus (0, 0) 印あり"}));
    EXPECT_EQ(
        ToldBy([this] { Press(W(Control::Command1)->geometry().center()); }),
        (V{"Description Picture1 印：(－1, 2)、(0, 0)、(1, －2)。答えのグラフが描かれた", "Name Label1 第2問",
           "Name Label10 ●グラフの形はどれ？●", "Name Label4 ", "Name Label6 χ", "Name Label7 12",
           "Name Label2 ｙ＝χ分の12", "Description Command11 第2問。ｙ＝χ分の12。グラフの形はどれ？",
           "Description Picture1 答えのボタンで隠れている。先にグラフの形を選ぶ"}));
}

// A mark made by a finger's lift or by a screen reader's press is told as a change of its point's name.
TEST_F(Accessibility, AMarkByAFingerOrAScreenReaderIsToldOfItsPoint)
{
    OpenNamed(1, 2, false);  // y = 2x: the board points (X, -2X)
    Pick(Control::Command11);
    std::vector<TextKey> told;
    changes = &told;
    const auto toldOf = [&](LatticePoint p) {
        const TextKey name{form->Picture1(), BoardAccessible::IndexOf(p), QAccessible::NameChanged};
        return std::count(told.begin(), told.end(), name);
    };
    std::unique_ptr<QPointingDevice> touchscreen{QTest::createTouchDevice()};
    QTest::touchEvent(form.get(), touchscreen.get()).press(0, WindowPixel(1, -2));
    QTest::touchEvent(form.get(), touchscreen.get()).release(0, WindowPixel(1, -2));
    ASSERT_EQ(form->QuizLogic().State().Mark(1, -2), 1);
    EXPECT_EQ(toldOf({1, -2}), 1) << "the finger's mark";
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->Picture1());
    board->child(BoardAccessible::IndexOf({-1, 2}))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(form->QuizLogic().State().Mark(-1, 2), 1);
    EXPECT_EQ(toldOf({-1, 2}), 1) << "the screen reader's mark";
}

// Two questions played with the mouse and the keys: after each action, every accessible name or
// description that changed was told once, and nothing that did not change was told.
TEST_F(Accessibility, EveryChangedTextIsToldOnceAndNoOther)
{
    OpenNamed(4, 6, true);          // y = -6/x: the board points (X, 6/X)
    random.PushValue(1, 2, false);  // y = 2x: the board points (X, -2X)
    random.PushValue(1, 3, false);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const auto focus = [] { return QApplication::focusWidget(); };
    const auto key = [&](Qt::Key k) { return [&, k] { QTest::keyClick(focus(), k); }; };
    const auto click = [this](int X, int Y) { return [this, X, Y] { Press(WindowPixel(X, Y)); }; };
    const auto pick = [this](Control c) { return [this, c] { Pick(c); }; };
    const auto tab = [this](Control c) { return [this, c] { W(c)->setFocus(Qt::TabFocusReason); }; };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"a wrong pick", pick(Control::Command11)},
        {"the same wrong pick", pick(Control::Command11)},
        {"Tab to the right answer", tab(Control::Command14)},
        {"the right pick by Enter", key(Qt::Key_Return)},
        {"a press off the graph where the board was entered", key(Qt::Key_Space)},
        {"an arrow", key(Qt::Key_Right)},
        {"an arrow down", key(Qt::Key_Down)},
        {"an arrow down", key(Qt::Key_Down)},
        {"an arrow down", key(Qt::Key_Down)},
        {"an arrow down", key(Qt::Key_Down)},
        {"an arrow down", key(Qt::Key_Down)},
        {"an arrow down", key(Qt::Key_Down)},
        {"a press that marks", key(Qt::Key_Space)},
        {"a press that unmarks", key(Qt::Key_Return)},
        {"a press that marks again", key(Qt::Key_Space)},
        {"Home", key(Qt::Key_Home)},
        {"a mark by the mouse", click(2, 3)},
        {"a click off the graph", click(3, 3)},
        {"a mark by the mouse", click(-1, -6)},
        {"the last mark", click(-2, -3)},
        {"a click on the board when done", click(5, 5)},
        {"an arrow when done", key(Qt::Key_Up)},
        {"Tab to 出題", tab(Control::Command1)},
        {"出題 by Enter", key(Qt::Key_Return)},
        {"the right pick by the mouse", pick(Control::Command11)},
        {"a mark", click(1, -2)},
        {"a mark", click(0, 0)},
        {"the last mark", click(-1, 2)},
        {"出題 by Space", key(Qt::Key_Space)},
    };
    for (const auto& [what, action] : steps) {
        const std::map<TextKey, QString> before = AllTexts(form.get());
        std::vector<TextKey> told;
        changes = &told;
        action();
        QCoreApplication::processEvents();
        changes = nullptr;
        const std::map<TextKey, QString> after = AllTexts(form.get());
        std::vector<std::string> changed, toldOf;
        for (const auto& [k, text] : after) {
            if (before.at(k) != text) changed.push_back(Show(k, text));
        }
        for (const TextKey& k : told) toldOf.push_back(Show(k, after.count(k) ? after.at(k) : QString("?")));
        std::sort(toldOf.begin(), toldOf.end());
        std::sort(changed.begin(), changed.end());
        const auto lines = [](const std::vector<std::string>& v) {
            std::string all;
            for (const std::string& line : v) all += line + "\n";
            return all;
        };
        EXPECT_EQ(lines(toldOf), lines(changed)) << what;
        if (std::string_view(what) == "a press that unmarks") {
            EXPECT_EQ(Marks(), 0);
        }
    }
    EXPECT_EQ(L(Control::Label1)->text(), Q("第3問")) << "both questions played through";
}

}  // namespace

namespace {

// A question played with the keyboard alone: where the focus goes, what is told, what is seen.
struct KeyboardCase {
    const char* what;
    int kind, value;
    bool negative;
    Control right;
    std::vector<LatticePoint> points;  // in board units, marked in turn
};

class KeyboardOnly : public Accessibility, public ::testing::WithParamInterface<KeyboardCase> {
protected:
    QWidget* Focus() const { return QApplication::focusWidget(); }
    void Key(Qt::Key key) { QTest::keyClick(Focus(), key); }
    // The board as painted, against its kept drawing: the ring's pixels, if any.
    int RingPixels() const
    {
        const QImage shown = Grab(form->Picture1());
        const QImage& kept = form->Picture1()->Image();
        const QRgb ring = qRgb(CursorRing::kColour.r, CursorRing::kColour.g, CursorRing::kColour.b);
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != kept.pixel(x, y)) n += shown.pixel(x, y) == ring ? 1 : -100000;
        return n;
    }
};

TEST_P(KeyboardOnly, AWholeQuestionByTabSpaceArrowsAndEnter)
{
    const KeyboardCase& c = GetParam();
    OpenNamed(c.kind, c.value, c.negative);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    random.PushValue(1, 3, false);

    // Tab runs over the four answer buttons only: the covered board is skipped.
    W(Control::Command11)->setFocus(Qt::TabFocusReason);
    while (Focus() != W(c.right)) {
        Key(Qt::Key_Tab);
        ASSERT_TRUE(Focus() == W(Control::Command11) || Focus() == W(Control::Command12) ||
                    Focus() == W(Control::Command13) || Focus() == W(Control::Command14));
    }
    Key(Qt::Key_Space);
    ASSERT_EQ(Focus(), form->Picture1()) << "the right pick hands the focus to the board";
    EXPECT_GT(RingPixels(), 0) << "the ring shows once the board is reached by keyboard";

    LatticePoint at{0, 0};
    for (std::size_t i = 0; i < c.points.size(); ++i) {
        const LatticePoint to = c.points[i];
        while (!(at == to)) {
            const Qt::Key key = to.X < at.X   ? Qt::Key_Left
                                : to.X > at.X ? Qt::Key_Right
                                : to.Y < at.Y ? Qt::Key_Up
                                              : Qt::Key_Down;
            const auto told = ToldBy([&] { Key(key); });
            ASSERT_EQ(told.size(), 2u)
                << "each move is told once, as a description and as a move of the focus";
            EXPECT_EQ(told[0].rfind("Description Picture1 カーソル (", 0), 0u) << told[0];
            EXPECT_EQ(told[1].rfind("Focus (", 0), 0u) << told[1];
            at = form->QuizLogic().Cursor();
        }
        EXPECT_GT(RingPixels(), 0);
        Key(i % 2 ? Qt::Key_Return : Qt::Key_Space);
        EXPECT_EQ(Marks(), static_cast<int>(i + 1));
    }
    // Done: the focus is on "出題", and the board shows its drawing alone.
    ASSERT_TRUE(W(Control::Command1)->isVisible());
    EXPECT_EQ(Focus(), W(Control::Command1));
    EXPECT_EQ(RingPixels(), 0);
    Key(Qt::Key_Space);
    EXPECT_EQ(L(Control::Label1)->text(), Q("第2問"));
    EXPECT_EQ(Focus(), W(Control::Command11)) << "the next question starts at the first answer";
}

// Under a screen reader the cursor's point is the board's focused child, named in the learner's terms;
// Enter picks a focused answer; a press and an arrow at the edge are told without a move of the focus.
TEST_F(KeyboardOnly, TheCursorsPointHasTheFocusAndPressesAreTold)
{
    OpenNamed(1, 2, false);  // y = 2x: the board points (X, -2X)
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    W(Control::Command11)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    ASSERT_EQ(Focus(), form->Picture1()) << "Enter picks the focused answer";
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->Picture1());
    ASSERT_NE(board, nullptr);
    QCoreApplication::processEvents();  // the point takes the focus after the board
    ASSERT_NE(board->focusChild(), nullptr);
    EXPECT_EQ(board->focusChild()->text(QAccessible::Name), Q("(0, 0) 印なし"));
    EXPECT_EQ(board->focusChild()->text(QAccessible::Description), Q("座標を３つ指定せよ。印なし。あと3つ"));

    using V = std::vector<std::string>;
    const auto focusesBy = [this](Qt::Key key) {
        V focuses;
        for (const std::string& line : ToldBy([&] { Key(key); }))
            if (line.rfind("Focus ", 0) == 0) focuses.push_back(line);
        return focuses;
    };
    EXPECT_EQ(focusesBy(Qt::Key_Right), V{"Focus (1, 0) 印なし"});
    EXPECT_TRUE(board->focusChild()->text(QAccessible::Description).isEmpty()) << "said once, on entering";
    EXPECT_EQ(focusesBy(Qt::Key_Up), V{"Focus (1, 1) 印なし"});
    EXPECT_EQ(focusesBy(Qt::Key_Up), V{"Focus (1, 2) 印なし"});
    EXPECT_EQ(focusesBy(Qt::Key_Space), V{}) << "a press moves no focus";
    EXPECT_EQ(form->Announced(), Q("(1, 2) 印あり。あと2つ"));
    EXPECT_EQ(board->focusChild()->text(QAccessible::Name), Q("(1, 2) 印あり"));
    EXPECT_EQ(focusesBy(Qt::Key_Down), V{"Focus (1, 1) 印なし"});
    EXPECT_EQ(focusesBy(Qt::Key_Return), V{});
    EXPECT_EQ(form->Announced(), Q("(1, 1) 印なし。あと2つ")) << "off the graph: the same state again";
    for (int i = 0; i < 7; ++i) Key(Qt::Key_Right);
    EXPECT_EQ(focusesBy(Qt::Key_Right), V{}) << "the edge";
    EXPECT_EQ(form->Announced(), Q("(8, 1) 印なし"));
}

// Each point offers a press action, as a screen reader activates it: Space on that point.
TEST_F(KeyboardOnly, APointsPressActionIsSpaceOnIt)
{
    OpenNamed(1, 2, false);  // y = 2x: the board points (X, -2X)
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(form->Picture1());
    ASSERT_NE(board, nullptr);
    const auto press = [&](LatticePoint p) {
        QAccessibleActionInterface* action = board->child(BoardAccessible::IndexOf(p))->actionInterface();
        ASSERT_NE(action, nullptr);
        ASSERT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        action->doAction(QAccessibleActionInterface::pressAction());
    };
    press({1, -2});
    EXPECT_EQ(Marks(), 0) << "covered by the answer buttons: nothing";
    static_cast<QPushButton*>(W(Control::Command11))->click();
    press({1, -2});
    EXPECT_EQ(form->QuizLogic().Cursor(), (LatticePoint{1, -2}));
    EXPECT_EQ(form->QuizLogic().State().Mark(1, -2), 1);
    EXPECT_EQ(form->Announced(), Q("(1, 2) 印あり。あと2つ"));
    EXPECT_EQ(board->child(BoardAccessible::IndexOf({1, -2}))->text(QAccessible::Name), Q("(1, 2) 印あり"));
    press({1, -1});
    EXPECT_EQ(Marks(), 1);
    EXPECT_EQ(form->Announced(), Q("(1, 1) 印なし。あと2つ")) << "off the graph: the same state again";
}

// What a press said is kept for a screen reader only until the learner's next action, and said again
// by nothing else: a mark by the mouse, which says nothing, leaves nothing kept (the count said is no
// longer true), nor does the last mark or 「出題」; the window hidden and shown again says nothing.
TEST_F(KeyboardOnly, APresssWordsAreKeptOnlyUntilTheNextAction)
{
    OpenNamed(1, 2, false);  // y = 2x: the board points (X, -2X)
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    random.PushValue(1, 3, false);
    std::vector<std::string> shown;
    notifications = &shown;
    W(Control::Command11)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Up}) Key(k);
    Key(Qt::Key_Space);
    EXPECT_EQ(form->Announced(), Q("(1, 2) 印あり。あと2つ"));
    EXPECT_EQ(shown, std::vector<std::string>{"(1, 2) 印あり。あと2つ"});
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(shown.size(), 1u) << "the window shown again said " << shown.back();
    Press(WindowPixel(0, 0));
    EXPECT_EQ(form->Announced(), QString()) << "a mark by the mouse";
    Press(WindowPixel(-1, 2));
    ASSERT_TRUE(W(Control::Command1)->isVisible());
    EXPECT_EQ(form->Announced(), QString()) << "the question done";
    Pick(Control::Command1);
    EXPECT_EQ(form->Announced(), QString()) << "the next question";
    EXPECT_EQ(shown.size(), 1u) << "nothing else was said";
}

// Enter presses a focused button with Shift held too, as Space does.
TEST_F(KeyboardOnly, ShiftEnterPressesAButton)
{
    OpenNamed(1, 2, false);  // y = 2x: a rising line
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    W(Control::Command11)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Focus(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), form->Picture1()) << "the right answer picked";
}

// A screen reader's press of a button that is hidden (one it saw a moment before) changes nothing.
TEST_F(KeyboardOnly, APressOfAHiddenButtonChangesNothing)
{
    OpenNamed(1, 2, false);  // y = 2x: a rising line
    random.PushValue(1, 3, false);
    const auto press = [this](Control c) {
        QAccessibleActionInterface* action = QAccessible::queryAccessibleInterface(W(c))->actionInterface();
        ASSERT_NE(action, nullptr);
        action->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!static_cast<QPushButton*>(W(c))->isDown());
    };
    press(Control::Command1);
    EXPECT_EQ(L(Control::Label1)->text(), Q("第1問")) << "出題, hidden while the shape is chosen";
    press(Control::Command11);
    ASSERT_FALSE(W(Control::Command11)->isVisible()) << "the right pick";
    press(Control::Command13);
    EXPECT_FALSE(W(Control::Label9)->isVisible()) << "a hidden answer button's pick";
    press(Control::Command1);
    EXPECT_EQ(L(Control::Label1)->text(), Q("第1問")) << "出題, hidden while the points are marked";
}

// The ring goes with any finger that touches the window, even one that joins a finger already resting.
TEST_F(KeyboardOnly, AFingersTouchTakesTheRingAway)
{
    OpenNamed(1, 2, false);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    W(Control::Command11)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    std::unique_ptr<QPointingDevice> touchscreen{QTest::createTouchDevice()};
    QTest::touchEvent(form.get(), touchscreen.get()).press(0, WindowPixel(3, 3));
    EXPECT_EQ(RingPixels(), 0) << "a finger on the board";
    Key(Qt::Key_Left);
    ASSERT_GT(RingPixels(), 0);
    // A second finger taps the title, away from the board.
    QTest::touchEvent(form.get(), touchscreen.get()).stationary(0).press(1, QPoint(100, 40));
    QTest::touchEvent(form.get(), touchscreen.get()).stationary(0).release(1, QPoint(100, 40));
    EXPECT_EQ(RingPixels(), 0) << "a finger elsewhere";
    QTest::touchEvent(form.get(), touchscreen.get()).release(0, WindowPixel(3, 3));
}

// Enter presses 「出題」 too, as Space does.
TEST_F(KeyboardOnly, EnterPressesTheNextQuestionButton)
{
    OpenNamed(1, 2, false);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    random.PushValue(1, 3, false);
    Pick(Control::Command11);
    for (const auto& [X, Y] : {std::pair{1, -2}, {0, 0}, {-1, 2}}) Press(WindowPixel(X, Y));
    W(Control::Command1)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Return);
    EXPECT_EQ(L(Control::Label1)->text(), Q("第2問"));
    EXPECT_EQ(Focus(), W(Control::Command11));
}

INSTANTIATE_TEST_SUITE_P(
    LineAndHyperbola, KeyboardOnly,
    ::testing::Values(KeyboardCase{"Line", 3, 29, true, Control::Command12, {{7, 5}, {0, 0}, {-7, -5}}},
                      KeyboardCase{
                          "Hyperbola", 4, 6, true, Control::Command14, {{2, 3}, {-3, -2}, {6, 1}, {-1, -6}}}),
    [](const auto& info) { return std::string(info.param.what); });

// At the edge an arrow changes nothing and moves no focus; Home brings the cursor back.
TEST_F(KeyboardOnly, TheEdgeIsSilentAndHomeReturns)
{
    OpenNamed(1, 2, false);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    W(Control::Command11)->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Space);
    ASSERT_EQ(Focus(), form->Picture1());
    for (int i = 0; i < 8; ++i) Key(Qt::Key_Up);
    EXPECT_EQ(form->QuizLogic().Cursor(), (LatticePoint{0, -8}));
    EXPECT_EQ(ToldBy([this] { Key(Qt::Key_Up); }), std::vector<std::string>{});
    EXPECT_EQ(ToldBy([this] { Key(Qt::Key_Home); }),
              (std::vector<std::string>{"Description Picture1 カーソル (0, 0)。印なし。あと3つ",
                                        "Focus (0, 0) 印なし"}));
}

// A learner who uses only the mouse never sees the ring: the board shows exactly its kept drawing.
TEST_F(KeyboardOnly, AMouseOnlyQuestionPaintsOnlyTheBoardsDrawing)
{
    OpenNamed(1, 2, false);  // y = 2x: the board points (X, -2X)
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    Pick(Control::Command11);
    ASSERT_EQ(Focus(), form->Picture1());
    EXPECT_EQ(RingPixels(), 0);
    for (const auto& [X, Y] : {std::pair{1, -2}, {3, 3}, {0, 0}, {-4, 8}}) {
        Press(WindowPixel(X, Y));
        EXPECT_EQ(Grab(form->Picture1()), form->Picture1()->Image()) << X << ", " << Y;
    }
    ASSERT_TRUE(W(Control::Command1)->isVisible());

    // Keys bring the ring; the next press of the mouse takes it away again.
    form->Picture1()->setFocus(Qt::BacktabFocusReason);
    Key(Qt::Key_Left);
    EXPECT_GT(RingPixels(), 0);
    Press(W(Control::Label10)->geometry().center());
    EXPECT_EQ(Grab(form->Picture1()), form->Picture1()->Image());
}

}  // namespace
