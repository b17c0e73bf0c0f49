#pragma once

#include "RecurringEditorScreen.h"
#include "RecurringFlow.h"

namespace kelvo {

// The weekly recurring schedule editor: Monday to Sunday.
class WeeklyEditorScreen final : public RecurringEditorScreen {
    Q_OBJECT
public:
    WeeklyEditorScreen(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                       QWidget* parent = nullptr);
};

// The rotating recurring schedule editor: Day 1 to Day N of a cycle of 2 to 7
// school days, with the number of days and the first day of the rotation.
class RotatingEditorScreen final : public RecurringEditorScreen {
    Q_OBJECT
public:
    RotatingEditorScreen(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                         QWidget* parent = nullptr);
};

// The editors the wizard ends in. An editor whose timetable cannot be read
// has said so and is not shown: the wizard then ends.
EditorFactory recurringEditors(AppContext& ctx);

}  // namespace kelvo
