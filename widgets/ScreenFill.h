#pragma once

class QWidget;

namespace kelvo {

// Shows a window over the whole available screen. Sizing it first keeps that
// true where no window manager honours "maximised" (a bare X server, a kiosk).
void showFillingScreen(QWidget* window);

// Moves a window so that it is centred on its screen.
void centreOnScreen(QWidget* window);

}  // namespace kelvo
