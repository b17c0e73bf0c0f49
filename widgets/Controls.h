#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kelvo {

// A button named as the screens name their controls. Enter never presses it
// merely because it has the focus; a screen that wants Enter says so itself.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text);

}  // namespace kelvo
