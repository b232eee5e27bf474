#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string_view>

#include "support/RecordingForm.h"
#include "board/BoardPixels.h"
#include "support/ScriptedRandom.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"

// A UTF-8 text as Qt holds it.
inline QString Q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The real window, shown offscreen, with its first question scripted.
class WindowFixture : public ::testing::Test {
protected:
    void Open(int kind, int value, bool negative)
    {
        random.PushValue(kind, value, negative);
        form = std::make_unique<Form1>(random);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override { form.reset(); }

    QWidget* W(Control c) const { return form->Widget(c); }
    QLabel* L(Control c) const { return qobject_cast<QLabel*>(form->Widget(c)); }
    QImage Grab(QWidget* w) const { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    qreal Ratio() const { return form->devicePixelRatioF(); }
    // The board's logical pixel nearest to the board point (X, Y).
    static QPoint BoardPixel(int X, int Y)
    {
        const BoardPixels::Point p = BoardPixels::ToPixels({static_cast<double>(X), static_cast<double>(Y)});
        return QPoint(qRound(p.x), qRound(p.y));
    }
    // The same pixel in the window.
    QPoint WindowPixel(int X, int Y) const { return form->Picture1()->pos() + BoardPixel(X, Y); }
    // A click on the board at the pixel nearest to the board point (X, Y).
    void ClickBoardPoint(int X, int Y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->Picture1(), button, Qt::NoModifier, BoardPixel(X, Y));
    }
    // The number of marked lattice points.
    int Marks() const
    {
        int n = 0;
        for (const auto& column : form->QuizLogic().State().marks)
            for (auto cell : column) n += cell;
        return n;
    }

    ScriptedRandom random;
    std::unique_ptr<Form1> form;
};
