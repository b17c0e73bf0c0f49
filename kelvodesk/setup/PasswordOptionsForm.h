#pragma once

#include "CloseButtonDialog.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace kelvo {

struct AppContext;

// The program-wide password rules. Opened modally from the user
// administration screen; on closing it may hand over a global password to be
// given to every current user, which that screen then applies.
class PasswordOptionsForm : public CloseButtonDialog {
    Q_OBJECT
public:
    explicit PasswordOptionsForm(AppContext& ctx, QWidget* parent = nullptr);

    // After exec(): whether this closing asked for the global password to be
    // given to all current users, and that password (kept in memory only).
    bool applyToAllUsers() const { return m_applyToAll; }
    QString globalPassword() const { return m_password; }

public slots:
    // Esc and the window's close box come here; only "Close" leaves the screen.

protected:

private:
    void load();
    void requireToggled(bool on);
    void globalBoxToggled();
    void closeScreen();
    // Writes settings lines 4 and 5 and the program-wide values that follow
    // from them; shows a failure and returns false.
    bool storePasswordMode(const QString& mode, const QString& record);

    AppContext& m_ctx;
    QString m_storedMode;  // settings line 5 as read when the screen opened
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
