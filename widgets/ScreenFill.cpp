#include "ScreenFill.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvo {

void showFillingScreen(QWidget* window) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
}

void centreOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

}  // namespace kelvo
