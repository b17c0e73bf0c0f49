#pragma once

#include "WizardStep.h"

class QLineEdit;

namespace kelvo {

// Step 3: how many days the new rotating cycle has. The box takes only what a
// number needs; Enter continues once something is typed.
class CycleLengthStep : public WizardStep {
    Q_OBJECT
public:
    explicit CycleLengthStep(BlockWizard& wizard, QWidget* parent = nullptr);

protected:
    void proceed() override;
    void enterPressed() override;

private:
    BlockWizard& m_wizard;
    QLineEdit* m_days;
};

}  // namespace kelvo
