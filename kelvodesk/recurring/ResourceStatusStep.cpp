/*
 * Builds step 2 from the wizard's answers: its status becomes the question, and each action it
 * offers becomes one button. A click goes through act(), which confirms a deletion, passes the
 * action to the wizard and emits the result as the step's outcome. Status and actions are read
 * once, in the constructor, so the wizard must be at step 2 before this is built.
 */
#include "ResourceStatusStep.h"
#include "BlockWizardNames.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controls.h"
#include "core/Platform.h"

namespace kelvo {

namespace {

struct ActionButton {
    const char* name;
    QString text;
};

// The button that stands for an action in a given state; each state has its own
// names, so a test (or a person reading the form) can tell the buttons apart.
ActionButton buttonFor(ScheduleState state, Step2Action action) {
    const QString edit = QStringLiteral("Edit the recurring schedule for this resource");
    const QString remove = QStringLiteral("Delete the recurring schedule for this resource");
    switch (action) {
        case Step2Action::SetupWeekly:
            return {BlockWizardNames::kSetupWeekly, QStringLiteral("Setup a weekly recurring time for this resource")};
        case Step2Action::SetupRotating:
            return {BlockWizardNames::kSetupRotating,
                    QStringLiteral("Setup a recurring time for this resource based on a special rotating schedule")};
        case Step2Action::Edit:
            // The caption is the same in both states and only the object name differs: Edit is
            // kEditRotating for a rotating schedule and kEditWeekly otherwise.
            return {state == ScheduleState::Rotating ? BlockWizardNames::kEditRotating : BlockWizardNames::kEditWeekly,
                    edit};
        case Step2Action::Delete:
            return {
                state == ScheduleState::Rotating ? BlockWizardNames::kDeleteRotating : BlockWizardNames::kDeleteWeekly,
                remove};
    }
    // Reached only by a value outside the four actions; it gives a null name and an empty caption.
    return {};
}

}  // namespace

ResourceStatusStep::ResourceStatusStep(BlockWizard& wizard, Prompter& prompter, QWidget* parent)
    : WizardStep(WizardScreen::Step2, 2, BlockWizardNames::kResourceStatusStep, wizard.status(), Buttons::ExitOnly,
                 parent),
      m_wizard(wizard), m_prompter(prompter) {
    auto* frame = new QGroupBox(QStringLiteral("Choose action to proceed:"), this);
    frame->setObjectName(BlockWizardNames::kActionFrame);
    auto* buttons = new QVBoxLayout(frame);
    for (const Step2Action action : m_wizard.actions()) {
        const ActionButton b = buttonFor(m_wizard.state(), action);
        QPushButton* button = makeButton(frame, b.name, b.text);
        // The action is captured by value because the loop variable is gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, action] { act(action); });
        buttons->addWidget(button);
    }
    setBody(frame);
}

void ResourceStatusStep::act(Step2Action action) {
    // Answering no emits nothing, so the wizard is not called and the step stays on show.
    if (action == Step2Action::Delete && !m_prompter.yesNo(BlockWizardText::deleteQuestion(m_wizard.resourceName())))
        return;
    emit outcome(m_wizard.step2(action));
}

}  // namespace kelvo
