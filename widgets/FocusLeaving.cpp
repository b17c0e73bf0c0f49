/*
 * Filters focus-out events of the watched controls and runs the check on those that count as
 * leaving, letting its answer decide whether the control sees the event.
 */
#include "FocusLeaving.h"

#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace kelvo {

FocusLeaving::FocusLeaving(QObject* parent, Check check) : QObject(parent), m_check(std::move(check)) {}

void FocusLeaving::watch(QWidget* control) {
    control->installEventFilter(this);
}

void FocusLeaving::takeBack(QWidget* control) {
    // The control is also the timer's context, so the call is dropped if it is destroyed first.
    QTimer::singleShot(0, control, [control] { control->setFocus(Qt::OtherFocusReason); });
}

bool FocusLeaving::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusOut || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QObject::eventFilter(watched, event);
    return m_check(static_cast<QWidget*>(watched));
}

}  // namespace kelvo
