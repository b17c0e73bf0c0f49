#pragma once

#include <QStringList>

class QPoint;
class QWidget;

namespace kelvo::test {

// The controls of a shown screen that a mouse cannot reach: each visible,
// enabled control (button, drop-down, list, check box, picker, text box) must
// be the widget found at its own centre, or hold it, inside its window. A control inside another
// control (a calendar's month buttons, a spin box's text field) counts as part
// of it. Each entry names the control and what covers it.
QStringList unreachableControls(QWidget* screen);

// A control's centre on the screen, where a real click lands.
QPoint centreOf(const QWidget* control);

}  // namespace kelvo::test
