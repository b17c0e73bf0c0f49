/*
 * Two thin forms over the shared editor screen: each hands its kind, weekly or rotating, to the
 * base, which holds all the controls and editing, and then sets its own object name.
 */
#include "SetupBlockedTimesForm.h"

namespace kelvo {

SetupBlockedTimesForm::SetupBlockedTimesForm(AppContext& ctx, const QString& bareName, const RecurringRecord& record,
                                             QWidget* parent)
    : RecurringEditorScreen(ctx, bareName, record, EditorKind::Weekly, parent) {
    setObjectName(QStringLiteral("SetupBlockedTimesForm"));
}

SetupBlockedTimesForm1::SetupBlockedTimesForm1(AppContext& ctx, const QString& bareName,
                                               const RecurringRecord& record, QWidget* parent)
    : RecurringEditorScreen(ctx, bareName, record, EditorKind::Rotating, parent) {
    setObjectName(QStringLiteral("SetupBlockedTimesForm1"));
}

}  // namespace kelvo
