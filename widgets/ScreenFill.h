#pragma once

class QWidget;

namespace kelvo {

// Shows a window over the whole available screen: maximised, or, for a window
// whose frame has no maximise button, placed with its frame on that area.
// Sizing it first keeps that true where no window manager honours
// "maximised" (a bare X server, a kiosk).
void showFillingScreen(QWidget* window);

// Moves a window so that it is centred on its screen.
void centreOnScreen(QWidget* window);

}  // namespace kelvo
