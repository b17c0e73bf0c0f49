#include "RecurringEditors.h"

namespace kelvo {

SetupBlockedTimesForm::SetupBlockedTimesForm(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                                             QWidget* parent)
    : RecurringEditorScreen(ctx, bareName, record, EditorKind::Weekly, parent) {
    setObjectName(QStringLiteral("SetupBlockedTimesForm"));
}

SetupBlockedTimesForm1::SetupBlockedTimesForm1(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                                               QWidget* parent)
    : RecurringEditorScreen(ctx, bareName, record, EditorKind::Rotating, parent) {
    setObjectName(QStringLiteral("SetupBlockedTimesForm1"));
}

EditorFactory recurringEditors(AppContext& ctx) {
    return [&ctx](EditorKind kind, const QString& bareName, const RecurringRecord& record) -> ScreenBase* {
        RecurringEditorScreen* editor = nullptr;
        if (kind == EditorKind::Weekly)
            editor = new SetupBlockedTimesForm(ctx, bareName, record);
        else
            editor = new SetupBlockedTimesForm1(ctx, bareName, record);
        if (!editor->opened()) {
            delete editor;
            return nullptr;
        }
        return editor;
    };
}

}  // namespace kelvo
