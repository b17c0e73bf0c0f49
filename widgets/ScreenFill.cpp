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

}  // namespace kelvo
