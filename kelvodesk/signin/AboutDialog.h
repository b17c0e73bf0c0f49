#pragma once

#include <QDialog>

namespace kelvo {

// "About Kelvo": closes on "OK" and as soon as it loses the focus.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace kelvo
