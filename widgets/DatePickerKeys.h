#pragma once

class QDateTimeEdit;

namespace kelvo {

// A date picker's keys as a drop-down's and a text box's are.
// - Alt+Down and F4 open its calendar, as they open a drop-down list. Qt's
//   picker opens it only to a click on its arrow, so someone at the keyboard
//   could type a date but never see the month it falls in. In the calendar
//   the arrows move, Enter chooses and Esc closes it alone.
// - Tab and Shift+Tab go on to the next or the previous control. Qt's picker
//   spends them on its own parts (month, day, year) first, so a screen with
//   two dates took six Tabs to cross them; the arrow keys and the date's
//   separators move between its parts.
void datePickerKeys(QDateTimeEdit* picker);

}  // namespace kelvo
