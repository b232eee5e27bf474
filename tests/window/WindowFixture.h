#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "support/RecordingForm.h"
#include "support/ScriptedRandom.h"
#include "window/BoardTransform.h"
#include "window/BoardWidget.h"
#include "window/Form1.h"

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
    void SetUp() override {}
    void TearDown() override { form.reset(); }

    QWidget* W(Control c) const { return form->Widget(c); }
    QLabel* L(Control c) const { return qobject_cast<QLabel*>(form->Widget(c)); }
    QImage Grab(QWidget* w) const { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    qreal Ratio() const { return form->devicePixelRatioF(); }
    // A left click on the board at the pixel nearest to the board point (X, Y).
    void ClickBoardPoint(int X, int Y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF p = BoardTransform::UnitsToPixels().map(QPointF(X, Y));
        QTest::mouseClick(form->Picture1(), button, Qt::NoModifier, QPoint(qRound(p.x()), qRound(p.y())));
    }

    ScriptedRandom random;
    std::unique_ptr<Form1> form;
};
