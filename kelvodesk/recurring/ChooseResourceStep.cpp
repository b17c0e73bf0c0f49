/*
 * Offers the wizard's resources in a drop-down and passes the chosen name to the wizard, whose
 * answer becomes the outcome of this step.
 */
#include "ChooseResourceStep.h"
#include "BlockWizardNames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "DropDown.h"

namespace kelvo {

ChooseResourceStep::ChooseResourceStep(BlockWizard& wizard, QWidget* parent)
    : WizardStep(WizardScreen::Step1, 1, BlockWizardNames::kChooseResourceStep,
                 QStringLiteral("Choose the resource you want to work with to setup a recurring schedule:"),
                 Buttons::ExitAndContinue, parent),
      m_wizard(wizard) {
    auto* frame = new QWidget(this);
    frame->setObjectName(BlockWizardNames::kResourceFrame);
    auto* caption = new QLabel(QStringLiteral("Set Recurring Times for:"), frame);
    caption->setObjectName(BlockWizardNames::kResourceCaption);
    m_resources = new DropDown(frame);
    m_resources->setObjectName(BlockWizardNames::kResourceChooser);
    // Keeps the box at least 24 characters wide, however short the names are.
    m_resources->setMinimumContentsLength(24);
    // The names are copied into the box once, here; a later change in the wizard's list would not
    // show.
    m_resources->addItems(m_wizard.resources());
    // With an empty list no row is selected, and proceed() would pass an empty string.
    m_resources->setCurrentIndex(0);
    caption->setBuddy(m_resources);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(caption);
    row->addWidget(m_resources);
    setBody(frame);
    m_resources->setFocus();
}

void ChooseResourceStep::proceed() {
    emit outcome(m_wizard.continueStep1(m_resources->currentText()));
}

}  // namespace kelvo
