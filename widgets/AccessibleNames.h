#pragma once

#include <QString>

#include <initializer_list>

class QCalendarWidget;
class QLabel;
class QWidget;

namespace kelvo {

// Names a calendar and the parts it builds for itself (month arrows, month and
// year buttons, the year box, the grid of days), which a screen reader would
// otherwise announce as bare "button", "spin box" or "table". `name` is what
// the calendar is for, such as "Date to schedule".
void nameCalendarParts(QCalendarWidget* calendar, const QString& name);

// Makes `label` the caption of `control`: its buddy, for the mnemonic, and its
// accessible name, the label's text without the colon and the "&". A list or a
// table is not named by its buddy alone, so the name is set as well. Call it
// again when the label's text changes.
void nameByLabel(QLabel* label, QWidget* control);

// Tab visits the controls in the order given, each after the one before; the
// rest of the screen's order is kept around them.
void chainTabOrder(std::initializer_list<QWidget*> controls);

// A caption's text as a name: "&Start Date:" gives "Start Date".
QString nameFromCaption(const QString& caption);

}  // namespace kelvo
