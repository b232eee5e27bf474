#include "BoardWidget.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWindow>

#include "BoardAccessible.h"
#include "TouchView.h"
#include "board/BoardPixels.h"
#include "board/CursorRing.h"
#include "quiz/BoardKeys.h"

namespace {

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

BoardWidget::BoardWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    qApp->installEventFilter(this);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&BoardAccessible::Factory);
        return true;
    }();
    (void)factoryInstalled;
}

void BoardWidget::Cls()
{
    board_.SetRatio(devicePixelRatioF());
    board_.Cls();
    update();
}

void BoardWidget::Line(float x1, float y1, float x2, float y2)
{
    board_.SetRatio(devicePixelRatioF());
    board_.Line(x1, y1, x2, y2);
    update();
}

void BoardWidget::Circle(float x, float y, float radius, Rgb color)
{
    board_.SetRatio(devicePixelRatioF());
    board_.Circle(x, y, radius, color);
    update();
}

void BoardWidget::Detach()
{
    mouseDown_ = {};
    activate_ = {};
    keyDown_ = {};
    focusChanged_ = {};
    input_ = {};
    cursor_ = {};
    ringShown_ = {};
    pointName_ = {};
    entry_ = {};
}

std::optional<LatticePoint> BoardWidget::RingAt() const
{
    if (!hasFocus() || !cursor_ || !ringShown_ || !ringShown_()) return std::nullopt;
    return cursor_();
}

std::optional<LatticePoint> BoardWidget::AccessibleCursor() const
{
    if (!cursor_) return std::nullopt;
    return cursor_();
}

QString BoardWidget::PointName(LatticePoint point) const
{
    return pointName_ ? QString::fromStdString(pointName_(point)) : QString();
}

QString BoardWidget::PointDescription(int index) const
{
    if (index < 0 || index != entryPoint_ || !entry_) return {};
    return QString::fromStdString(entry_());
}

void BoardWidget::TellPointChanges()
{
    const auto tell = [this](QAccessible::Event type, int index) {
        if (!QAccessible::isActive()) return;
        QAccessibleEvent event(this, type);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    };
    // With no screen reader listening there is no one to tell; what it is told once one listens is
    // what changed since it was last told, whoever read the board meanwhile.
    if (!QAccessible::isActive() && !toldNames_.empty()) return;
    const bool first = toldNames_.empty();
    const int count = BoardAccessible::PointCount();
    toldNames_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QString name = PointName(BoardAccessible::PointAt(i));
        QString& told = toldNames_[static_cast<std::size_t>(i)];
        if (name == told) continue;
        told = std::move(name);
        if (!first) tell(QAccessible::NameChanged, i);
    }
    // Only the point the focus entered on has a description, and only until the next key.
    const QString entry = PointDescription(entryPoint_);
    for (int i : {toldEntryPoint_, entryPoint_}) {
        const QString was = i == toldEntryPoint_ ? toldEntry_ : QString();
        const QString is = i == entryPoint_ ? entry : QString();
        if (i >= 0 && was != is && !first) tell(QAccessible::DescriptionChanged, i);
        if (toldEntryPoint_ == entryPoint_) break;
    }
    toldEntryPoint_ = entryPoint_;
    toldEntry_ = entry;
}

void BoardWidget::FocusCursorPoint()
{
    const std::optional<LatticePoint> cursor = AccessibleCursor();
    if (!hasFocus() || !cursor || !QAccessible::isActive()) return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(BoardAccessible::IndexOf(*cursor));
    QAccessible::updateAccessibility(&event);
}

void BoardWidget::paintEvent(QPaintEvent*)
{
    board_.SetRatio(devicePixelRatioF());
    QPainter painter(this);
    painter.drawImage(QRectF(0, 0, width(), height()), Image(), QRectF(Image().rect()));
    const std::optional<LatticePoint> ring = RingAt();
    if (!ring) return;
    // Over the image, in whole device pixels.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    for (const CursorRing::Bar& bar : CursorRing::Bars(*ring, ratio)) {
        painter.fillRect(QRect(bar.x, bar.y, bar.width, bar.height), ToQColor(CursorRing::kColour));
    }
}

void BoardWidget::keyPressEvent(QKeyEvent* event)
{
    // The toolkit's key, named as the board's key table names it.
    std::string_view name;
    switch (event->key()) {
    case Qt::Key_Left: name = "ArrowLeft"; break;
    case Qt::Key_Right: name = "ArrowRight"; break;
    case Qt::Key_Up: name = "ArrowUp"; break;
    case Qt::Key_Down: name = "ArrowDown"; break;
    case Qt::Key_Home: name = "Home"; break;
    case Qt::Key_Space: name = " "; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: name = "Enter"; break;
    default: break;
    }
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const std::optional<BoardKey> key = BoardKeys::Action(name, command);
    if (!key) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::optional<LatticePoint> before = AccessibleCursor();
    if (keyDown_) keyDown_(*key);
    // The entry's words are said once: the first key ends them, as its own result is said.
    entryPoint_ = -1;
    if (AccessibleCursor() != before) FocusCursorPoint();
    TellPointChanges();
    update();
}

void BoardWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (focusChanged_) focusChanged_(true);
    const std::optional<LatticePoint> cursor = AccessibleCursor();
    entryPoint_ = cursor ? BoardAccessible::IndexOf(*cursor) : -1;
    TellPointChanges();
    // After the toolkit has told of the board's own focus, which it does once this handler returns.
    QMetaObject::invokeMethod(this, &BoardWidget::FocusCursorPoint, Qt::QueuedConnection);
    update();
}

void BoardWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (focusChanged_) focusChanged_(false);
    entryPoint_ = -1;  // said on entering, and only while the board has the focus
    TellPointChanges();
    update();
}

bool BoardWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (input_) input_(true);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
        if (input_) input_(false);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // The window's own touch events carry every finger, whichever control it lands on.
        if (watched != static_cast<QObject*>(window()->windowHandle()))
            return QWidget::eventFilter(watched, event);
        if (!FollowFingers(static_cast<QTouchEvent*>(event))) return QWidget::eventFilter(watched, event);
        if (input_) input_(false);  // a finger landed
        break;
    default: return QWidget::eventFilter(watched, event);
    }
    if (hasFocus()) update();
    return QWidget::eventFilter(watched, event);
}

void BoardWidget::mousePressEvent(QMouseEvent* event)
{
    // While one button is held, the toolkit sends every press to the widget that
    // took the first. Only a press over the board itself, uncovered, is a MouseDown.
    const QPoint at = event->position().toPoint();
    if (!mouseDown_ || !rect().contains(at) || window()->childAt(mapTo(window(), at)) != this) {
        return;
    }
    int button = 0;
    switch (event->button()) {
    case Qt::LeftButton: button = kLeftButton; break;
    case Qt::RightButton: button = kRightButton; break;
    case Qt::MiddleButton: button = kMiddleButton; break;
    default: button = 0; break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0) |
                      (mods & Qt::AltModifier ? 4 : 0);
    const BoardPixels::Point units = BoardPixels::ToUnits({event->position().x(), event->position().y()});
    mouseDown_(button, shift, static_cast<float>(units.x), static_cast<float>(units.y));
    TellPointChanges();
}

void BoardWidget::ActivatePoint(LatticePoint point)
{
    const std::optional<LatticePoint> before = AccessibleCursor();
    if (activate_) activate_(point);
    if (AccessibleCursor() != before) {
        entryPoint_ = -1;
        FocusCursorPoint();
    }
    TellPointChanges();
    update();
}

bool BoardWidget::Covered() const { return window()->childAt(mapTo(window(), rect().center())) != this; }

void BoardWidget::CoverChanged()
{
    if (!touch_.Active() || !Covered()) return;
    touch_.End();
    ShowView();
}

void BoardWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Hidden (with its window, or the window minimised), its fingers take nothing as they lift, if their
    // lifts come at all.
    touch_.Cancel();
    fingers_.clear();
    ShowView();
}

bool BoardWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // Taken, so that no mouse's press is made of a finger on the board; the fingers are followed
        // through the window's touch events (FollowFingers).
        event->accept();
        return true;
    default: return QWidget::event(event);
    }
}

bool BoardWidget::FollowFingers(const QTouchEvent* event)
{
    if (event->type() == QEvent::TouchCancel) {
        touch_.Cancel();
        fingers_.clear();
        ShowView();
        return false;
    }
    // The room the view may take: the whole window around the board.
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    touch_.SetRoom(-origin.x(), -origin.y(), window()->width(), window()->height(), 1.0);
    bool landed = false;
    for (const QEventPoint& p : event->points()) {
        const QPointF inWindow = p.position();
        const BoardPixels::Point where{inWindow.x() - origin.x(), inWindow.y() - origin.y()};
        const bool ours = fingers_.count(p.id()) > 0;
        switch (p.state()) {
        case QEventPoint::Pressed:
            landed = true;
            // On the board, uncovered: one of its fingers. Anywhere else it ends the board's touch.
            if (isVisible() && window()->childAt(inWindow.toPoint()) == this) {
                fingers_.insert(p.id());
                touch_.Down(where);
            } else {
                touch_.End();
            }
            break;
        case QEventPoint::Updated:
            if (ours) touch_.Move(where);
            break;
        case QEventPoint::Released:
            if (!ours) break;
            fingers_.erase(p.id());
            if (const std::optional<LatticePoint> taken = touch_.Up(where);
                taken && mouseDown_ && !Covered()) {
                mouseDown_(kLeftButton, 0, static_cast<float>(taken->X), static_cast<float>(taken->Y));
                TellPointChanges();
            }
            break;
        default: break;
        }
    }
    ShowView();
    return landed;
}

void BoardWidget::ShowView()
{
    if (!touch_.ViewShows()) {
        if (view_) view_->hide();
        return;
    }
    if (!view_) view_ = new TouchView(window());
    view_->Show(touch_.CurrentView(), board_, mapTo(window(), QPoint(0, 0)));
}
