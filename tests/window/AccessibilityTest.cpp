#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWindow>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <string>
#include <vector>

#include "WindowFixture.h"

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
    default: return {};  // shown, hidden, focus ...: not what this is about
    }
    QAccessibleInterface* iface = event->accessibleInterface();
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    if (!iface || !widget) return {};
    const QString text = event->type() == QAccessible::NameChanged ? iface->text(QAccessible::Name)
                                                                   : iface->text(QAccessible::Description);
    return std::string(type) + " " + widget->objectName().toStdString() + " " + text.toStdString();
}

void Record(QAccessibleEvent* event)
{
    if (!told) return;
    const std::string line = Describe(event);
    if (!line.empty()) told->push_back(line);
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
        QAccessible::installUpdateHandler(nullptr);
        WindowFixture::TearDown();
    }
    // Opens the window and names each control's object by its designer name, for the record.
    void OpenNamed(int kind, int value, bool negative)
    {
        Open(kind, value, negative);
        for (Control c :
             {Control::Label1, Control::Label2, Control::Label9, Control::Label10, Control::Picture1,
              Control::Label4, Control::Label5, Control::Label6, Control::Label7, Control::Command1}) {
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
    // reader passes over objects that are not showing.
    EXPECT_EQ(ToldBy([this] { Pick(Control::Command12); }),
              (V{"Name Label10 ●座標を３つ指定せよ●", "Name Label9 χ分の は反比例",
                 "Description Picture1 印なし。あと3つ"}));
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(-1, -2)); }),
              V{"Description Picture1 印：(－1, 2)。あと2つ"});
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(3, 3)); }), V{}) << "a click off the graph is silent";
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(1, 2)); }),
              V{"Description Picture1 印：(－1, 2)、(1, －2)。あと1つ"});
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(0, 0)); }),
              (V{"Name Label10 ●OK!　次の問題だ！●",
                 "Description Picture1 印：(－1, 2)、(0, 0)、(1, －2)。答えのグラフが描かれた"}));
    EXPECT_EQ(ToldBy([this] { Press(WindowPixel(2, 4)); }), V{}) << "the done stage ignores the board";
    EXPECT_EQ(ToldBy([this] { Press(W(Control::Command1)->geometry().center()); }),
              (V{"Name Label1 第2問", "Name Label10 ●グラフの形はどれ？●", "Name Label4 ", "Name Label6 χ",
                 "Name Label7 12", "Name Label2 ｙ＝χ分の12",
                 "Description Picture1 答えのボタンで隠れている。先にグラフの形を選ぶ"}));
}

}  // namespace
