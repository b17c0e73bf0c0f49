#pragma once

#include <QDialog>

namespace kelvo {

struct AppContext;

// The program-wide password rules. Opened modally from the user
// administration screen; on closing it may hand over a global password to be
// given to every current user, which that screen then applies.
class PasswordOptionsForm : public QDialog {
    Q_OBJECT
public:
    explicit PasswordOptionsForm(AppContext& ctx, QWidget* parent = nullptr);

    // After exec(): whether this closing asked for the global password to be
    // given to all current users, and that password (kept in memory only).
    bool applyToAllUsers() const { return m_applyToAll; }
    QString globalPassword() const { return m_password; }

private:
    AppContext& m_ctx;
    bool m_applyToAll = false;
    QString m_password;
};

}  // namespace kelvo
