#pragma once

#include "WizardStep.h"

class QDateEdit;

namespace kelvo {

// Step 4: the first day of the new rotating cycle, within the school year. The
// wizard has read the calendar before the step opens.
class CycleStartStep : public WizardStep {
    Q_OBJECT
public:
    explicit CycleStartStep(BlockWizard& wizard, QWidget* parent = nullptr);

protected:
    void proceed() override;

private:
    BlockWizard& m_wizard;
    QDateEdit* m_date;
};

}  // namespace kelvo
