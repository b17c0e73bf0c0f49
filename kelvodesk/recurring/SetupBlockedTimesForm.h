#pragma once

#include "RecurringEditorScreen.h"

namespace kelvo {

// The weekly recurring schedule editor: Monday to Sunday.
class SetupBlockedTimesForm final : public RecurringEditorScreen {
    Q_OBJECT
public:
    SetupBlockedTimesForm(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                          QWidget* parent = nullptr);
};

// The rotating recurring schedule editor: Day 1 to Day N of a cycle of 2 to 7
// school days, with the number of days and the first day of the rotation.
class SetupBlockedTimesForm1 final : public RecurringEditorScreen {
    Q_OBJECT
public:
    SetupBlockedTimesForm1(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                           QWidget* parent = nullptr);
};

}  // namespace kelvo
