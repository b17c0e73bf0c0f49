/*
 * Checks an old password and a new one typed twice, then puts the new one into effect as the mode
 * demands. submit() refuses bad input first, asks matchesCurrent() about the old password, stores
 * the result, and only then has showSuccess() turn the window into its success page. A caller
 * should go by changed() and not by the dialog's result code: losing the focus on the success page
 * ends the dialog as rejected although the password was changed.
 */
#include "ChangePasswordDialog.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "Theme.h"
#include "school/Settings.h"
#include "users/PasswordRecord.h"

namespace kelvo {

namespace {

// The limit applies to all three fields and counts blanks, which submit() trims only afterwards:
// ten typed characters ending in two blanks give a password of eight.
constexpr int kMaxPasswordLength = 10;

QLineEdit* passwordField(QWidget* parent, const char* name) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QLatin1String(name));
    f->setEchoMode(QLineEdit::Password);
    f->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // a "*" per character
    f->setMaxLength(kMaxPasswordLength);
    return f;
}

}  // namespace

ChangePasswordDialog::ChangePasswordDialog(AppContext& ctx, Mode mode, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode), m_old(passwordField(this, "txtOld")),
      m_new(passwordField(this, "txtNew")), m_confirm(passwordField(this, "txtConfirm")),
      m_success(new QLabel(QStringLiteral("Password Change Successful!"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)), m_cancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_done(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName(QStringLiteral("ChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    setModal(true);

    QGridLayout* grid = captionedGrid(this, {{QStringLiteral("Old Password:"), m_old},
                                             {QStringLiteral("New Password:"), m_new},
                                             {QStringLiteral("Confirm New Password:"), m_confirm}});
    // Collects captions and fields together, six widgets for the three rows, so that showSuccess()
    // can hide the whole entry part. Each row needs a widget in both columns.
    for (int i = 0; i < grid->rowCount(); ++i)
        m_entryParts << grid->itemAtPosition(i, 0)->widget() << grid->itemAtPosition(i, 1)->widget();

    m_success->setObjectName(QStringLiteral("lblSuccess"));
    m_success->setAlignment(Qt::AlignCenter);
    m_success->hide();
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_done->setObjectName(QStringLiteral("cmdDone"));
    m_done->hide();

    // "OK" then "Cancel" at the right, where every window keeps its buttons;
    // the keyboard goes through them as they stand.
    auto* buttons = theme::buttonRow({m_ok, m_done, m_cancel});
    chainTabOrder({m_confirm, m_ok, m_done, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_success);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));

    connect(m_ok, &QPushButton::clicked, this, &ChangePasswordDialog::submit);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
}

void ChangePasswordDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible() || isActiveWindow() || m_prompting)
        return;
    // The dialog closes as soon as the user turns to another window; a box the
    // dialog itself shows does not count.
    QWidget* now = QApplication::activeWindow();
    if (now && isAncestorOf(now))
        return;
    // Also reached when another application takes over, since activeWindow() is then null.
    reject();
}

// Forced mode ignores case, so "Blue7" matches an entered "blue7". Administrator mode verifies the
// text as typed against the stored record, or against the installation's initial record while the
// settings hold none.
bool ChangePasswordDialog::matchesCurrent(const QString& old) const {
    if (m_mode == Mode::Forced)
        return old.toLower() == m_ctx.state.EnteredPass.toLower();
    const QString& record = m_ctx.state.settings.AdminPassRecord;
    return PasswordRecord::verify(record.isEmpty() ? m_ctx.install.initialAdminRecord() : record, old);
}

void ChangePasswordDialog::submit() {
    const QString old = m_old->text();
    const QString next = m_new->text();
    const QString confirm = m_confirm->text();
    // A message box takes the activation away from this dialog, which changeEvent() would answer
    // by closing it. The flag holds that off, and the guard clears it on every way out of this
    // method, early returns included.
    m_prompting = true;
    auto done = qScopeGuard([this] { m_prompting = false; });

    // A new password of blanks alone would be stored empty, and an empty
    // password can never be typed at sign-in: refuse it like an empty field.
    if (old.isEmpty() || next.trimmed().isEmpty() || confirm.isEmpty() || next != confirm || !matchesCurrent(old)) {
        m_ctx.prompter.message(QStringLiteral("One or more fields contains incorrect information. Please try again."));
        return;
    }
    if (m_mode == Mode::Forced && old == next) {
        m_ctx.prompter.message(QStringLiteral("You cannot use your previous password. Please choose another."));
        return;
    }

    // The two entries were compared before trimming, so "blue7 " and "blue7" are refused as
    // different, while "blue7 " typed twice is stored as "blue7".
    const QString password = next.trimmed();
    if (m_mode == Mode::Forced) {
        m_ctx.state.EnteredPass = password.toLower();
        m_ctx.state.MustChangePass = false;
    } else {
        const QString record = m_ctx.install.makeRecord(password);
        // An empty error means success. A record that could not be made never reaches the settings
        // file.
        QString error = record.isEmpty()
                            ? QStringLiteral("Unable to make a password record: the system's random source failed.")
                            : Settings::update(m_ctx.dir.settingsFile(), {{SettingsLine::AdminPassword, record}});
        if (!error.isEmpty()) {
            m_ctx.prompter.message(error);
            return;
        }
        // The copy in memory follows only after the file was written, so a failed write leaves the
        // old password valid in both places.
        m_ctx.state.settings.AdminPassRecord = record;
    }
    m_newPassword = password;
    m_changed = true;
    showSuccess();
}

void ChangePasswordDialog::showSuccess() {
    for (QWidget* w : m_entryParts)
        w->hide();
    m_ok->hide();
    m_cancel->hide();
    m_success->show();
    m_done->show();
    m_done->setDefault(true);
    m_done->setFocus();
    m_ctx.prompter.beep();
}

}  // namespace kelvo
