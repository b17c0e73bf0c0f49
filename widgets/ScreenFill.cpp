#include "ScreenFill.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace kelvo {

void showFillingScreen(QWidget* window) {
    // A window whose frame offers no maximise button (Dayglass) is not
    // maximised but placed: Windows puts a maximised window of that kind with
    // its title bar above the screen's top edge. Its whole frame, title bar
    // included, covers the free area; the frame's size is known once the
    // native window exists.
    const Qt::WindowFlags flags = window->windowFlags();
    const bool placed = (flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowMaximizeButtonHint);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QMargins frame;
        if (placed) {
            window->winId();
            frame = window->windowHandle()->frameMargins();
        }
        window->setGeometry(screen->availableGeometry().marginsRemoved(frame));
    }
    if (placed)
        window->showNormal();
    else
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
