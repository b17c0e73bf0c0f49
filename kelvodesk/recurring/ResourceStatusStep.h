#pragma once

#include "WizardStep.h"

namespace kelvo {

class Prompter;

// Step 2: what the chosen resource has (no recurring schedule, a weekly or a
// rotating one) and the actions that fit it. The wizard has loaded the
// resource's record before the step opens.
class ResourceStatusStep : public WizardStep {
    Q_OBJECT
public:
    ResourceStatusStep(BlockWizard& wizard, Prompter& prompter, QWidget* parent = nullptr);

private:
    void act(Step2Action action);

    BlockWizard& m_wizard;
    Prompter& m_prompter;
};

}  // namespace kelvo
