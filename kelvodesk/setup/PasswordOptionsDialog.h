#pragma once

#include "CloseButtonDialog.h"
#include "school/Settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace kelvo {

struct AppContext;

// The program-wide password rules. Opened modally from the user
// administration screen; on closing it may hand over a global password to be
// given to every current user, which that screen then applies.
class PasswordOptionsDialog : public CloseButtonDialog {
    Q_OBJECT
public:
    explicit PasswordOptionsDialog(AppContext& ctx, QWidget* parent = nullptr);

    // After exec(): whether this closing asked for the global password to be
    // given to all current users, and that password (kept in memory only).
    bool applyToAllUsers() const { return m_applyToAll; }
    QString globalPassword() const { return m_password; }

private:
    void load();
    void requireToggled(bool on);
    void globalBoxToggled();
    void closeScreen();
    AppContext& m_ctx;
    Settings::PasswordMode m_storedMode = Settings::PasswordMode::None;  // as read when the screen opened
    bool m_applyToAll = false;
    QString m_password;

    QCheckBox* m_require;
    QGroupBox* m_frame;
    QCheckBox* m_mustChange;
    QCheckBox* m_allUsers;
    QCheckBox* m_newUsers;
    QLabel* m_passwordLabel;
    QLineEdit* m_passwordBox;
};

}  // namespace kelvo
