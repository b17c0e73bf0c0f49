#include "CloseButtonDialog.h"

#include <QCloseEvent>
#include <QPushButton>

#include "EnterPresses.h"
#include "ScreenFill.h"
#include "core/Platform.h"

namespace kelvo {

namespace {
const QString kCloseWithoutSaving = QStringLiteral("Your changes could not be saved. Close without saving?");
}  // namespace

void CloseButtonDialog::reject() {}

void CloseButtonDialog::offerToLeaveUnsaved(Prompter& prompter, const QString& error) {
    prompter.message(error);
    // done() rather than reject(), which is refused.
    if (prompter.yesNo(kCloseWithoutSaving))
        done(QDialog::Rejected);
}

void CloseButtonDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void CloseButtonDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
        // Enter in a text box must not press a button: every step of storing
        // what the dialog shows belongs to "Close".
        for (QPushButton* b : findChildren<QPushButton*>())
            b->setAutoDefault(false);
        // A button that has the keyboard still takes Enter.
        enterPressesButtons(this);
    }
}

}  // namespace kelvo
