#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(Announcer* announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<const Announcer*>(widget())->Text() : QString();
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    if (auto* announcer = dynamic_cast<Announcer*>(object)) return new AnnouncerAccessible(announcer);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* parent) : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)factoryInstalled;
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();  // nothing to say yet
    parent->installEventFilter(this);
}

void Announcer::Announce(const QString& text)
{
    const bool renamed = text != text_;
    text_ = text;
    if (renamed && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (text_.isEmpty()) {
        hide();  // told of as hidden, which a screen reader does not speak
        return;
    }
    // A notification that shows is spoken whole, wherever the focus is: shown as it shows, or shown anew.
    if (isHidden()) {
        show();
        return;
    }
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    // Hidden with the window, so that the window shown again does not show it, and say it, again.
    if (watched == parent() && event->type() == QEvent::Hide) hide();
    return QWidget::eventFilter(watched, event);
}
