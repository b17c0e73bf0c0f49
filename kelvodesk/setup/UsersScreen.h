#pragma once

#include <QStringList>
#include "ScreenBase.h"

#include "users/UserSetup.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QStackedWidget;

namespace kelvo {

struct AppContext;
namespace UserRewrite {
struct Result;
}

// The user administration screen: adds, deletes and renames users, sets their
// passwords, manager rights and the demand to change the password, and opens
// the program-wide password options. The list on screen is always the roster:
// after every change the roster and the password store are written and read back.
class UsersScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit UsersScreen(AppContext& ctx, QWidget* parent = nullptr);

    // Gives every listed user the same record of this password, then saves
    // and confirms. This is what closing the password options with "Apply
    // Global Password to All Current Users" asks for. False when nothing was changed.
    bool applyGlobalPassword(const QString& password);

protected:
    bool mayClose() const override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addNew();
    void deleteSelected();
    void userPassword();
    void globalOptions();
    void renameSelected();
    void toggleManager();
    void toggleMustChange();

    // Reads the roster and the password store into the lists; false (after
    // telling the user) when either cannot be read.
    bool reload();
    // Refuses every change while the roster or the store could not be read:
    // writing the lists would throw away what the files hold.
    bool readable();
    // Reads the files back after a change and tells the user what went wrong;
    // true when the change was written.
    bool showOutcome(const UserSetup::Outcome& outcome);
    void readGlobalRecord();
    // The selected row, or -1 after telling the user.
    int selectedRow(const QString& whenNone);
    // The day files of a renamed or deleted user, with the waiting text shown.
    void rewriteDayFiles(const QString& oldName, const QString* newName);
    void reportRewrite(const UserRewrite::Result& result);
    void setBusy(bool busy);
    void showProgress(int value, int maximum);
    void updateControls();

    AppContext& m_ctx;
    UserSetup::Users m_users;
    QString m_globalRecord;
    int m_index = 0;  // the selected row, kept across reloads
    bool m_loading = false;
    bool m_unreadable = false;
    bool m_busy = false;

    QLabel* m_title = nullptr;  // where the user is
    QLabel* m_directions;
    QLabel* m_heading;
    QStackedWidget* m_stack;
    QListWidget* m_list;
    QLabel* m_wait;
    QProgressBar* m_progress;
    QWidget* m_panel;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_password;
    QPushButton* m_options;
    QPushButton* m_rename;
    QPushButton* m_manager;
    QCheckBox* m_mustChange;
    QLabel* m_note;
    QPushButton* m_close;
    QSpacerItem* m_top;
    QSpacerItem* m_belowList;
    QSpacerItem* m_bottom;
};

}  // namespace kelvo
