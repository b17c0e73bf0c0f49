#include "FocusVisible.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace kelvo {

void FocusVisible::install() {
    qApp->installEventFilter(new FocusVisible(qApp));
}

bool FocusVisible::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // An open list or a menu is no place of the keyboard's own.
        if (w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            w->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    return false;
}

}  // namespace kelvo
