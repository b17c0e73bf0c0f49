#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvo {

// A button, a check box and a text box named as the screens name their controls.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& text);
QCheckBox* makeCheckBox(QWidget* parent, const char* objectName, const QString& text);
QLineEdit* makeTextBox(QWidget* parent, const char* objectName);

// A row that holds the given widgets side by side, centred.
QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets);

// Captions beside their boxes, in two columns. The captions are named
// "Label1", "Label2", ... from the top, and each is its box's buddy, so its
// mnemonic and a screen reader lead to the box.
QGridLayout* captionedGrid(QWidget* parent, const QList<QPair<QString, QWidget*>>& rows);

}  // namespace kelvo
