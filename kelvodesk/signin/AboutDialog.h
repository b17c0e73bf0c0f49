#pragma once

#include <QDialog>

namespace kelvo {

// "About Kelvo": closes on "OK" and as soon as it loses the focus. Below the
// version it names the data folder in use and how it was chosen, so a school
// with several shares can tell which one a workstation works on.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const QString& dataFolderLine, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace kelvo
