#include "ScreenBase.h"

#include <QCloseEvent>
#include <QPainter>

#include "EnterPresses.h"
#include "Theme.h"

namespace kelvo {

ScreenBase::ScreenBase(QWidget* parent) : QWidget(parent) {}

void ScreenBase::closeEvent(QCloseEvent* event) {
    if (!mayClose() || (event->spontaneous() && !closeBoxAccepted())) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
}

bool ScreenBase::event(QEvent* event) {
    // Polish comes once, before the screen first shows, when its buttons are all there.
    if (event->type() == QEvent::Polish)
        enterPressesButtons(this);
    return QWidget::event(event);
}

void paintStretched(QWidget* widget, const QPixmap& picture) {
    // The pictures are light: under a dark palette they would take away the
    // contrast of its light text, so the palette's own window colour shows.
    if (picture.isNull() || theme::isDark(widget->palette()))
        return;
    QPainter p(widget);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(widget->rect(), picture);
}

}  // namespace kelvo
