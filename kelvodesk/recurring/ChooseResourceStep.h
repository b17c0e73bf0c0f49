#pragma once

#include "WizardStep.h"

class QComboBox;

namespace kelvo {

// Step 1: choose the resource whose recurring schedule to work with. The
// wizard has read the resource list before the step opens.
class ChooseResourceStep : public WizardStep {
    Q_OBJECT
public:
    explicit ChooseResourceStep(BlockWizard& wizard, QWidget* parent = nullptr);

protected:
    void proceed() override;

private:
    BlockWizard& m_wizard;
    QComboBox* m_resources;
};

}  // namespace kelvo
