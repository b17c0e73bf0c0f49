/*
 * Shows the login window and decides who gets past it, either as a user picked from the list or
 * through the Admin menu. The constructor builds the widgets and menus first, because it then runs
 * the start-up sequence and writes the resulting message and names into them. A login passes the
 * roster lookup and, when passwords are required, the prompt and a possible forced change before
 * the name is stored in the shared program state and the schedule opens. Admin commands meet in
 * runAdminCommand, which asks for the administrator password for everything but printing
 * schedules.
 */
#include "SignInScreen.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "AboutDialog.h"
#include "AccessibleNames.h"
#include "AppContext.h"
#include "ChangePasswordDialog.h"
#include "DropDown.h"
#include "Navigator.h"
#include "PasswordDialog.h"
#include "ScreenBase.h"
#include "ScreenKeys.h"
#include "Startup.h"
#include "core/CommandLine.h"
#include "users/PasswordRecord.h"
#include "users/Roster.h"

namespace kelvo {

namespace {

const QString kInitialAdminNotice = QStringLiteral(
    "The administrator password is still the initial password of this installation. "
    "You should change the administrator password as soon as possible for security.");

// Sizes in pixels. The panel takes kPanelWidth where the window allows it, and kButtonWidth is a
// minimum that a wider "Login" caption can exceed.
constexpr int kPanelWidth = 560;
constexpr int kButtonWidth = 120;
constexpr int kButtonEdgeDistance = 64;

// Paints the title picture stretched over the whole window.
class Backdrop : public QWidget {
public:
    Backdrop(const QPixmap& picture, QWidget* parent) : QWidget(parent), m_picture(picture) {
        setObjectName(QStringLiteral("Image1"));
    }

protected:
    void paintEvent(QPaintEvent*) override { paintStretched(this, m_picture); }

private:
    // A reference, not a copy: the pixmap belongs to SignInScreen and must exist whenever this
    // widget paints.
    const QPixmap& m_picture;
};

}  // namespace

SignInScreen::SignInScreen(AppContext& ctx, Navigator& navigator, QWidget* parent)
    : QMainWindow(parent), m_ctx(ctx), m_navigator(navigator) {
    setObjectName(QStringLiteral("Title"));
    setWindowTitle(QStringLiteral("Kelvo Login"));

    // Step 1: the screen and its picture; a missing picture leaves it plain.
    m_picture.load(m_ctx.dir.titlePicture());
    buildScreen();
    buildMenus();

    // The labels and the list must exist by now, since the outcome goes straight into them. When
    // start-up fails the names are empty and startedOk() is false, but the window is still fully
    // built.
    const StartupOutcome outcome = runStartup(m_ctx);
    m_startedOk = outcome.canRun;
    m_message->setText(m_ctx.state.settings.LogonMessage);
    fillNames(outcome.names);
}

void SignInScreen::buildScreen() {
    m_backdrop = new Backdrop(m_picture, this);
    setCentralWidget(m_backdrop);
    // The backdrop has no layout of its own. Its resize events reach eventFilter, which has
    // layoutScreen place the panel and the two buttons by hand.
    m_backdrop->installEventFilter(this);

    m_panel = new QWidget(m_backdrop);
    m_panel->setObjectName(QStringLiteral("Frame1"));
    auto* instruction =
        new QLabel(QStringLiteral("Highlight your name, then click the \"Login\" button to continue."), m_panel);
    instruction->setObjectName(QStringLiteral("Label2"));
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setWordWrap(true);
    m_names = new DropDown(m_panel);
    m_names->setObjectName(QStringLiteral("NameList"));
    m_names->setEditable(false);
    m_names->setMaxVisibleItems(20);
    // The instruction above is a sentence; the drop-down itself is the user's name.
    instruction->setBuddy(m_names);
    m_names->setAccessibleName(QStringLiteral("Your name"));
    m_names->setAccessibleDescription(instruction->text());
    m_message = new QLabel(m_panel);
    m_message->setObjectName(QStringLiteral("Label1"));
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_message->setWordWrap(true);
    // A widget's font passes on to its children, so this one change enlarges the instruction, the
    // list and the message, for example from 10 to 12.5 points. The buttons are children of the
    // backdrop and keep the normal size.
    QFont larger = m_panel->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    m_panel->setFont(larger);
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(instruction);
    panelLayout->addWidget(m_names);
    panelLayout->addWidget(m_message);

    m_login = new QPushButton(QStringLiteral("Login"), m_backdrop);
    m_login->setObjectName(QStringLiteral("cmdLogin"));
    m_login->setDefault(true);
    m_quit = new QPushButton(QStringLiteral("Quit"), m_backdrop);
    m_quit->setObjectName(QStringLiteral("cmdQuit"));
    // "Quit" stands on the left, "Login" on the right. Enter on "Quit" with
    // the keyboard there quits; anywhere else it signs in.
    chainTabOrder({m_names, m_quit, m_login});
    // Qt makes push buttons auto-default by themselves only inside a QDialog, so in this main
    // window it has to be asked for.
    m_quit->setAutoDefault(true);
    connect(m_login, &QPushButton::clicked, this, &SignInScreen::login);
    connect(m_quit, &QPushButton::clicked, this, [this] { m_ctx.programEnd.end(ProgramEnd::kNormal); });

    // Enter signs in and Esc ends the program, whichever control has the focus,
    // unless an open list takes the key.
    ScreenKeys::install(
        this, [this] { m_ctx.programEnd.end(ProgramEnd::kNormal); }, [this] { login(); });
}

void SignInScreen::buildMenus() {
    QMenu* admin = menuBar()->addMenu(QStringLiteral("Admin"));
    admin->setObjectName(QStringLiteral("mnuAdmin"));
    QMenu* reports = admin->addMenu(QStringLiteral("Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));

    struct Command {
        QMenu* menu;
        const char* name;
        const char* text;
        Qt::Key key;
        Screen screen;
    };
    // One row makes one menu entry with its shortcut, and the rows of a menu appear in this order.
    // The key is also written in the text, so both must be changed together.
    const Command commands[] = {
        {reports, "mnuPrintDaily", "Print Daily Schedules (F1)", Qt::Key_F1, Screen::PrintSchedules},
        {reports, "mnuPrintUsage", "Print Usage Reports (F2)", Qt::Key_F2, Screen::UsageReports},
        {admin, "mnuManagement", "Management System (F3)", Qt::Key_F3, Screen::Management},
        {admin, "mnuAdminSchedules", "Administer Schedules (F4)", Qt::Key_F4, Screen::Schedule},
    };
    for (const Command& c : commands) {
        QAction* a = c.menu->addAction(QString::fromLatin1(c.text));
        a->setObjectName(QLatin1String(c.name));
        a->setShortcut(QKeySequence(c.key));
        a->setShortcutContext(Qt::WindowShortcut);
        // A command whose screen is not part of this build stays disabled.
        a->setEnabled(m_navigator.isAvailable(c.screen));
        // The lambda runs long after this function has returned, when the table is gone, so it
        // needs its own copy of the value.
        const Screen screen = c.screen;
        connect(a, &QAction::triggered, this, [this, screen] { runAdminCommand(screen); });
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* about = help->addAction(QStringLiteral("About This Program"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, &SignInScreen::showAbout);
    QAction* pages = help->addAction(QStringLiteral("Help"));
    pages->setObjectName(QStringLiteral("mnuHelpPages"));
    connect(pages, &QAction::triggered, this, &SignInScreen::showHelp);
}

bool SignInScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_backdrop && event->type() == QEvent::Resize)
        layoutScreen();
    // The resize is only observed here; passing it on lets the backdrop handle it as usual.
    return QMainWindow::eventFilter(watched, event);
}

void SignInScreen::closeEvent(QCloseEvent* event) {
    // The window's close box is "Quit"; a close asked for by the program (when
    // another screen takes over) is not.
    if (event->spontaneous())
        m_ctx.programEnd.end(ProgramEnd::kNormal);
    QMainWindow::closeEvent(event);
}

void SignInScreen::layoutScreen() {
    const int w = m_backdrop->width();
    const int h = m_backdrop->height();
    // The panel leaves room for the button margins at both sides but never gets narrower than 200.
    // A window 800 wide gives min(560, 672) = 560, one 400 wide gives 272, and one 300 wide gives
    // 200 instead of 172.
    const int panelWidth = std::min(kPanelWidth, std::max(200, w - 2 * kButtonEdgeDistance));
    // The wrapped labels need more lines when the panel is narrow, so the height can only be
    // worked out after the width.
    const int panelHeight = m_panel->layout()->hasHeightForWidth() ? m_panel->layout()->totalHeightForWidth(panelWidth)
                                                                   : m_panel->sizeHint().height();
    m_panel->setGeometry((w - panelWidth) / 2, static_cast<int>(0.4 * h), panelWidth, panelHeight);

    const int bh = m_login->sizeHint().height();
    const int bw = std::max(kButtonWidth, m_login->sizeHint().width());
    // The button tops lie 3.5 button heights above the lower edge, which leaves 2.5 heights free
    // below them. With h = 600 and bh = 24 the top is at 516 and the buttons end at 540.
    const int top = static_cast<int>(h - 3.5 * bh);
    m_quit->setGeometry(kButtonEdgeDistance, top, bw, bh);
    m_login->setGeometry(w - kButtonEdgeDistance - bw, top, bw, bh);
}

void SignInScreen::fillNames(const QStringList& names) {
    QStringList sorted = names;
    // Names that differ only in case compare as equal, and the stable sort leaves those in the
    // order in which they came.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    m_names->clear();
    m_names->addItems(sorted);
    // Adding items to an empty combo box selects the first one. Taking the selection away makes
    // users pick their own name, and login() does nothing until they have.
    m_names->setCurrentIndex(-1);
}

void SignInScreen::login() {
    const QString name = m_names->currentText();
    if (name.trimmed().isEmpty())
        return;

    // The roster is read afresh instead of reusing the start-up names, so the line number and the
    // marks used below fit the file as it is now.
    QStringList roster;
    if (QString err = Roster::load(m_ctx.dir, roster); !err.isEmpty()) {
        m_ctx.prompter.message(err);
        return;
    }
    const Roster::Lookup user = Roster::find(roster, name);
    if (!user.found()) {
        m_ctx.prompter.message(
            QStringLiteral("There is an error with your account. Please contact your system administrator."));
        return;
    }
    ProgramState& state = m_ctx.state;
    state.IsManager = user.isManager;
    state.MustChangePass = user.mustChange;

    // When no password is required, the forced change is skipped along with the prompt, and
    // picking a name is enough.
    if (state.settings.PassRequired) {
        state.EnteredPass = PasswordDialog::ask(this);
        if (state.EnteredPass.isEmpty())
            return;
        QString error;
        // An empty error after a failed check means that the password was wrong; otherwise the
        // text tells why the check could not be made.
        if (!Roster::verifyPassword(m_ctx.dir, m_ctx.install, user.line, state.EnteredPass, &error)) {
            m_ctx.prompter.message(error.isEmpty() ? QStringLiteral("Incorrect password.") : error);
            return;
        }
        if (state.MustChangePass && !forcedPasswordChange(name, user.line))
            return;
    }

    // Set only after every check has passed, so a cancelled prompt, a wrong password or an
    // unfinished change leaves the previous value in place.
    state.CurrentUser = name;
    if (m_navigator.isAvailable(Screen::Schedule))
        m_navigator.open(Screen::Schedule, this);
}

// Returns true only when the new password is stored and the mark is cleared; otherwise login()
// stops. The password is addressed by roster line, the mark by name.
bool SignInScreen::forcedPasswordChange(const QString& name, int rosterLine) {
    m_ctx.prompter.message(
        QStringLiteral("The system administrator has required that you change your password "
                       "before continuing. Press OK to change your password."));
    ChangePasswordDialog dialog(m_ctx, ChangePasswordDialog::Mode::Forced, this);
    dialog.exec();
    if (!dialog.changed())
        return false;
    QString error = Roster::setPassword(m_ctx.dir, m_ctx.install, rosterLine, dialog.newPassword());
    // The mark is cleared only once the password is stored. The other way round, a failed write
    // would leave the old password in force with no demand to change it. If only the clearing
    // fails, the new password stands and the user is asked again at the next login.
    if (error.isEmpty())
        error = Roster::clearMustChange(m_ctx.dir, name);
    if (!error.isEmpty()) {
        m_ctx.prompter.message(error);
        return false;
    }
    return true;
}

void SignInScreen::runAdminCommand(Screen screen) {
    // Disabled menu entries cannot trigger, but this is a public slot and can be called without
    // the menu.
    if (!m_navigator.isAvailable(screen))
        return;
    if (screen != Screen::PrintSchedules && !checkAdminPassword())
        return;
    // Set before the screen opens, so that the flag is already there when the schedule starts.
    if (screen == Screen::Schedule)
        m_ctx.state.AdminScheduling = true;
    m_navigator.open(screen, this);
}

bool SignInScreen::checkAdminPassword() {
    // Forget the last check first, so that a cancelled or failed attempt cannot leave an earlier
    // success standing in RightPass().
    m_rightPass = false;
    m_ctx.state.EnteredPass.clear();
    const QString& record = m_ctx.state.settings.AdminPassRecord;
    const QString& initial = m_ctx.install.initialAdminRecord();
    // Without the password only an empty line or the initial record itself tells
    // that the initial password is in force; a fresh record of the same password
    // is recognised once the password has been typed.
    const bool knownInitial = record.isEmpty() || record == initial;
    if (knownInitial)
        m_ctx.prompter.message(kInitialAdminNotice);

    m_ctx.state.EnteredPass = PasswordDialog::ask(this);
    const QString& typed = m_ctx.state.EnteredPass;
    // With no record stored, the initial one is what the typed text must match. Cancelling counts
    // as a wrong password here and is answered with the message, whereas login() returns silently.
    if (typed.isEmpty() || !PasswordRecord::verify(record.isEmpty() ? initial : record, typed)) {
        m_ctx.prompter.message(QStringLiteral("Incorrect password"));
        return false;
    }
    // The test of knownInitial keeps the notice from appearing twice, as it was then already shown
    // before the prompt.
    if (!knownInitial && PasswordRecord::verify(initial, typed))
        m_ctx.prompter.message(kInitialAdminNotice);
    m_rightPass = true;
    return true;
}

void SignInScreen::showAbout() {
    AboutDialog box(dataFolderSummary(m_ctx.dir.root(), m_ctx.dir.chosenBecause()), this);
    box.exec();
}

void SignInScreen::showHelp() {
    if (m_ctx.shell.open(m_ctx.dir.helpIndex(), WindowState::Normal) == ShellOpener::kNotFound)
        m_ctx.prompter.message(QStringLiteral("Unable to find the default web browser to launch the help system..."));
}

}  // namespace kelvo
