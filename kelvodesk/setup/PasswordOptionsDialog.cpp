/*
 * Presents the program-wide password rules as check boxes and stores the choice when the user
 * presses Close. The constructor builds the widgets and lets load() fill them; after that the
 * toggles only show or hide parts of the dialog. closeScreen() turns the boxes into one settings
 * change, writes it, marks the users if asked, and fills in the result the caller reads after
 * exec(). These steps run in that order, and a failure in one keeps the later ones from running.
 */
#include "PasswordOptionsDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppContext.h"
#include "Controls.h"
#include "PendingLimitsDialog.h"
#include "Theme.h"
#include "school/Settings.h"
#include "users/Roster.h"

namespace kelvo {

namespace {

using Settings::PasswordMode;

// Keeps the dialog's size while a part of it is hidden, so it stays centred.
void keepSpaceWhenHidden(QWidget* w) {
    // The policy is a copy, so the changed flag takes effect only once it is set back on the
    // widget.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

// Members are initialised in the order the header declares them, so m_frame has to stay declared
// ahead of the boxes, the label and the text box that take it as their parent.
PasswordOptionsDialog::PasswordOptionsDialog(AppContext& ctx, QWidget* parent)
    : CloseButtonDialog(parent), m_ctx(ctx),
      m_require(makeCheckBox(this, "chkRequire", QStringLiteral("Require Users to Enter a Password to Use Scheduler"))),
      m_frame(new QGroupBox(QStringLiteral("Password Options"), this)),
      m_mustChange(makeCheckBox(m_frame, "chkMustChange",
                                QStringLiteral("Require Users (Except Managers) to Change Password at Next Login"))),
      m_allUsers(makeCheckBox(m_frame, "chkAllUsers", QStringLiteral("Apply Global Password to All Current Users"))),
      m_newUsers(makeCheckBox(m_frame, "chkNewUsers", QStringLiteral("Apply Global Password to any NEW Users"))),
      m_passwordLabel(new QLabel(QStringLiteral("Password:"), m_frame)), m_passwordBox(new QLineEdit(m_frame)) {
    setObjectName(QStringLiteral("PasswordOptionsForm"));
    setWindowTitle(QStringLiteral("Program Password Options"));
    setModal(true);

    auto* note = new QLabel(QStringLiteral("Note: These settings apply to ALL users:"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    m_frame->setObjectName(QStringLiteral("fraOptions"));
    keepSpaceWhenHidden(m_frame);
    m_passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    m_passwordLabel->setBuddy(m_passwordBox);
    keepSpaceWhenHidden(m_passwordLabel);
    m_passwordBox->setObjectName(QStringLiteral("txtPassword"));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    keepSpaceWhenHidden(m_passwordBox);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_passwordLabel);
    passwordRow->addWidget(m_passwordBox, 1);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_mustChange);
    frameLayout->addWidget(m_allUsers);
    frameLayout->addWidget(m_newUsers);
    frameLayout->addLayout(passwordRow);

    auto* close = makeButton(this, "cmdClose", QStringLiteral("Close"));
    auto* bottom = theme::buttonRow({close});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_require);
    layout->addWidget(m_frame, 1);
    layout->addLayout(bottom);

    // Filled before the connections below, so setting the boxes runs no handler; load() has to set
    // the visibility itself.
    load();

    connect(m_require, &QCheckBox::toggled, this, &PasswordOptionsDialog::requireToggled);
    connect(m_allUsers, &QCheckBox::toggled, this, &PasswordOptionsDialog::globalBoxToggled);
    connect(m_newUsers, &QCheckBox::toggled, this, &PasswordOptionsDialog::globalBoxToggled);
    connect(close, &QPushButton::clicked, this, &PasswordOptionsDialog::closeScreen);
}

void PasswordOptionsDialog::load() {
    SettingsValues stored;
    if (const QString error = Settings::load(m_ctx.dir, stored); !error.isEmpty())
        m_ctx.prompter.message(error);
    // Kept so that closeScreen() can tell whether a global password is already stored. The text
    // box starts empty either way.
    m_storedMode = Settings::passwordModeOf(stored.PasswordMode);

    const bool required = m_ctx.state.settings.PassRequired;
    m_require->setChecked(required);
    m_frame->setVisible(required);
    m_newUsers->setChecked(m_storedMode == PasswordMode::Global);
    m_passwordLabel->setVisible(m_newUsers->isChecked());
    m_passwordBox->setVisible(m_newUsers->isChecked());
}

void PasswordOptionsDialog::requireToggled(bool on) {
    m_frame->setVisible(on);
}

// Both global boxes share one password, so it shows while at least one is ticked. Unticking the
// second clears the text, so that an old entry does not come back unseen when a box is ticked
// again.
void PasswordOptionsDialog::globalBoxToggled() {
    const bool wanted = m_allUsers->isChecked() || m_newUsers->isChecked();
    m_passwordLabel->setVisible(wanted);
    m_passwordBox->setVisible(wanted);
    if (!wanted)
        m_passwordBox->clear();
}

void PasswordOptionsDialog::closeScreen() {
    // Each closing asks anew; a "Close" that stays open hands nothing over.
    m_applyToAll = false;
    m_password.clear();

    const bool required = m_require->isChecked();
    const bool allUsers = m_allUsers->isChecked();
    const bool newUsers = m_newUsers->isChecked();
    const QString typed = m_passwordBox->text();

    Settings::ModeChange change;
    // Switching the requirement off wins over global boxes still ticked in the hidden frame: the
    // mode becomes None whatever they say.
    if (!required || (!allUsers && !newUsers)) {
        change.password = required ? PasswordMode::Required : PasswordMode::None;
    } else if (typed.trimmed().isEmpty()) {
        // Keeping the stored global password for new users needs no new one,
        // and leaves the settings file as it is.
        const bool keepStored = newUsers && !allUsers && m_storedMode == PasswordMode::Global;
        // An empty box is refused when all current users are to get the password or when no global
        // one is stored. Blanks alone count as empty, but a password with other characters is used
        // untrimmed.
        if (!keepStored) {
            m_ctx.prompter.message(QStringLiteral("You need to enter a global user password..."));
            return;
        }
    } else {
        // Both questions come before the first write, so a No to either returns to the open screen
        // with nothing stored or handed over.
        if (allUsers && !m_ctx.prompter.yesNo(QStringLiteral(
                            "Apply global password to all current users? Current passwords will be overridden.")))
            return;
        if (newUsers && !m_ctx.prompter.yesNo(QStringLiteral("Apply global password to all newly created users?")))
            return;
        if (newUsers) {
            change.password = PasswordMode::Global;
            // The change carries a record made from the password, not the typed text. An empty
            // record means failure and ends the attempt before anything is written.
            change.globalRecord = m_ctx.install.makeRecord(typed);
            if (change.globalRecord.isEmpty()) {
                m_ctx.prompter.message(
                    QStringLiteral("Unable to make a password record: the system's random source failed."));
                return;
            }
        } else {
            // Only the current users get the password: new users get none, and a
            // requirement switched on during this visit is stored.
            change.password = PasswordMode::Required;
        }
    }

    // Unset only when the stored global password is being kept.
    if (change.password) {
        if (const QString error = Settings::storeModes(m_ctx.dir, change, m_ctx.state.settings); !error.isEmpty()) {
            offerToLeaveUnsaved(m_ctx.prompter, error);
            return;
        }
        // The next step can still fail and leave the screen open. Another Close then compares with
        // what was just stored: after Global, an empty box with only the new-user box ticked is
        // accepted.
        m_storedMode = *change.password;
    }
    if (m_mustChange->isChecked()) {
        if (const QString error = Roster::setMustChangeForAll(m_ctx.dir); !error.isEmpty()) {
            offerToLeaveUnsaved(m_ctx.prompter, error);
            return;
        }
    }
    // Filled last, so the caller gets a password only after the writes above succeeded. The test
    // of required matters because the hidden box may still be ticked.
    if (required && allUsers) {
        m_applyToAll = true;
        m_password = typed;
    }
    accept();
}

}  // namespace kelvo
