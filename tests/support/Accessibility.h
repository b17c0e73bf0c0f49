#pragma once

#include <QStringList>

class QWidget;

namespace kelvo::test {

// The controls of a shown screen a screen reader could only announce by their
// kind ("edit", "list"): each visible, enabled widget that takes the focus by
// Tab or click must have a name in its accessibility interface, whether set
// with setAccessibleName or taken from a label whose buddy it is.
// The text field inside a spin box or drop-down is a part of its owner, which
// answers for it. Each entry names the control's class, object name and place.
QStringList unnamedControls(QWidget* screen);

}  // namespace kelvo::test
