/*
 * Runs the screen on which resources are added, renamed, deleted, locked, reordered and given
 * email options. A button handler finds the selected row where it needs one, asks the user where a
 * name or a confirmation is wanted, and calls a ResourceSetup function with the entries and the
 * row. The outcome goes through apply(), which shows an error and reloads the list from disk if
 * something changed. m_entries and the visible list are filled together in reload(), so a row
 * number in one is valid in the other.
 */
#include "ResourcesScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "EmailOptionsDialog.h"
#include "Theme.h"
#include "resources/ResourceList.h"
#include "resources/ResourceSetup.h"

namespace kelvo {

namespace {

// Shared by the handlers that need a selection; deletion has its own wording. The two captions
// further down are what the single lock button switches between.
const QString kHighlightToChange = QStringLiteral("First highlight the resource on the list that you want to change.");
const QString kHighlightToDelete = QStringLiteral("First highlight the resource on the list that you want to delete.");
const QString kLock = QStringLiteral("Lock Resource");
const QString kUnlock = QStringLiteral("Unlock Resource");

}  // namespace

ResourcesScreen::ResourcesScreen(AppContext& ctx, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_list(new QListWidget(this)),
      m_add(makeButton(this, "cmdAdd", QStringLiteral("Add New"))),
      m_rename(makeButton(this, "cmdRename", QStringLiteral("Rename"))),
      m_delete(makeButton(this, "cmdDelete", QStringLiteral("Delete"))), m_lock(makeButton(this, "cmdLock", kLock)),
      m_up(makeButton(this, "cmdMoveUp", QStringLiteral("Move Up"))),
      m_down(makeButton(this, "cmdMoveDown", QStringLiteral("Move Down"))),
      m_email(makeButton(this, "cmdEmail", QStringLiteral("Email Notification"))),
      m_close(makeButton(this, "cmdClose", QStringLiteral("Close"))) {
    setObjectName(QStringLiteral("SetupLabsForm"));
    setWindowTitle(QStringLiteral("Setup Labs"));

    auto* heading = new QLabel(QStringLiteral("Resources To Be Scheduled:"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    nameByLabel(heading, m_list);
    auto* note = new QLabel(QStringLiteral("* Resources with asterix (*) are currently locked"), this);
    note->setObjectName(QStringLiteral("Label2"));
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(m_list, 1);
    listColumn->addWidget(note);

    auto* buttons = new QVBoxLayout;
    // The order here is the order of the buttons from top to bottom. Close is left out because it
    // goes to theme::frame() below.
    for (QPushButton* b : {m_add, m_rename, m_delete, m_lock, m_up, m_down, m_email})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(listColumn, 4);
    columns->addSpacing(24);
    columns->addLayout(buttons, 1);
    auto* content = new QVBoxLayout;
    content->addWidget(heading);
    content->addLayout(columns, 1);
    theme::frame(this, theme::heading(QStringLiteral("Resources"), this), content, {m_close});

    // Connected before the first reload, so the lock button follows the selection from the start.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ResourcesScreen::updateLockButton);
    connect(m_add, &QPushButton::clicked, this, &ResourcesScreen::addNew);
    connect(m_rename, &QPushButton::clicked, this, &ResourcesScreen::renameSelected);
    connect(m_delete, &QPushButton::clicked, this, &ResourcesScreen::deleteSelected);
    connect(m_lock, &QPushButton::clicked, this, &ResourcesScreen::toggleLock);
    connect(m_up, &QPushButton::clicked, this, &ResourcesScreen::moveUp);
    connect(m_down, &QPushButton::clicked, this, &ResourcesScreen::moveDown);
    connect(m_email, &QPushButton::clicked, this, &ResourcesScreen::emailNotification);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // There is no row to select yet, and -1 leaves the list without a selection.
    reload(-1);
}

bool ResourcesScreen::reload(int select) {
    QList<ResourceEntry> read;
    bool missing = false;
    const QString error = ResourceList::read(m_ctx.dir, read, &missing);
    // A missing list is an empty one: adding a resource creates it.
    const bool ok = error.isEmpty() || missing;
    // On a failed read m_entries keeps what was read last, and the list is filled from that again.
    // m_unreadable records that the two may no longer match the file.
    if (ok) {
        m_entries.clear();
        for (const ResourceEntry& e : read)
            m_entries << e.entry;
    }
    m_unreadable = !ok;
    m_list->clear();
    m_list->addItems(m_entries);
    // An index outside the list, such as -1 or one past the end, selects nothing.
    if (select >= 0 && select < m_list->count())
        m_list->setCurrentRow(select);
    // Clearing the list drops the selection without a selection signal, so the caption has to be
    // refreshed by hand. Otherwise it could still say "Unlock Resource" with nothing selected.
    updateLockButton();
    if (!ok)
        m_ctx.prompter.message(error);
    return ok;
}

// The two tests are independent: an outcome can carry an error and still have changed the list,
// and then the message comes first and the reload follows. The index in the outcome selects the
// affected row again, so that repeated moves need no new click.
void ResourcesScreen::apply(const ResourceSetup::Outcome& outcome) {
    if (!outcome.error.isEmpty())
        m_ctx.prompter.message(outcome.error);
    if (outcome.changed)
        reload(outcome.index);
}

// The row returned can be used directly as an index into m_entries. Callers only have to stop on a
// negative result, since the message has already been shown.
int ResourcesScreen::selectedRow(const QString& whenNone) {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_ctx.prompter.message(whenNone);
        return -1;
    }
    return m_list->row(selected.first());
}

void ResourcesScreen::updateLockButton() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // A leading '*' marks a locked entry, so selecting "*Lab 1" offers to unlock it and "Lab 1" to
    // lock it. With no selection the caption falls back to locking.
    const bool locked = !selected.isEmpty() && selected.first()->text().startsWith(u'*');
    m_lock->setText(locked ? kUnlock : kLock);
}

// Works without a selection. If the last read failed, the list is read once more first; should
// that fail too, reload() has told the user and nothing is added.
void ResourcesScreen::addNew() {
    // Writing a list that could not be read would throw its entries away.
    if (m_unreadable && !reload(-1))
        return;
    QString typed;
    if (!m_ctx.prompter.input(QStringLiteral("Type the name of the resource to add to the list:"), QString(), typed))
        return;
    const ResourceSetup::Outcome outcome = ResourceSetup::add(m_ctx.dir, m_entries, typed);
    apply(outcome);
    // The reminder about the timetable appears only when the resource was added without any error.
    if (outcome.changed && outcome.error.isEmpty())
        m_ctx.prompter.message(QStringLiteral(
            "New Resource Created. Make sure you go to EDIT TIMETABLES and setup the schedule time blocks for this "
            "new resource before it is used."));
}

void ResourcesScreen::renameSelected() {
    const int row = selectedRow(kHighlightToChange);
    if (row < 0)
        return;
    QString typed;
    // The prompt is given the entry as stored, so the name of a locked resource appears with its
    // '*'.
    if (!m_ctx.prompter.input(QStringLiteral("Type the new name for this resource:"), m_entries[row], typed))
        return;
    apply(ResourceSetup::rename(m_ctx.dir, m_entries, row, typed));
}

void ResourcesScreen::deleteSelected() {
    const int row = selectedRow(kHighlightToDelete);
    if (row < 0)
        return;
    // The last point at which the user can back out; after OK the removal goes straight ahead.
    if (!m_ctx.prompter.okCancel(QStringLiteral("Are you sure you want to delete the resource ") + m_entries[row] +
                                 QStringLiteral("? All records associated with this lab will be permenantly deleted!")))
        return;
    apply(ResourceSetup::remove(m_ctx.dir, m_entries, row));
}

void ResourcesScreen::toggleLock() {
    const int row = selectedRow(kHighlightToChange);
    if (row < 0)
        return;
    // This reference may only be used before apply(): a reload empties m_entries and fills it
    // anew, which would leave it dangling.
    const QString& entry = m_entries[row];
    // The direction is taken from the stored entry, not from the button's caption. Each direction
    // asks its own question, and a No leaves the entry as it is.
    if (entry.startsWith(u'*')) {
        if (m_ctx.prompter.yesNo(QStringLiteral("Are you sure you want to unlock ") + entry.toUpper() +
                                 QStringLiteral("?")))
            apply(ResourceSetup::unlock(m_ctx.dir, m_entries, row));
        return;
    }
    if (m_ctx.prompter.yesNo(QStringLiteral("Are you sure you want to lock ") + entry.toUpper() +
                             QStringLiteral("? This will make it locked for users (except the administrator) until "
                                            "you unlock it again. Continue?")))
        apply(ResourceSetup::lock(m_ctx.dir, m_entries, row));
}

// Only a missing selection is caught here. The first row is passed on like the others, and what
// happens at the top end is up to ResourceSetup::moveUp(); the same holds for the last row and
// moveDown().
void ResourcesScreen::moveUp() {
    const int row = selectedRow(kHighlightToChange);
    if (row >= 0)
        apply(ResourceSetup::moveUp(m_ctx.dir, m_entries, row));
}

void ResourcesScreen::moveDown() {
    const int row = selectedRow(kHighlightToChange);
    if (row >= 0)
        apply(ResourceSetup::moveDown(m_ctx.dir, m_entries, row));
}

void ResourcesScreen::emailNotification() {
    const int row = selectedRow(kHighlightToChange);
    if (row < 0)
        return;
    // The options are opened for the bare name of the resource, not for the entry as stored. The
    // dialog reads its settings while it is constructed, so loaded() can be asked before it is
    // shown.
    EmailOptionsDialog dialog(m_ctx, ResourceList::bareName(m_entries[row]), this);
    // A settings file that could not be read has been reported; the screen
    // would overwrite or delete it unseen.
    if (dialog.loaded())
        dialog.exec();
}

}  // namespace kelvo
