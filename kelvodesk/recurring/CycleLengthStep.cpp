/*
 * Asks for the number of days in a rotation: a validator filters the text as it is entered, and
 * the wizard receives what is left and decides the outcome.
 */
#include "CycleLengthStep.h"
#include "BlockWizardNames.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace kelvo {

namespace {

// Drops every character the box refuses, whether typed, pasted or dropped,
// and keeps the cursor after the characters that stay before it.
class DaysFilter final : public QValidator {
public:
    using QValidator::QValidator;
    // No range is checked here. The answer is Acceptable even for an empty box, because Invalid
    // would make the line edit refuse the whole edit, and a paste with one unwanted character
    // would be lost entirely.
    State validate(QString& input, int& pos) const override {
        const QString kept = BlockWizardRules::step3AcceptedText(input);
        if (kept != input) {
            // The cursor is worked out before input is overwritten. If "1a2" is cut to "12" with
            // the cursor at 2, the part before it, "1a", becomes "1", so the cursor moves to 1.
            pos = BlockWizardRules::step3AcceptedText(input.left(pos)).size();
            input = kept;
        }
        return Acceptable;
    }
};

}  // namespace

CycleLengthStep::CycleLengthStep(BlockWizard& wizard, QWidget* parent)
    : WizardStep(WizardScreen::Step3, 3, BlockWizardNames::kCycleLengthStep,
                 QStringLiteral("How many days are in the rotating schedule for this resource?"),
                 Buttons::ExitAndContinue, parent),
      m_wizard(wizard) {
    auto* frame = new QWidget(this);
    frame->setObjectName(BlockWizardNames::kCycleLengthFrame);
    auto* directions = new QLabel(QStringLiteral("Type a number between 2 and 7 to indicate how many days are in "
                                                 "your rotation for this resource. Click \"Continue\" to move to "
                                                 "the next step."),
                                  frame);
    directions->setObjectName(BlockWizardNames::kCycleLengthDirections);
    directions->setWordWrap(true);
    directions->setAlignment(Qt::AlignCenter);
    directions->setMinimumWidth(420);
    m_days = new QLineEdit(frame);
    m_days->setObjectName(BlockWizardNames::kCycleLength);
    m_days->setAlignment(Qt::AlignCenter);
    m_days->setFixedWidth(100);
    // The line edit does not own its validator; the parent given here deletes it.
    m_days->setValidator(new DaysFilter(m_days));
    directions->setBuddy(m_days);
    auto* column = new QVBoxLayout(frame);
    column->addWidget(directions);
    column->addWidget(m_days, 0, Qt::AlignHCenter);
    setBody(frame);

    // The box has the keyboard as the step opens, its cursor at the start.
    m_days->setCursorPosition(0);
    m_days->setFocus();
}

void CycleLengthStep::proceed() {
    emit outcome(m_wizard.continueStep3(m_days->text()));
}

// Enter is tested against the text first, while proceed() itself passes on whatever the box holds.
void CycleLengthStep::enterPressed() {
    if (BlockWizardRules::enterContinues(m_days->text()))
        proceed();
}

}  // namespace kelvo
