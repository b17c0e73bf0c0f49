#include "ScreenKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kelvo {

ScreenKeys::ScreenKeys(QWidget* screen, std::function<void()> onEscape, std::function<void()> onEnter)
    : QObject(screen), m_screen(screen), m_onEscape(std::move(onEscape)), m_onEnter(std::move(onEnter)) {}

void ScreenKeys::install(QWidget* screen, std::function<void()> onEscape, std::function<void()> onEnter) {
    screen->installEventFilter(new ScreenKeys(screen, std::move(onEscape), std::move(onEnter)));
}

bool ScreenKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the screen itself only when the focused control left it
    // unused. A popup of the screen's own (an open list, a menu) is a window of
    // its own and keeps its keys; the check below covers a popup that has not
    // taken the keyboard yet.
    if (watched != m_screen || event->type() != QEvent::KeyPress || QApplication::activePopupWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    switch (key->key()) {
        case Qt::Key_Escape:
            if (!m_onEscape)
                return false;
            m_onEscape();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!m_onEnter)
                return false;
            m_onEnter();
            return true;
        default: return false;
    }
}

}  // namespace kelvo
