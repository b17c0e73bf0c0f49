/*
 * Runs the wizard as a loop of screens and outcomes. A step emits an outcome, follow() shows its
 * message and picks the next screen, and show() wires that screen up and closes the one before.
 * m_at records the step on show and changes only in show() and end(). Leaving a screen in any way
 * leads to end(), which closes what is left and emits finished().
 */
#include "RecurringFlow.h"

#include "AppContext.h"
#include "ChooseResourceStep.h"
#include "CycleLengthStep.h"
#include "CycleStartStep.h"
#include "ResourceStatusStep.h"
#include "ScreenBase.h"
#include "ScreenFill.h"

namespace kelvo {

RecurringFlow::RecurringFlow(AppContext& ctx, EditorFactory editors, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_editors(std::move(editors)), m_wizard(ctx.dir) {}

RecurringFlow::~RecurringFlow() {
    // A screen still on show outlives the flow only as a window to close.
    if (m_current) {
        // Without this, closing the screen would run end() and emit finished() from a flow that is
        // being destroyed.
        disconnect(m_current, nullptr, this, nullptr);
        m_current->close();
    }
}

bool RecurringFlow::start(QWidget* from) {
    const WizardOutcome opened = m_wizard.openStep1();
    if (opened.next != WizardScreen::Step1) {
        if (!opened.message.isEmpty())
            m_ctx.prompter.message(opened.message);
        return false;
    }
    show(new ChooseResourceStep(m_wizard));
    if (from)
        from->close();
    return true;
}

void RecurringFlow::follow(const WizardOutcome& result) {
    if (!result.message.isEmpty())
        m_ctx.prompter.message(result.message);
    // An outcome naming the step already on show leaves that screen up, after its message.
    if (m_ended || result.next == m_at)
        return;
    switch (result.next) {
        case WizardScreen::ManagementMenu: end(); return;
        case WizardScreen::Step1:
            // No step leads back to the first; should one, it starts afresh.
            if (const WizardOutcome opened = m_wizard.openStep1(); opened.next != WizardScreen::Step1) {
                follow(opened);
                return;
            }
            show(new ChooseResourceStep(m_wizard));
            return;
        case WizardScreen::Step2:
            (void)m_wizard.openStep2();  // always opens: an unreadable file is shown as such
            show(new ResourceStatusStep(m_wizard, m_ctx.prompter));
            return;
        case WizardScreen::Step3: show(new CycleLengthStep(m_wizard)); return;
        case WizardScreen::Step4:
            if (const WizardOutcome opened = m_wizard.openStep4(m_ctx.clock.today());
                opened.next != WizardScreen::Step4) {
                // m_at still names the old step. If step 3 asks for step 4 and opening it answers
                // Step3, the message is shown and step 3 stays.
                follow(opened);
                return;
            }
            show(new CycleStartStep(m_wizard));
            return;
        case WizardScreen::WeeklyEditor: openEditor(EditorKind::Weekly); return;
        case WizardScreen::RotatingEditor: openEditor(EditorKind::Rotating); return;
    }
}

void RecurringFlow::openEditor(EditorKind kind) {
    // An empty factory counts as a null editor: the flow ends, closing the step on show.
    ScreenBase* editor = m_editors ? m_editors(kind, m_wizard.resourceName(), m_wizard.record()) : nullptr;
    if (!editor) {
        end();
        return;
    }
    show(editor);
}

void RecurringFlow::show(ScreenBase* next) {
    // Qt deletes such a window later, from the event loop, so a step closed while its own outcome
    // signal is being handled is still alive when the call returns.
    next->setAttribute(Qt::WA_DeleteOnClose);
    auto* step = qobject_cast<WizardStep*>(next);
    // An editor is not a WizardStep, so it has no outcome to follow and m_at falls back to
    // ManagementMenu.
    m_at = step ? step->step() : WizardScreen::ManagementMenu;
    if (step)
        connect(step, &WizardStep::outcome, this, &RecurringFlow::follow);
    // However the screen is left (its own buttons, Esc, the close box), the
    // wizard ends; a screen closed to make way for the next one is disconnected first.
    connect(next, &ScreenBase::finished, this, &RecurringFlow::end);

    // The old screen closes only after the new one is up, so a window is on show throughout the
    // change.
    QPointer<QWidget> previous = m_current;
    m_current = next;
    showFillingScreen(next);
    emit shown(next);
    if (previous) {
        disconnect(previous, nullptr, this, nullptr);
        previous->close();
    }
}

void RecurringFlow::end() {
    if (m_ended)
        return;
    // Set before anything is closed, so a second call returns at once and finished() is emitted
    // only once.
    m_ended = true;
    m_at = WizardScreen::ManagementMenu;
    if (QWidget* screen = m_current) {
        m_current = nullptr;
        disconnect(screen, nullptr, this, nullptr);
        screen->close();
    }
    emit finished();
}

}  // namespace kelvo
