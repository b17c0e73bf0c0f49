/*
 * Supplies the weekly and rotating editors, which differ here only in the kind given to the shared
 * screen and in their object name, and the factory that picks between them.
 */
#include "RecurringEditors.h"
#include "RecurringEditorNames.h"

namespace kelvo {

WeeklyEditorScreen::WeeklyEditorScreen(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                                       QWidget* parent)
    : RecurringEditorScreen(ctx, bareName, record, EditorKind::Weekly, parent) {
    setObjectName(RecurringEditorNames::kWeeklyScreen);
}

RotatingEditorScreen::RotatingEditorScreen(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                                           QWidget* parent)
    : RecurringEditorScreen(ctx, bareName, record, EditorKind::Rotating, parent) {
    setObjectName(RecurringEditorNames::kRotatingScreen);
}

EditorFactory recurringEditors(AppContext& ctx) {
    // The context is held by reference, so it must outlive every copy of this function. The editor
    // has no parent, so whoever receives it must show or delete it.
    return [&ctx](EditorKind kind, const QString& bareName, const RecurringRecord& record) -> ScreenBase* {
        RecurringEditorScreen* editor = nullptr;
        if (kind == EditorKind::Weekly)
            editor = new WeeklyEditorScreen(ctx, bareName, record);
        else
            editor = new RotatingEditorScreen(ctx, bareName, record);
        // Only a constructed editor can tell whether its timetable was read.
        if (!editor->opened()) {
            delete editor;
            return nullptr;
        }
        return editor;
    };
}

}  // namespace kelvo
