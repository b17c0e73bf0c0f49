#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "recurring/BlockWizard.h"
#include "recurring/RecurringEditor.h"

class QWidget;

namespace kelvo {

struct AppContext;
class ScreenBase;

// Builds the editor a wizard leads to, for the chosen resource and the record
// the wizard prepared. Returns null when there is no such editor.
using EditorFactory =
    std::function<ScreenBase*(EditorKind kind, const QString& bareName, const RecurringRecord& record)>;

// Leads the recurring-schedule wizard: owns its state and moves from step to
// step, and on to an editor, as each command's outcome says. Every screen it
// shows replaces the one before; when the wizard (or the editor it opened)
// ends, it says finished() once, and the management screen is to come back.
class RecurringFlow final : public QObject {
    Q_OBJECT
public:
    RecurringFlow(AppContext& ctx, EditorFactory editors, QObject* parent = nullptr);
    ~RecurringFlow() override;

    // Opens step 1 in place of `from`, which is closed once the step is on
    // show. False when the wizard gave way at once after saying why: `from`
    // stays as it was and finished() is not said.
    bool start(QWidget* from);

    // The step or editor on show; null before the start and once the wizard ended.
    QWidget* current() const { return m_current; }
    const BlockWizard& wizard() const { return m_wizard; }

signals:
    // Each screen as it comes on show.
    void shown(QWidget* screen);
    void finished();

private:
    void follow(const WizardOutcome& result);
    void openEditor(EditorKind kind);
    void show(ScreenBase* next);
    void end();

    AppContext& m_ctx;
    EditorFactory m_editors;
    BlockWizard m_wizard;
    QPointer<QWidget> m_current;
    WizardScreen m_at = WizardScreen::ManagementMenu;
    bool m_ended = false;
};

}  // namespace kelvo
