/*
 * Asks for the first day of a rotation in a date box limited to the wizard's earliest and latest
 * dates, and hands the chosen date back to the wizard for the outcome.
 */
#include "CycleStartStep.h"
#include "BlockWizardNames.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>

#include "DatePickerKeys.h"

namespace kelvo {

CycleStartStep::CycleStartStep(BlockWizard& wizard, QWidget* parent)
    : WizardStep(WizardScreen::Step4, 4, BlockWizardNames::kCycleStartStep,
                 QStringLiteral("Choose the date that will be the first day of the rotation (date must be an active "
                                "schedule date):"),
                 Buttons::ExitAndContinue, parent),
      m_wizard(wizard) {
    auto* frame = new QWidget(this);
    frame->setObjectName(BlockWizardNames::kCycleStartFrame);
    auto* caption = new QLabel(QStringLiteral("First Day of this rotation:"), frame);
    caption->setObjectName(BlockWizardNames::kCycleStartCaption);
    m_date = new QDateEdit(frame);
    m_date->setObjectName(BlockWizardNames::kCycleStart);
    m_date->setCalendarPopup(true);
    datePickerKeys(m_date);
    // The format is fixed, month first, whatever the workstation's locale.
    m_date->setDisplayFormat(QStringLiteral("M/d/yyyy"));
    // Only the school year can be picked; the date shown first is today, or
    // the school-year date nearest to it.
    m_date->setDateRange(m_wizard.earliest(), m_wizard.latest());
    // Set after the range, so the box ends on the wizard's date; one outside the range would be
    // pulled to the nearer end.
    m_date->setDate(m_wizard.shownDate());
    caption->setBuddy(m_date);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(caption);
    row->addWidget(m_date);
    setBody(frame);
    m_date->setFocus();
}

void CycleStartStep::proceed() {
    // The range does not rule out weekends or other days between its ends, so the date goes to the
    // wizard as picked.
    emit outcome(m_wizard.continueStep4(m_date->date()));
}

}  // namespace kelvo
