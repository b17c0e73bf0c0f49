#pragma once

#include <QDialog>

namespace kelvo {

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
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_centred = false;
};

}  // namespace kelvo
