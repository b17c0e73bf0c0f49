#pragma once

#include <QStringList>

#include <functional>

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

namespace kelvo::test {

// One round of Tab through a shown, active screen, from its first control in
// reading order. `visited` names the controls in
// the order met. `problems` lists a step that goes back up to a control
// wholly above the one before or back left along a row, a control met twice before the round closes, a
// control that takes the keyboard by Tab yet is never met, and a round that
// never closes (a control that keeps the Tab key). A control may keep the
// keyboard when `refused` says the screen refused its value with a message:
// the walk ends there.
struct TabWalk {
    QStringList visited;
    QStringList problems;
};
TabWalk walkTab(QWidget* screen, const std::function<bool()>& refused = {});

}  // namespace kelvo::test
