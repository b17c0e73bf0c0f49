#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kelvo {

// A button named as the screens name their controls.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text);

}  // namespace kelvo
