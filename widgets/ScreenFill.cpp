#include "ScreenFill.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvo {

void showFillingScreen(QWidget* window) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    // Each screen replaces the one before; it takes the keyboard with it, so
    // the function keys and Esc work without a click first.
    window->raise();
    window->activateWindow();
}

void centreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

}  // namespace kelvo
