#include "DayLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <utility>

namespace kelvo {

DayLabel::DayLabel(const QString& text, QWidget* parent, std::function<void()> chosen)
    : QLabel(text, parent), m_chosen(std::move(chosen)) {
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setMargin(6);
}

void DayLabel::mousePressEvent(QMouseEvent* event) {
    // Taken, so the release that chooses the day comes here too.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void DayLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_chosen();
    QLabel::mouseReleaseEvent(event);
}

void DayLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            m_chosen();
            event->accept();
            return;
        default: QLabel::keyPressEvent(event);
    }
}

void DayLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // A label draws no focus of its own; without this a keyboard user could
    // not see which day Space would choose.
    QStylePainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect().adjusted(2, 2, -2, -2);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void DayLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

void DayLabel::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

}  // namespace kelvo
