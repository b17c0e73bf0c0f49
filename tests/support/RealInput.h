#pragma once

#include <QPoint>

class QCalendarWidget;
class QComboBox;
class QDate;
class QListWidget;
class QWidget;

namespace kelvo::test {

// Input as a person gives it: each click is sent to the window at a screen
// position, and the window decides which widget is under the pointer. A
// control covered by another widget therefore never gets the click, as with
// a real mouse (a click sent to the control itself would pass right through).

// Clicks at a point of `control` (its centre by default).
void clickAt(QWidget* control, QPoint local = QPoint(-1, -1));

// Opens a drop-down with a click and clicks the entry with `text` in its open
// list. False when the list did not open, holds no such entry, or the
// drop-down does not show that entry afterwards.
bool chooseInDropDown(QComboBox* combo, const QString& text);

// Opens a drop-down with a click and leaves its list open. False when it did not open.
bool openDropDown(QComboBox* combo);

// Clicks the check box of one line of a list.
void clickCheckBox(QListWidget* list, int row);

// Clicks a day of the month a calendar shows. False when that month is not on
// show or the calendar has no such day.
bool clickDateIn(QCalendarWidget* calendar, const QDate& date);

// Closes a window as its close box does: a close event from the window system.
void clickCloseBox(QWidget* window);

// Sends a key press and release to whatever window has the keyboard now (an
// open list, a dialog), as a keyboard would.
void pressKey(int key);

}  // namespace kelvo::test
