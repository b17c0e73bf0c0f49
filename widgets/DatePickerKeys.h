#pragma once

class QDateTimeEdit;

namespace kelvo {

// Alt+Down and F4 open a date picker's calendar, as they open a drop-down
// list. Qt's picker opens its calendar only to a click on its arrow, so
// someone at the keyboard could type a date but never see the month it falls
// in. In the calendar the arrows move, Enter chooses and Esc closes it alone.
void openCalendarByKeys(QDateTimeEdit* picker);

}  // namespace kelvo
