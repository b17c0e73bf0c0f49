#include "CloseButtonDialog.h"

#include <QCloseEvent>

#include "ScreenFill.h"

namespace kelvo {

void CloseButtonDialog::reject() {}

void CloseButtonDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void CloseButtonDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
}

}  // namespace kelvo
