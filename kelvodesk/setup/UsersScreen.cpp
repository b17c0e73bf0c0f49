/*
 * Lists the users of the roster and turns the buttons beside the list into changes of it. A
 * command that edits a user works on m_users, the roster copy whose lines match the list rows one
 * for one, and passes the Outcome of its UserSetup call to showOutcome, which reads the files
 * back. A rename or deletion then goes on to rewriteDayFiles, which carries the name change into
 * the schedules. m_index keeps the selection across reloads, and m_busy holds off commands and
 * closing while the schedules are rewritten.
 */
#include "UsersScreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "AccessibleNames.h"
#include "AppContext.h"
#include "Controls.h"
#include "PasswordOptionsDialog.h"
#include "Theme.h"
#include "school/Settings.h"
#include "users/Roster.h"
#include "users/UserRewrite.h"

namespace kelvo {

namespace {

const QString kDirections = QStringLiteral(
    "Directions: Highlight a user on the list, then choose what to do. \"Add New\" adds a user, \"Delete\" removes "
    "the highlighted user and \"Rename\" changes the user's name. \"User Password\" sets the highlighted user's "
    "password and \"Global Options\" sets the password rules for all users. \"Make Manager\" gives the user manager "
    "rights: a manager can take over time blocks that other users have reserved. Renaming or deleting a user may "
    "take a few moments while the existing schedules are searched and adjusted.");
// The two labels name what a click will do, not what the user is now; updateControls swaps them
// with the selection.
const QString kMakeManager = QStringLiteral("Make Manager");
const QString kMakeNormal = QStringLiteral("Make Normal");
const QString kSelectFirst = QStringLiteral("You need to select a user first!");
// Enough error texts to find the files; the count says how many there are in all.
constexpr int kFailuresNamed = 5;

}  // namespace

// Members are initialised in the order the class declares them, not the order written here, so
// m_panel has to be declared before the buttons that take it as parent. The list, the waiting text
// and the progress bar start without a parent and get one when they are added to the stack and its
// waiting page.
UsersScreen::UsersScreen(AppContext& ctx, QWidget* parent)
    : ScreenBase(parent), m_ctx(ctx), m_directions(new QLabel(kDirections, this)),
      m_heading(new QLabel(QStringLiteral("Schedule Users:"), this)), m_stack(new QStackedWidget(this)),
      m_list(new QListWidget), m_wait(new QLabel(QStringLiteral("Please Wait..."))), m_progress(new QProgressBar),
      m_panel(new QWidget(this)), m_add(makeButton(m_panel, "cmdAdd", QStringLiteral("Add New"))),
      m_delete(makeButton(m_panel, "cmdDelete", QStringLiteral("Delete"))),
      m_password(makeButton(m_panel, "cmdPassword", QStringLiteral("User Password"))),
      m_options(makeButton(m_panel, "cmdOptions", QStringLiteral("Global Options"))),
      m_rename(makeButton(m_panel, "cmdRename", QStringLiteral("Rename"))),
      m_manager(makeButton(m_panel, "cmdManager", kMakeManager)),
      m_mustChange(new QCheckBox(QStringLiteral("(+) User must change password at next login"), m_panel)),
      m_note(new QLabel(QStringLiteral("* Users with asterix (*) have manager rights"), this)),
      m_close(makeButton(this, "cmdClose", QStringLiteral("Close"))),
      m_top(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      m_belowList(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)),
      m_bottom(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed)) {
    setObjectName(QStringLiteral("SetupUserForm"));
    setWindowTitle(QStringLiteral("Setup Users"));

    m_directions->setObjectName(QStringLiteral("lblDirections"));
    m_directions->setWordWrap(true);
    m_heading->setObjectName(QStringLiteral("Label1"));
    nameByLabel(m_heading, m_list);
    m_note->setObjectName(QStringLiteral("Label2"));
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_wait->setObjectName(QStringLiteral("lblWait"));
    m_wait->setAlignment(Qt::AlignCenter);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_mustChange->setObjectName(QStringLiteral("chkMustChange"));
    // The box acts on the press of the mouse and shows the roster, never its own toggling.
    m_mustChange->setFocusPolicy(Qt::NoFocus);
    // The filter sees the events before the box does, so a press can be taken away from it and
    // handed to toggleMustChange.
    m_mustChange->installEventFilter(this);

    // Behind the list: the waiting text and the progress bar.
    auto* waitPage = new QWidget;
    auto* waitLayout = new QVBoxLayout(waitPage);
    waitLayout->addStretch(1);
    waitLayout->addWidget(m_wait);
    waitLayout->addWidget(m_progress);
    waitLayout->addStretch(1);
    // The order sets the page numbers setBusy relies on: 0 is the list, 1 the waiting page.
    m_stack->addWidget(m_list);
    m_stack->addWidget(waitPage);

    auto* grid = new QGridLayout;
    const QList<QPushButton*> buttons{m_add, m_delete, m_password, m_options, m_rename, m_manager};
    // Three buttons to a row: m_rename, at index 4, lands in row 1, column 1.
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / 3, i % 3);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(grid);
    panelLayout->addWidget(m_mustChange, 0, Qt::AlignHCenter);

    // With the default stretch the widget takes 2 of 4 parts, so the heading and the list both
    // fill the middle half of the width and line up at their left edges.
    auto centred = [](QWidget* w, int stretch = 1) {
        auto* row = new QHBoxLayout;
        row->addStretch(stretch);
        row->addWidget(w, 2);
        row->addStretch(stretch);
        return row;
    };
    m_title = theme::heading(QStringLiteral("Users"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_directions);
    // The three spacers have no height until resizeEvent gives them one. The layout owns them once
    // added; the members just keep them within reach.
    layout->addItem(m_top);
    layout->addLayout(centred(m_heading));
    layout->addLayout(centred(m_stack));
    layout->addItem(m_belowList);
    auto* panelRow = centredRow({m_panel});
    layout->addLayout(panelRow);
    layout->addWidget(m_note, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addLayout(theme::buttonRow({m_close}));
    layout->addItem(m_bottom);

    // Reload's own clearing and selecting also raise this signal, and m_loading keeps them from
    // overwriting m_index. When the selection becomes empty, m_index keeps the last row, but the
    // controls are still brought up to date.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_loading)
            return;
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty())
            m_index = m_list->row(selected.first());
        updateControls();
    });
    connect(m_add, &QPushButton::clicked, this, &UsersScreen::addNew);
    connect(m_delete, &QPushButton::clicked, this, &UsersScreen::deleteSelected);
    connect(m_password, &QPushButton::clicked, this, &UsersScreen::userPassword);
    connect(m_options, &QPushButton::clicked, this, &UsersScreen::globalOptions);
    connect(m_rename, &QPushButton::clicked, this, &UsersScreen::renameSelected);
    connect(m_manager, &QPushButton::clicked, this, &UsersScreen::toggleManager);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    // Comes after the widgets and connections are in place, since reload fills the list and sets
    // the controls. Either call may show a message while the screen is still being constructed.
    readGlobalRecord();
    reload();
}

void UsersScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The list's top at a quarter of the height, the buttons a tenth of the
    // list's height below it, "Close" three and a half button heights above the bottom.
    const int h = height();
    const QMargins m = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    // A window 800 high gives a list of 280, with 28 below it. Under a height of 229 the floor of
    // 80 takes over.
    const int listHeight = std::max(80, h * 35 / 100);
    // What stands over the list. The directions wrap, so their height depends on the width, and a
    // narrower window leaves less for m_top to fill.
    const int above = m.top() + m_title->sizeHint().height() + spacing +
                      m_directions->heightForWidth(width() - m.left() - m.right()) + spacing +
                      m_heading->sizeHint().height() + 3 * spacing;
    const int buttonHeight = m_close->sizeHint().height();
    // If the parts above already need more than a quarter of the height, the gap is zero and the
    // list simply starts lower. At a height of 800, 150 above leaves a gap of 50, and 230 leaves
    // none.
    m_top->changeSize(0, std::max(0, h / 4 - above), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_belowList->changeSize(0, listHeight / 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Two and a half button heights below the button put its top edge at three and a half. For a
    // button 24 high and a bottom margin of 9 the spacer is 60 - 9 = 51.
    m_bottom->changeSize(0, std::max(0, buttonHeight * 5 / 2 - m.bottom()), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_stack->setFixedHeight(listHeight);
    // Changing a spacer's size does not tell the layout, which would go on using the sizes it has
    // cached.
    layout()->invalidate();
}

// A request to close can arrive in mid-rewrite, because showProgress lets events through.
bool UsersScreen::mayClose() const {
    // The rewrite of the day files runs to its end; leaving in the middle would
    // leave the roster and the schedules telling different names.
    return !m_busy;
}

// Returning true keeps the event from the box, so its tick changes only through updateControls.
// The second press of a double click arrives as MouseButtonDblClick and is swallowed, so a quick
// double click changes the roster once.
bool UsersScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mustChange) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                    toggleMustChange();
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick: return true;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fetches the record that addNew gives to a new user. It has to run again whenever the global
// password may have changed, as globalOptions does.
void UsersScreen::readGlobalRecord() {
    SettingsValues values;
    const QString error = Settings::load(m_ctx.dir, values);
    m_globalRecord = values.GlobalPassRecord;
    if (!error.isEmpty())
        m_ctx.prompter.message(error);
}

// Refills the list from the files and selects the row in m_index, so a caller that wants another
// row selected sets m_index first. The result is remembered in m_unreadable for readable(). An
// error is shown last, when the list and controls already match m_users.
bool UsersScreen::reload() {
    const QString error = UserSetup::load(m_ctx.dir, m_users);
    m_unreadable = !error.isEmpty();
    {
        m_loading = true;
        m_list->clear();
        m_list->addItems(m_users.lines);
        // After the last of five users is deleted, m_index 4 is clamped to 3. With no lines the
        // clamp is skipped, as its upper bound would be -1, below the lower one.
        if (!m_users.lines.isEmpty()) {
            m_index = std::clamp(m_index, 0, int(m_users.lines.size()) - 1);
            m_list->setCurrentRow(m_index);
        }
        m_loading = false;
    }
    updateControls();
    if (m_unreadable)
        m_ctx.prompter.message(error);
    return !m_unreadable;
}

// Tries the files again only if the last load failed. Reload reports a new failure itself, so
// callers just return on false.
bool UsersScreen::readable() {
    return !m_unreadable || reload();
}

// True only when something changed and no error came back; callers hang their follow-up work or
// success message on that. False without an error means nothing changed, and nothing is shown. A
// negative index leaves the selection to m_index as it stands.
bool UsersScreen::showOutcome(const UserSetup::Outcome& outcome) {
    if (outcome.index >= 0)
        m_index = outcome.index;
    // The files are read back even after a failed write, so the list shows
    // what they hold.
    if (outcome.changed || !outcome.error.isEmpty())
        reload();
    if (!outcome.error.isEmpty()) {
        m_ctx.prompter.message(outcome.error);
        return false;
    }
    return outcome.changed;
}

// Returns -1 after showing the given message, so callers add none of their own. Any other result
// can index m_users.lines directly, because the list is filled from those lines in order.
int UsersScreen::selectedRow(const QString& whenNone) {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        m_ctx.prompter.message(whenNone);
        return -1;
    }
    return m_list->row(selected.first());
}

// Reads the user's state from the flag at the start of the roster line. With no selection the line
// is empty and matches no flag, which gives "Make Manager" and a visible, unticked box. Setting
// the tick here writes nothing, since the roster changes only on a mouse press.
void UsersScreen::updateControls() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const QString line = selected.isEmpty() ? QString() : m_users.lines.value(m_list->row(selected.first()));
    const bool manager = line.startsWith(Roster::kManagerFlag);
    m_manager->setText(manager ? kMakeNormal : kMakeManager);
    m_mustChange->setVisible(!manager);
    m_mustChange->setChecked(line.startsWith(Roster::kMustChangeFlag));
}

void UsersScreen::setBusy(bool busy) {
    m_busy = busy;
    m_stack->setCurrentIndex(busy ? 1 : 0);
    m_panel->setVisible(!busy);
    m_close->setVisible(!busy);
    // The rewrite runs on this thread, so the waiting page is painted at once instead of waiting
    // for the event loop. The range is 0 to 1 because Qt shows a range of 0 to 0 as a moving busy
    // bar.
    if (busy) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        repaint();
    }
}

void UsersScreen::showProgress(int value, int maximum) {
    m_progress->setRange(0, std::max(1, maximum));
    m_progress->setValue(value);
    // Lets the bar paint; the controls are hidden and every command refuses
    // to run while the screen is busy.
    QCoreApplication::processEvents();
}

// m_busy is tested before readable(), here and in the other commands, so that no reload replaces
// m_users in the middle of a rewrite.
void UsersScreen::addNew() {
    if (m_busy || !readable())
        return;
    QString answer;
    if (!m_ctx.prompter.input(
            QStringLiteral("Type the name of the user you want to add (Example: Last Name, First Name)..."), QString(),
            answer))
        return;
    // A blank answer is a change of mind, not a name.
    if (answer.trimmed().isEmpty())
        return;
    // The trimming above serves only the blank test; the check and the roster get the name as it
    // was typed.
    if (const QString refusal = UserSetup::nameRefusal(m_users, answer); !refusal.isEmpty()) {
        m_ctx.prompter.message(refusal);
        return;
    }
    if (!m_ctx.prompter.yesNo(QStringLiteral("Add user ") + answer + QStringLiteral("?")))
        return;
    showOutcome(UserSetup::add(m_ctx.dir, m_users, answer, m_globalRecord));
}

void UsersScreen::deleteSelected() {
    if (m_busy || !readable())
        return;
    const int row = selectedRow(QStringLiteral("You need to select a user to delete first!"));
    if (row < 0)
        return;
    if (!m_ctx.prompter.yesNo(QStringLiteral("Delete user ") + m_users.lines[row] +
                              QStringLiteral("? This will also remove all currently scheduled times for this user.")))
        return;
    // The roster first: when it cannot be written the schedules stay as they are.
    const UserSetup::Outcome outcome = UserSetup::remove(m_ctx.dir, m_users, row);
    // The old name comes from the outcome, because showOutcome has reloaded m_users and the row
    // may now hold another user. The null pointer asks for deletion rather than renaming.
    if (showOutcome(outcome))
        rewriteDayFiles(outcome.oldName, nullptr);
}

void UsersScreen::renameSelected() {
    if (m_busy || !readable())
        return;
    const int row = selectedRow(QStringLiteral("You need to select a user to rename first!"));
    if (row < 0)
        return;
    const QString line = m_users.lines[row];
    QString answer;
    if (!m_ctx.prompter.input(QStringLiteral("Type the new name for this user:"), line, answer))
        return;
    if (const QString refusal = UserSetup::nameRefusal(m_users, answer); !refusal.isEmpty()) {
        m_ctx.prompter.message(refusal);
        return;
    }
    if (!m_ctx.prompter.yesNo(QStringLiteral("Rename user ") + line + QStringLiteral(" to ") + answer +
                              QStringLiteral("? This will also re-label all currently scheduled times for this user.")))
        return;
    const UserSetup::Outcome outcome = UserSetup::rename(m_ctx.dir, m_users, row, answer);
    // As with deletion, the schedules are touched only once the roster change has gone through.
    // The pointer is to a local that outlives the call, which returns when the rewrite is done.
    if (showOutcome(outcome))
        rewriteDayFiles(outcome.oldName, &outcome.newName);
}

// A null newName deletes the user's times; otherwise they are relabelled. The busy state ends
// before the reload and the report, so any message appears over the normal screen again.
void UsersScreen::rewriteDayFiles(const QString& oldName, const QString* newName) {
    setBusy(true);
    const auto progress = [this](int, int position, int count) { showProgress(position, count); };
    const UserRewrite::Result result = newName ? UserRewrite::renameUser(m_ctx.dir, oldName, *newName, progress)
                                               : UserRewrite::deleteUser(m_ctx.dir, oldName, progress);
    setBusy(false);
    reload();
    reportRewrite(result);
}

// Silent when every file went through. With 8 failures it names five and ends with "... and 3
// more."; with exactly 5 it names them all and adds no such line.
void UsersScreen::reportRewrite(const UserRewrite::Result& result) {
    const int n = result.failures.size();
    if (n == 0)
        return;
    QString text = n == 1 ? QStringLiteral(
                                "1 schedule file could not be changed: it could not be read or written. "
                                "The name in it is unchanged.")
                          : QStringLiteral(
                                "%1 schedule files could not be changed: they could not be read or "
                                "written. The names in them are unchanged.")
                                .arg(n);
    text += u'\n';
    for (int i = 0; i < std::min(n, kFailuresNamed); ++i)
        text += u'\n' + result.failures[i];
    if (n > kFailuresNamed)
        text += QStringLiteral("\n... and %1 more.").arg(n - kFailuresNamed);
    m_ctx.prompter.message(text);
}

void UsersScreen::userPassword() {
    if (m_busy || !readable())
        return;
    const int row = selectedRow(kSelectFirst);
    if (row < 0)
        return;
    QString answer;
    if (!m_ctx.prompter.input(QStringLiteral("Change Password for ") + m_users.lines[row] + QStringLiteral(":"),
                              QString(), answer))
        return;
    // The success message waits for showOutcome, so it follows the reload and does not appear
    // after a failed write.
    if (showOutcome(UserSetup::setPassword(m_ctx.dir, m_users, row, answer, m_ctx.install)))
        m_ctx.prompter.message(QStringLiteral("Password successfully changed."));
}

// Needs no readable() check, since the roster is reloaded after the dialog in any case. The
// answers are copied out so that the dialog is gone before any message or rewrite begins.
void UsersScreen::globalOptions() {
    if (m_busy)
        return;
    bool apply = false;
    QString password;
    {
        PasswordOptionsDialog dialog(m_ctx, this);
        dialog.exec();
        apply = dialog.applyToAllUsers();
        password = dialog.globalPassword();
    }
    // The dialog may have set a new global password for new users, and may
    // have flagged users in the roster itself: the lists are read again, so
    // that saving them keeps those flags.
    readGlobalRecord();
    reload();
    if (apply)
        applyGlobalPassword(password);
}

// An empty password counts as nothing to apply and returns false without a message. If the reload
// just before it failed, readable() tries once more before giving up.
bool UsersScreen::applyGlobalPassword(const QString& password) {
    if (m_busy || password.isEmpty() || !readable())
        return false;
    if (!showOutcome(UserSetup::applyGlobalPassword(m_ctx.dir, m_users, password, m_ctx.install)))
        return false;
    m_ctx.prompter.message(QStringLiteral("Global Password Applied"));
    return true;
}

void UsersScreen::toggleManager() {
    if (m_busy || !readable())
        return;
    const int row = selectedRow(kSelectFirst);
    if (row < 0)
        return;
    if (const QString refusal = UserSetup::managerRefusal(m_users, row); !refusal.isEmpty()) {
        m_ctx.prompter.message(refusal);
        return;
    }
    // A reference into m_users, good only until showOutcome reloads the lines; it is used for the
    // question and not after.
    const QString& line = m_users.lines[row];
    const QString question =
        line.startsWith(Roster::kManagerFlag)
            ? QStringLiteral("Remove manager rights from user ") + line + QStringLiteral("?")
            : QStringLiteral("Give user ") + line +
                  QStringLiteral(
                      " manager rights? This will allow the user to override scheduled times other than "
                      "their own.");
    if (!m_ctx.prompter.yesNo(question))
        return;
    if (showOutcome(UserSetup::toggleManager(m_ctx.dir, m_users, row)))
        m_ctx.prompter.message(QStringLiteral("Change Successful"));
}

// Reached from eventFilter on a left press. There is no success message, as the tick and the list
// line show the result after the reload; after a failed write they show what the files still hold.
void UsersScreen::toggleMustChange() {
    if (m_busy || !readable())
        return;
    const int row = selectedRow(QStringLiteral("You must first highlight a user on the list..."));
    if (row < 0)
        return;
    showOutcome(UserSetup::toggleMustChange(m_ctx.dir, m_users, row));
}

}  // namespace kelvo
