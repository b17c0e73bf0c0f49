#pragma once

#include <QDialog>

class QLineEdit;

namespace kelvo {

// The password prompt: "OK" gives the typed text in lower case, "Cancel" nothing.
class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    // What was typed, lower-cased; empty when cancelled or left empty.
    QString enteredPass() const { return m_entered; }

    // Shows the prompt modally and returns enteredPass().
    static QString ask(QWidget* parent);

private:
    QLineEdit* m_field;
    QString m_entered;
};

}  // namespace kelvo
