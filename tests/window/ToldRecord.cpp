/*
 * Records what assistive technology would be told of a window by installing a static accessibility
 * update handler that writes into the one live record. Restart seeds the record with every current
 * name and description and the focused object. After that, Handle overwrites texts as change
 * events arrive, tracks focus events and queues the names of shown notifications until
 * TakeNotifications drains them.
 */
#include "ToldRecord.h"

#include <QApplication>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

// The static handler carries no user data, so it reaches the live record through this pointer; a
// newer record replaces it.
ToldRecord* current = nullptr;

}  // namespace

ToldRecord::ToldRecord()
{
    current = this;
    QAccessible::installUpdateHandler(&ToldRecord::Handle);
    // The platform integration may offer no accessibility, hence the check.
    if (QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility()) {
        platform->setActive(true);
    }
}

ToldRecord::~ToldRecord()
{
    // Removing the handler first means no event can arrive once current is cleared.
    QAccessible::installUpdateHandler(nullptr);
    current = nullptr;
}

void ToldRecord::Restart(QWidget* window)
{
    told_ = Texts(window);
    // And where the focus is.
    focus_ = {QApplication::focusWidget(), -1};
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(QApplication::focusWidget())) {
        // A child with an object is a widget of its own, so the focus widget with -1 already names
        // it; only object-less children such as the board's points get an index.
        if (QAccessibleInterface* child = iface->focusChild(); child && !child->object()) {
            focus_.second = iface->indexOfChild(child);
        }
    }
    notifications_.clear();
}

std::map<ToldRecord::Key, QString> ToldRecord::Texts(QWidget* window)
{
    std::map<Key, QString> all;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren excludes the window itself.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface) continue;
        all[{widget, -1, QAccessible::Name}] = iface->text(QAccessible::Name);
        all[{widget, -1, QAccessible::Description}] = iface->text(QAccessible::Description);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || child->object()) continue;  // a widget of its own, taken above
            all[{widget, i, QAccessible::Name}] = child->text(QAccessible::Name);
            all[{widget, i, QAccessible::Description}] = child->text(QAccessible::Description);
        }
    }
    return all;
}

std::vector<QString> ToldRecord::TakeNotifications()
{
    std::vector<QString> taken;
    // The swap hands back the queue and leaves it empty in one step.
    taken.swap(notifications_);
    return taken;
}

void ToldRecord::Handle(QAccessibleEvent* event)
{
    if (!current) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    switch (event->type()) {
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged: {
        const QAccessible::Text which =
            event->type() == QAccessible::NameChanged ? QAccessible::Name : QAccessible::Description;
        // The text is read now, as it stands when told; a missing interface records an empty text.
        current->told_[{event->object(), event->child(), which}] = iface ? iface->text(which) : QString();
        break;
    }
    case QAccessible::Focus: current->focus_ = {event->object(), event->child()}; break;
    case QAccessible::ObjectShow:
        if (iface && iface->role() == QAccessible::Notification) {
            current->notifications_.push_back(iface->text(QAccessible::Name));
        }
        // An object that appears is read as it appears.
        if (iface && event->child() < 0 && !current->told_.count({event->object(), -1, QAccessible::Name})) {
            current->told_[{event->object(), -1, QAccessible::Name}] = iface->text(QAccessible::Name);
            current->told_[{event->object(), -1, QAccessible::Description}] =
                iface->text(QAccessible::Description);
        }
        break;
    default: break;
    }
}
