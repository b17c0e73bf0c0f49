/*
 * Asks for a password in a modal window and hands it back in lower case, without checking it.
 * ask() runs the whole exchange: it shows the form, waits for it to close and returns what the
 * button handlers left in m_entered.
 */
#include "PasswordDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvo {

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent), m_field(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PasswordForm"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);

    auto* text = new QLabel(QStringLiteral("Please enter your password:"), this);
    text->setObjectName(QStringLiteral("Label1"));
    auto* label = new QLabel(QStringLiteral("&Password:"), this);
    label->setObjectName(QStringLiteral("Label2"));
    m_field->setObjectName(QStringLiteral("txtPassword"));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // a "*" per character
    label->setBuddy(m_field);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_field, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setFixedWidth(360);

    connect(ok, &QPushButton::clicked, this, [this] {
        // Lower case is part of the result: "Blue7" is handed on as "blue7", so a comparison must
        // not expect the case as typed.
        m_entered = m_field->text().toLower();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Covers Escape and the window's close button as well as Cancel, since they all end in
    // rejected().
    connect(this, &QDialog::rejected, this, [this] { m_entered.clear(); });
}

// Blocks until the form closes. Cancelling gives an empty string, and so does OK on an empty
// field, so the caller cannot tell the two apart.
QString PasswordDialog::ask(QWidget* parent) {
    PasswordDialog form(parent);
    form.exec();
    return form.enteredPass();
}

}  // namespace kelvo
