/*
 * Drives the sign-in window and the password dialogs against a throwaway school folder and checks
 * what they leave behind. A test first writes the roster, password store and settings, then builds
 * the window, because the name list is filled from those files. Dialog answers are queued in a
 * ModalDriver before the click or key that opens the dialog. Results are then read from recorders
 * in the test application (messages, opened screens, exit codes, shell calls), from the shared
 * session state, and from the files on disk.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "AboutDialog.h"
#include "ChangePasswordDialog.h"
#include "Fixture.h"
#include "ModalDriver.h"
#include "ScreenDriver.h"
#include "SignInScreen.h"
#include "school/Settings.h"
#include "users/PasswordRecord.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kTom = QStringLiteral("Teacher, Tom");
const QString kNed = QStringLiteral("Newbie, Ned");
const QString kMia = QStringLiteral("Manager, Mia");
const QString kZed = QStringLiteral("Zed");
const QString kInitialNotice = QStringLiteral(
    "The administrator password is still the initial password of this installation. "
    "You should change the administrator password as soon as possible for security.");

// Passwords passed in here are lower case throughout, while typed ones may vary: "ApPlE" is
// accepted against the record of "apple". Two records of the same password can differ in text, so
// check them with verify() and not by comparison.
QString record(const QString& password) {
    return PasswordRecord::make(password, kTestIterations);
}

// An installed school: a manager, a user who must change the password, a user
// with a password of his own, a blank line and a user past the end of the store.
void writeSchool(const Fixture& f, const QString& passwordMode, const QString& adminRecord = {}) {
    // Store lines belong to roster lines by position: 0 is Mia (empty), 1 is Ned (empty), 2 is Tom
    // ("apple"). The blank roster line and Zed have no store line. Inserting a name in the middle
    // would hand Tom's record to somebody else. The leading * marks a manager and + a user who
    // must change the password.
    f.writeInstalled({QLatin1Char('*') + kMia, QLatin1Char('+') + kNed, kTom, QStringLiteral("  "), kZed},
                     {QString(), QString(), record(QStringLiteral("apple"))}, passwordMode);
    // With no record given, the administrator line stays as writeInstalled left it, which the
    // tests rely on for the initial password. Otherwise only that line is updated, and an empty
    // string from update() means success.
    if (!adminRecord.isEmpty())
        QCOMPARE(Settings::update(f.path(QStringLiteral("resource/kvdata.dat")),
                                  {{SettingsLine::AdminPassword, adminRecord}}),
                 QString());
}

const QSet<Screen> kAll{Screen::Schedule, Screen::UsageReports, Screen::Management, Screen::PrintSchedules};

// Bundles the test application with a sign-in window built on it. Construct it after the school
// files are written.
struct Screen_ {
    explicit Screen_(const Fixture& f, const QSet<Screen>& available = {Screen::Schedule}) : app(f) {
        // Set before the window is built, so that the window finds the right set of screens when
        // it decides which commands to enable.
        app.navigator.available = available;
        title = std::make_unique<SignInScreen>(app.ctx, app.navigator);
        // The unique_ptr owns the window. If closing deleted it as well, the pointer would dangle
        // and the destructor would delete it a second time.
        title->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // Needed before sending keys, since window shortcuts fire only in the active window. It has to
    // return void because QVERIFY leaves the function with a plain return on failure.
    void show() {
        title->show();
        QApplication::setActiveWindow(title.get());
        QVERIFY(QTest::qWaitForWindowActive(title.get()));
    }
    QComboBox* names() const { return find<QComboBox>(title.get(), QStringLiteral("NameList")); }
    // A name that is not in the list gives index -1, which clears the selection, so a misspelt
    // name here behaves like signing in without a name.
    void choose(const QString& name) const { names()->setCurrentIndex(names()->findText(name)); }
    void clickLogin() const { click(title.get(), QStringLiteral("cmdLogin")); }

    // Declared before the window so that it is destroyed after it; the window is constructed from
    // this object's context and navigator.
    TestApp app;
    std::unique_ptr<SignInScreen> title;
};

}  // namespace

// Qt Test runs each private slot as a test, except the reserved cleanup() and the slots ending in
// _data, which supply the rows for the test of the same name.
class TestSignIn : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void screenShowsSortedNamesAndMessage();
    void adminCommandsAreDisabledUntilTheirScreensExist();
    void loginWithoutNameDoesNothing();
    void nameMissingFromRosterIsReported();
    void userSignIn_data();
    void userSignIn();
    void forcedChangeStoresNewPasswordAndClearsFlag();
    void forcedChangeRefusalsAndCancelChangeNothing_data();
    void forcedChangeRefusalsAndCancelChangeNothing();
    void adminCommands_data();
    void adminCommands();
    void freshRecordOfInitialAdminPasswordStillGivesNotice();
    void keysOfTheSignInScreen();
    void aboutBox();
    void helpPages();
    void adminModeChangesAdminPassword();
};

// Runs after every test and every data row. A failed check can leave a dialog open, and a modal
// dialog left over would block input to the windows of the next test.
void TestSignIn::cleanup() {
    while (QWidget* w = QApplication::activeModalWidget())
        w->close();
}

void TestSignIn::screenShowsSortedNamesAndMessage() {
    Fixture f;
    writeSchool(f, QStringLiteral("nill"));
    // Replaces the roster with unsorted names in mixed case, with both markers and a blank line,
    // before the window reads it.
    f.write(QStringLiteral("resource/users.res"),
            {QStringLiteral("zeta"), QStringLiteral("*Alpha"), QStringLiteral("+beta"), QStringLiteral(" "),
             QStringLiteral("Gamma")});
    Screen_ s(f);

    QCOMPARE(s.title->windowTitle(), QStringLiteral("Kelvo Login"));
    QStringList shown;
    for (int i = 0; i < s.names()->count(); ++i)
        shown << s.names()->itemText(i);
    // Markers are stripped, the blank line is dropped and sorting ignores letter case; a plain
    // ASCII sort would put "Gamma" before "beta". The extra parentheses keep the macro from
    // splitting the list at its commas.
    QCOMPARE(shown, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma"),
                                 QStringLiteral("zeta")}));
    QVERIFY(!s.names()->isEditable());
    QCOMPARE(s.title->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Welcome to the test school"));

    // Layout proportions: the panel's top at 0.4 of the inner height, the buttons
    // 3.5 button heights above the bottom at equal distances from the sides.
    s.title->resize(1000, 800);
    s.show();
    QWidget* backdrop = s.title->centralWidget();
    auto* panel = s.title->findChild<QWidget*>(QStringLiteral("Frame1"));
    QCOMPARE(panel->y(), static_cast<int>(0.4 * backdrop->height()));
    QCOMPARE(panel->x() + panel->width() / 2, backdrop->width() / 2);
    auto* login = s.title->findChild<QPushButton*>(QStringLiteral("cmdLogin"));
    auto* quit = s.title->findChild<QPushButton*>(QStringLiteral("cmdQuit"));
    QCOMPARE(login->y(), static_cast<int>(backdrop->height() - 3.5 * login->height()));
    QCOMPARE(quit->y(), login->y());
    // right() is x + width - 1, hence the extra 1. With a width of 1000 and Login at x 200, 100
    // wide, right() is 299 and Quit must start at 700; at the same width it ends at 800, leaving
    // 200 on both sides.
    QCOMPARE(quit->x(), backdrop->width() - login->geometry().right() - 1);
}

void TestSignIn::adminCommandsAreDisabledUntilTheirScreensExist() {
    Fixture f;
    writeSchool(f, QStringLiteral("nill"));
    Screen_ s(f, {Screen::Management});

    QVERIFY(s.title->findChild<QAction*>(QStringLiteral("mnuManagement"))->isEnabled());
    for (const char* name : {"mnuPrintDaily", "mnuPrintUsage", "mnuAdminSchedules"})
        QVERIFY2(!s.title->findChild<QAction*>(QLatin1String(name))->isEnabled(), name);

    s.show();
    // F4 and F1 belong to screens that are not available here, so the keys must neither ask for a
    // password nor open anything.
    QTest::keyClick(s.title.get(), Qt::Key_F4);
    QTest::keyClick(s.title.get(), Qt::Key_F1);
    QVERIFY(s.app.prompter.messages.isEmpty());
    QVERIFY(s.app.navigator.opened.isEmpty());
}

void TestSignIn::loginWithoutNameDoesNothing() {
    Fixture f;
    writeSchool(f, QStringLiteral("pass"));
    Screen_ s(f);

    s.clickLogin();

    QVERIFY(s.app.prompter.messages.isEmpty());
    QVERIFY(s.app.navigator.opened.isEmpty());
    QVERIFY(s.app.ctx.state.CurrentUser.isEmpty());
}

// The name is chosen from a list that is already filled, then the roster is replaced, so signing
// in has to look the user up in the file again and not trust the list.
void TestSignIn::nameMissingFromRosterIsReported() {
    Fixture f;
    writeSchool(f, QStringLiteral("pass"));
    Screen_ s(f);
    s.choose(kTom);
    // Removed on another workstation after the list was filled.
    f.write(QStringLiteral("resource/users.res"), {kZed});

    s.clickLogin();

    QCOMPARE(
        s.app.prompter.messages,
        QStringList{QStringLiteral("There is an error with your account. Please contact your system administrator.")});
    QVERIFY(s.app.navigator.opened.isEmpty());
}

void TestSignIn::userSignIn_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");  // null: no prompt expected; empty: cancelled
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("manager");

    // A null QString, unlike the literal "" which becomes an empty but non-null one. The test
    // tells "no prompt" from "cancelled" by that difference alone.
    const QString none;
    QTest::newRow("no passwords") << "nill" << kTom << none << QStringList() << true << false;
    QTest::newRow("no passwords, must-change flag ignored") << "nill" << kNed << none << QStringList() << true << false;
    QTest::newRow("own password") << "pass" << kTom << "apple" << QStringList() << true << false;
    QTest::newRow("own password, other letter case") << "gpass" << kTom << "ApPlE" << QStringList() << true << false;
    QTest::newRow("wrong password") << "pass" << kTom << "pear" << QStringList{"Incorrect password."} << false << false;
    QTest::newRow("prompt cancelled") << "pass" << kTom << "" << QStringList() << false << false;
    // A missing store line counts like an empty one: the initial password "marigold" is accepted,
    // as it is for Mia in the next row.
    QTest::newRow("store shorter than roster") << "pass" << kZed << "marigold" << QStringList() << true << false;
    QTest::newRow("manager with empty store line") << "pass" << kMia << "MARIGOLD" << QStringList() << true << true;
}

void TestSignIn::userSignIn() {
    QFETCH(QString, mode);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(bool, signedIn);
    QFETCH(bool, manager);

    Fixture f;
    writeSchool(f, mode);
    // Compared byte for byte at the end, so an ordinary sign-in may not rewrite the roster. For
    // Ned in mode "nill" this also shows that his + marker survives when it is ignored.
    const QByteArray rosterBefore = f.readBytes(QStringLiteral("resource/users.res"));
    Screen_ s(f);
    s.choose(name);

    ModalDriver driver;
    // Queued before the click, because the prompt is answered while clickLogin() is still running.
    // Rows without a prompt queue nothing and expect handled() to be 0.
    if (!typed.isNull())
        driver.then(typed.isEmpty() ? cancelDialog() : typePassword(typed));
    s.clickLogin();

    QCOMPARE(driver.handled(), typed.isNull() ? 0 : 1);
    QCOMPARE(s.app.prompter.messages, messages);
    QCOMPARE(s.app.navigator.opened, signedIn ? QList<Screen>{Screen::Schedule} : QList<Screen>{});
    QCOMPARE(s.app.ctx.state.CurrentUser, signedIn ? name : QString());
    QCOMPARE(s.app.ctx.state.IsManager, manager);
    QCOMPARE(f.readBytes(QStringLiteral("resource/users.res")), rosterBefore);
}

// Ned's store line is empty, so he signs in with the initial password and is then sent to the
// change dialog. Both dialogs are answered within the single login click.
void TestSignIn::forcedChangeStoresNewPasswordAndClearsFlag() {
    Fixture f;
    writeSchool(f, QStringLiteral("pass"));
    Screen_ s(f);
    s.choose(kNed);

    ModalDriver driver;
    // The old password is typed in another letter case and the new one with blanks and a capital,
    // to show that " Lemon " is trimmed and lowered to "lemon" before it is used.
    driver.then(typePassword(QStringLiteral("marigold")))
        .then(fillChangePassword(QStringLiteral("MariGold"), QStringLiteral(" Lemon "), QStringLiteral(" Lemon ")));
    s.clickLogin();

    QVERIFY(driver.finished());
    QCOMPARE(s.app.prompter.messages,
             QStringList{QStringLiteral("The system administrator has required that you change your password before "
                                        "continuing. Press OK to change your password.")});
    QCOMPARE(s.app.prompter.beeps, 1);
    QCOMPARE(s.app.navigator.opened, QList<Screen>{Screen::Schedule});
    QCOMPARE(s.app.ctx.state.CurrentUser, kNed);
    QCOMPARE(s.app.ctx.state.EnteredPass, QStringLiteral("lemon"));
    QVERIFY(!s.app.ctx.state.MustChangePass);

    const QStringList roster = f.read(QStringLiteral("resource/users.res"));
    // Only the + of Ned's line is gone; the manager's marker above it must survive the rewrite of
    // the roster.
    QCOMPARE(roster.value(1), kNed);
    QCOMPARE(roster.value(0), QLatin1Char('*') + kMia);
    const QStringList store = f.read(QStringLiteral("pn32.dll"));
    QVERIFY(PasswordRecord::verify(store.value(1), QStringLiteral("lemon")));
    // verify() does not trim, so this fails if the blanks had been stored as part of the password.
    QVERIFY(!PasswordRecord::verify(store.value(1), QStringLiteral(" lemon ")));
    QCOMPARE(store.value(0), QString());
}

// An empty refusal marks the row that cancels the dialog. In the other rows the old password
// "marigold" is the right one, as Ned's store line is empty.
void TestSignIn::forcedChangeRefusalsAndCancelChangeNothing_data() {
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("refusal");

    const QString wrong = QStringLiteral("One or more fields contains incorrect information. Please try again.");
    QTest::newRow("same as before") << "marigold"
                                    << "marigold"
                                    << "marigold"
                                    << "You cannot use your previous password. Please choose another.";
    QTest::newRow("confirmation differs") << "marigold"
                                          << "lemon"
                                          << "lime" << wrong;
    QTest::newRow("old password wrong") << "apple"
                                        << "lemon"
                                        << "lemon" << wrong;
    // Here and in the next row the new password and its confirmation agree, so the refusal comes
    // from the password being empty, in the next row after trimming.
    QTest::newRow("empty field") << "marigold"
                                 << ""
                                 << "" << wrong;
    QTest::newRow("blanks only") << "marigold"
                                 << "   "
                                 << "   " << wrong;
    QTest::newRow("cancelled") << ""
                               << ""
                               << ""
                               << "";
}

void TestSignIn::forcedChangeRefusalsAndCancelChangeNothing() {
    QFETCH(QString, old);
    QFETCH(QString, next);
    QFETCH(QString, confirm);
    QFETCH(QString, refusal);

    Fixture f;
    writeSchool(f, QStringLiteral("pass"));
    const QByteArray roster = f.readBytes(QStringLiteral("resource/users.res"));
    const QByteArray store = f.readBytes(QStringLiteral("pn32.dll"));
    Screen_ s(f);
    s.choose(kNed);

    ModalDriver driver;
    driver.then(typePassword(QStringLiteral("marigold")));
    driver.then(refusal.isEmpty() ? cancelDialog() : fillChangePassword(old, next, confirm));
    s.clickLogin();

    QVERIFY(driver.finished());
    // The first message is the demand to change the password, shown in every row; a refusal adds a
    // second one, a cancelled dialog none.
    QCOMPARE(s.app.prompter.messages.size(), refusal.isEmpty() ? 1 : 2);
    if (!refusal.isEmpty())
        QCOMPARE(s.app.prompter.messages.last(), refusal);
    // Refusing or cancelling also stops the sign-in. With the roster unchanged, the + marker stays
    // and the demand comes again next time.
    QVERIFY(s.app.navigator.opened.isEmpty());
    QCOMPARE(f.readBytes(QStringLiteral("resource/users.res")), roster);
    QCOMPARE(f.readBytes(QStringLiteral("pn32.dll")), store);
}

void TestSignIn::adminCommands_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("adminPassword");  // empty: line 3 empty, the initial password applies
    QTest::addColumn<QString>("typed");          // null: no prompt expected
    QTest::addColumn<QStringList>("messages");
    // Held as int so that -1 can stand for "nothing opened" beside the Screen values.
    QTest::addColumn<int>("opened");  // -1: nothing

    const QString none;
    const QStringList notice{kInitialNotice};
    const QStringList wrong{QStringLiteral("Incorrect password")};
    QTest::newRow("F1 asks nothing") << int(Qt::Key_F1) << "" << none << QStringList() << int(Screen::PrintSchedules);
    QTest::newRow("F2 initial password") << int(Qt::Key_F2) << ""
                                         << "Marigold" << notice << int(Screen::UsageReports);
    QTest::newRow("F3 own password") << int(Qt::Key_F3) << "secret"
                                     << "secret" << QStringList() << int(Screen::Management);
    // Opens the same screen as a user's login; the AdminScheduling flag is what tells the two
    // apart afterwards.
    QTest::newRow("F4 own password") << int(Qt::Key_F4) << "secret"
                                     << "SECRET" << QStringList() << int(Screen::Schedule);
    QTest::newRow("F3 wrong") << int(Qt::Key_F3) << "secret"
                              << "marigold" << wrong << -1;
    // Cancelling counts as a wrong password here, whereas a cancelled user prompt stays silent.
    // The administrator text also has no full stop, unlike the user's "Incorrect password."
    QTest::newRow("F4 cancelled") << int(Qt::Key_F4) << "secret"
                                  << "" << wrong << -1;
    // Both messages are expected, in this order: the notice depends on the stored password and
    // appears even if the typed one is then wrong.
    QTest::newRow("F2 wrong after notice") << int(Qt::Key_F2) << ""
                                           << "nope" << (notice + wrong) << -1;
}

void TestSignIn::adminCommands() {
    QFETCH(int, key);
    QFETCH(QString, adminPassword);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, opened);

    Fixture f;
    writeSchool(f, QStringLiteral("pass"), adminPassword.isEmpty() ? QString() : record(adminPassword));
    Screen_ s(f, kAll);
    s.show();

    ModalDriver driver;
    if (!typed.isNull())
        driver.then(typed.isEmpty() ? cancelDialog() : typePassword(typed));
    QTest::keyClick(s.title.get(), static_cast<Qt::Key>(key));

    QCOMPARE(driver.handled(), typed.isNull() ? 0 : 1);
    QCOMPARE(s.app.prompter.messages, messages);
    QCOMPARE(s.app.navigator.opened, opened < 0 ? QList<Screen>{} : QList<Screen>{static_cast<Screen>(opened)});
    // True only after an accepted administrator password. F1 opens its screen without asking, so
    // it must leave the value false.
    QCOMPARE(s.title->RightPass(), opened >= 0 && key != Qt::Key_F1);
    QCOMPARE(s.app.ctx.state.AdminScheduling, opened == int(Screen::Schedule));
}

// The notice must depend on which password the record verifies, not on whether the settings line
// is empty: here the line holds a real record of the initial password.
void TestSignIn::freshRecordOfInitialAdminPasswordStillGivesNotice() {
    Fixture f;
    writeSchool(f, QStringLiteral("pass"), record(QStringLiteral("marigold")));
    Screen_ s(f, kAll);

    ModalDriver driver;
    driver.then(typePassword(QStringLiteral("marigold")));
    // Called directly instead of through a key, so the window need not be shown or active.
    s.title->runAdminCommand(Screen::Management);

    QCOMPARE(s.app.prompter.messages, QStringList{kInitialNotice});
    QCOMPARE(s.app.navigator.opened, QList<Screen>{Screen::Management});
}

void TestSignIn::keysOfTheSignInScreen() {
    Fixture f;
    writeSchool(f, QStringLiteral("nill"));
    Screen_ s(f, kAll);
    s.show();

    // Letters only move the selection in the list.
    s.names()->setFocus();
    // Zed is the only name starting with z, so the list's own keyboard search lands on him without
    // touching a command.
    QTest::keyClicks(s.names(), QStringLiteral("z"));
    QCOMPARE(s.names()->currentText(), kZed);
    QVERIFY(s.app.navigator.opened.isEmpty());
    QVERIFY(s.app.prompter.messages.isEmpty());

    // Enter presses "Login".
    QTest::keyClick(s.names(), Qt::Key_Return);
    QCOMPARE(s.app.navigator.opened, QList<Screen>{Screen::Schedule});
    QCOMPARE(s.app.ctx.state.CurrentUser, kZed);

    // Esc and "Quit" end the program as the user's own choice: exit code 0.
    QCOMPARE(s.app.end.codes, QList<int>{});
    // The exit code is only recorded and the process keeps running, which lets the test go on to
    // click Quit and expect a second 0.
    QTest::keyClick(s.names(), Qt::Key_Escape);
    QCOMPARE(s.app.end.codes, QList<int>{0});
    QTest::mouseClick(s.title->findChild<QPushButton*>(QStringLiteral("cmdQuit")), Qt::LeftButton);
    QCOMPARE(s.app.end.codes, (QList<int>{0, 0}));
}

void TestSignIn::aboutBox() {
    Fixture f;
    writeSchool(f, QStringLiteral("nill"));
    Screen_ s(f);
    s.app.ctx.dir.setChosenBecause(QStringLiteral("given with --data on the command line"));
    QStringList texts;
    QString caption;

    ModalDriver driver;
    // Runs while the box is open, inside trigger() below. Texts are copied before OK is clicked,
    // since the labels may be gone once the box closes.
    driver.then([&](QWidget* w) {
        caption = w->windowTitle();
        for (auto* l : w->findChildren<QLabel*>())
            texts << l->text();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    s.title->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();

    QVERIFY(driver.finished());
    QCOMPARE(caption, QStringLiteral("About Kelvo"));
    // The data folder in use, with how it was chosen, below the version.
    QCOMPARE(texts, (QStringList{QStringLiteral("Resource Scheduler"), QStringLiteral("Version 1.38c"),
                                 QStringLiteral("Data folder: %1 (given with --data on the command line)")
                                     .arg(QDir::toNativeSeparators(f.root()))}));
}

void TestSignIn::helpPages() {
    Fixture f;
    writeSchool(f, QStringLiteral("nill"));
    Screen_ s(f);
    QAction* help = s.title->findChild<QAction*>(QStringLiteral("mnuHelpPages"));

    help->trigger();
    QCOMPARE(s.app.shell.opened.size(), 1);
    QCOMPARE(s.app.shell.opened[0].first, f.path(QStringLiteral("kv-help/kvindex.htm")));
    QCOMPARE(s.app.shell.opened[0].second, WindowState::Normal);
    QVERIFY(s.app.prompter.messages.isEmpty());

    // Makes the recorder answer "not found" for this one path, so the second trigger takes the
    // error branch that the first one skipped.
    s.app.shell.results.insert(f.path(QStringLiteral("kv-help/kvindex.htm")), ShellOpener::kNotFound);
    help->trigger();
    QCOMPARE(s.app.prompter.messages,
             QStringList{QStringLiteral("Unable to find the default web browser to launch the help system...")});
}

// Opens the dialog on its own, without a sign-in window, so the installation file is loaded
// explicitly here.
void TestSignIn::adminModeChangesAdminPassword() {
    Fixture f;
    writeSchool(f, QStringLiteral("pass"));
    const QStringList before = f.read(QStringLiteral("resource/kvdata.dat"));
    TestApp app(f);
    QVERIFY(app.ctx.install.load(f.path(QStringLiteral("kvinstall.ini"))).isEmpty());
    // A forced change cancelled earlier leaves no trace in administrator mode.
    app.ctx.state.EnteredPass = QStringLiteral("whatever");

    {
        // The scope ends this driver and dialog before the second round below creates its own
        // pair.
        ModalDriver driver;
        driver.then(
            fillChangePassword(QStringLiteral("marigold"), QStringLiteral("parsnip"), QStringLiteral("parsnip")));
        ChangePasswordDialog dialog(app.ctx, ChangePasswordDialog::Mode::Administrator);
        dialog.exec();
        QVERIFY(dialog.changed());
    }
    QStringList after = f.read(QStringLiteral("resource/kvdata.dat"));
    QVERIFY(PasswordRecord::verify(after.value(2), QStringLiteral("parsnip")));
    // The settings in memory must follow the file, or the running program would go on checking
    // against the old record.
    QCOMPARE(app.ctx.state.settings.AdminPassRecord, after.value(2));
    // Puts the old administrator line back into the copy, so that comparing the whole lists proves
    // no other line changed.
    after[2] = before[2];
    QCOMPARE(after, before);

    // The current password may be chosen again; the line is rewritten.
    const QString previous = f.read(QStringLiteral("resource/kvdata.dat")).value(2);
    {
        // Unlike a user's forced change, which refuses the previous password, this mode accepts
        // "parsnip" again; the old password may also be typed in capitals.
        ModalDriver driver;
        driver.then(
            fillChangePassword(QStringLiteral("PARSNIP"), QStringLiteral("parsnip"), QStringLiteral("parsnip")));
        ChangePasswordDialog dialog(app.ctx, ChangePasswordDialog::Mode::Administrator);
        dialog.exec();
        QVERIFY(dialog.changed());
    }
    const QString again = f.read(QStringLiteral("resource/kvdata.dat")).value(2);
    // A new record of the same password differs in text, which proves the line was really written
    // again and not skipped as unchanged.
    QVERIFY(again != previous);
    QVERIFY(PasswordRecord::verify(again, QStringLiteral("parsnip")));
    // The count runs over both rounds: one beep for each successful change.
    QCOMPARE(app.prompter.beeps, 2);
}

// Supplies main() with a QApplication, which widgets need. The .moc include below is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
