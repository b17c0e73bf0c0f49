#pragma once

#include <QDialog>

namespace kelvo {

class Prompter;

// A settings dialog that closes only through its own "Close" button (which
// calls accept()): the close box and Esc are refused, because leaving any other
// way would skip storing what the dialog shows. It centres itself on the
// screen when first shown.
class CloseButtonDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    void reject() override;

protected:
    // For "Close" after a write failed: shows the error (which names the file)
    // and offers to close without saving, since with a file that cannot be
    // written (a read-only share, a vanished file) "Close" could never succeed
    // and the user would be trapped. On Yes the dialog ends as rejected; on No
    // it stays open, and the next "Close" tries to save again.
    void offerToLeaveUnsaved(Prompter& prompter, const QString& error);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_centred = false;
};

}  // namespace kelvo
