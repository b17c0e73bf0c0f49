#pragma once

#include "ScreenBase.h"
#include "recurring/BlockWizard.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelvo {

// What the steps of the recurring-schedule wizard share: a full screen with
// a heading with the step's title, the step's question under it, its controls
// centred, and "Continue" then "Exit" at the bottom right.
// "Exit", Esc and the close box all close the step, which says finished();
// a command's result goes out as outcome() for the flow to follow.
class WizardStep : public ScreenBase {
    Q_OBJECT
public:
    WizardScreen step() const { return m_step; }

signals:
    void outcome(const kelvo::WizardOutcome& result);

protected:
    enum class Buttons { ExitAndContinue, ExitOnly };

    WizardStep(WizardScreen step, int number, const char* formName, const QString& question, Buttons buttons,
               QWidget* parent);

    // The step's own controls, centred between the question and the buttons.
    void setBody(QWidget* body);
    QLabel* question() const { return m_question; }
    // "Continue" and, where the step wants it, Enter.
    virtual void proceed() {}
    virtual void enterPressed() {}

private:
    WizardScreen m_step;
    QLabel* m_question;
    QVBoxLayout* m_layout;
    QPushButton* m_exit;
    QPushButton* m_continue = nullptr;
};

}  // namespace kelvo
