#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

struct AppContext;

// The password-change dialog. In forced mode the old password is the one typed
// at sign-in and the caller stores the new one; in administrator mode the
// dialog writes the new administrator password record to the settings file.
class ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Forced, Administrator };

    ChangePasswordDialog(AppContext& ctx, Mode mode, QWidget* parent = nullptr);

    bool changed() const { return m_changed; }
    // The new password, trimmed, after a successful change.
    QString newPassword() const { return m_newPassword; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void submit();
    bool matchesCurrent(const QString& old) const;
    void showSuccess();

    AppContext& m_ctx;
    Mode m_mode;
    bool m_changed = false;
    bool m_prompting = false;
    QString m_newPassword;

    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
    QList<QWidget*> m_entryParts;
    QLabel* m_success;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_done;
};

}  // namespace kelvo
