#pragma once

#include <QStringList>

#include "ScreenBase.h"

class QListWidget;
class QPushButton;

namespace kelvo {

struct AppContext;
namespace ResourceSetup {
struct Outcome;
}

// The resource setup screen: adds, renames, deletes, reorders, locks and
// unlocks the resources of the resource list. The list on screen is always the
// file: after every change it is written and read back.
class ResourcesScreen : public ScreenBase {
    Q_OBJECT
public:
    explicit ResourcesScreen(AppContext& ctx, QWidget* parent = nullptr);

private:
    void addNew();
    void renameSelected();
    void deleteSelected();
    void toggleLock();
    void moveUp();
    void moveDown();
    void emailNotification();

    // Reads the list file into the list; false (after telling the user) when it cannot be read.
    bool reload(int select);
    void apply(const ResourceSetup::Outcome& outcome);
    // The selected row, or -1 after telling the user to highlight one first.
    int selectedRow(const QString& whenNone);
    void updateLockButton();

    AppContext& m_ctx;
    QStringList m_entries;      // as stored, the same order as the list shows them
    bool m_unreadable = false;  // the list file could not be read: nothing may overwrite it

    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_rename;
    QPushButton* m_delete;
    QPushButton* m_lock;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_email;
    QPushButton* m_close;
};

}  // namespace kelvo
