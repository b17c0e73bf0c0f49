#include "ScreenBase.h"

#include <QCloseEvent>
#include <QPainter>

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

void paintStretched(QWidget* widget, const QPixmap& picture) {
    if (picture.isNull())
        return;
    QPainter p(widget);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(widget->rect(), picture);
}

}  // namespace kelvo
