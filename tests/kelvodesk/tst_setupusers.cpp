/*
 * Drives the Setup Users screen through its real widgets and checks the outcome in the files on
 * disk as well as on the screen. A typical test writes an installation with Fixture, opens the
 * form through Screen_, queues answers on the prompter, clicks a control, then compares roster,
 * password store and day files with the expected lines. Roster and store run in parallel, line n
 * of one belonging to line n of the other, so several tests check that both move together. The
 * order matters: files must be written before Screen_ is built, because the form shows the roster
 * at once, and answers must be queued before the click that asks for them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "Fixture.h"
#include "ModalDriver.h"
#include "ScreenDriver.h"
#include "UserDayFiles.h"
#include "UsersScreen.h"
#include "school/Settings.h"
#include "users/PasswordRecord.h"
#include "users/Roster.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::userdays;

namespace {

// Both paths are relative to the fixture's directory. The roster holds one name per line, with a
// leading * for a manager or + for a user who must change the password; the store holds the
// password record for the same line.
const QString kRoster = QStringLiteral("resource/users.res");
const QString kStore = QStringLiteral("pn32.dll");
// These texts are compared whole, so rewording a prompt on the screen means changing it here too.
const QString kNameTaken = QStringLiteral("Username already exists.");
const QString kSelectFirst = QStringLiteral("You need to select a user first!");
const QString kAskAdd = QStringLiteral("Type the name of the user you want to add (Example: Last Name, First Name)...");
const QString kAskRename = QStringLiteral("Type the new name for this user:");

// Bundles the application context with an open form, so that a test can act on the screen by row
// number and control name. The accessors look the widgets up on each call and keep no pointers of
// their own.
struct Screen_ {
    explicit Screen_(const Fixture& f) : app(f) {
        // The installation settings have to be in app.ctx before the form is built from it. load
        // must give back an empty string; on any other result QCOMPARE records a failure and the
        // form is not created.
        QCOMPARE(app.ctx.install.load(f.dir().installationSettings()), QString());
        form = std::make_unique<UsersScreen>(app.ctx);
        // The unique_ptr owns the form, so Qt must not delete it on close: that would lead to a
        // second deletion, and closeReturnsToTheManagementScreen shows the same form again after
        // closing it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // The form has to be shown because many tests check isVisible(), which is false for every
        // child of a hidden window.
        form->show();
    }
    QListWidget* list() const { return find<QListWidget>(form.get(), QStringLiteral("List1")); }
    QPushButton* button(const QString& name) const { return find<QPushButton>(form.get(), name); }
    QCheckBox* box() const { return find<QCheckBox>(form.get(), QStringLiteral("chkMustChange")); }
    void click(const QString& name) const { test::click(form.get(), name); }
    void select(int row) const { list()->setCurrentRow(row); }
    QStringList shown() const { return texts(list()); }
    // Gives the row of the first selected item, or -1 when nothing is selected. It reads the
    // selection and not currentRow(), since a list can keep a current row after its selection has
    // been cleared.
    int selected() const {
        const auto items = list()->selectedItems();
        return items.isEmpty() ? -1 : list()->row(items.first());
    }
    // The record that applies to roster line n (from 1) as the files hold it now.
    QString recordOf(const Fixture& f, int line) const {
        // The store is read afresh, so the answer reflects what was saved and not what the form
        // holds in memory. The installation is passed along because a line with an empty record
        // still has a password that applies: in userPassword, Ann starts with an empty record and
        // "marigold" is hers.
        return Roster::recordFor(f.read(kStore), line, app.ctx.install);
    }

    // Declared before form so that it is destroyed after it; the form is built on app.ctx and must
    // not outlive it.
    TestApp app;
    std::unique_ptr<UsersScreen> form;
};

}  // namespace

// QTest runs the private slots in the order of declaration. A slot ending in _data fills a table,
// and the slot of the same name without the ending then runs once for each row, fetching the
// columns by name.
class TestSetupUsers : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void screenShowsTheRosterWithoutBlankLines();
    void blankRosterLineKeepsPasswordsAligned();
    void addGivesTheRecordOfThePasswordMode_data();
    void addGivesTheRecordOfThePasswordMode();
    void refusedNames_data();
    void refusedNames();
    void renameRelabelsDayFiles_data();
    void renameRelabelsDayFiles();
    void deleteFreesBlocksAndDropsThePassword();
    void deletingTheLastUserSelectsTheNewLast();
    void dayFilesThatCannotBeChangedAreReported_data();
    void dayFilesThatCannotBeChangedAreReported();
    void screenIsBusyWhileRewriting();
    void managerButton_data();
    void managerButton();
    void userPassword_data();
    void userPassword();
    void mustChangeBoxActsOnThePress();
    void commandsNeedASelection_data();
    void commandsNeedASelection();
    void unreadableRosterOrStoreIsNeverOverwritten_data();
    void unreadableRosterOrStoreIsNeverOverwritten();
    void globalPasswordFromTheOptions();
    void closeReturnsToTheManagementScreen();
};

// QTest calls this slot after each test function and each data row. It closes modal windows that a
// failed check may have left open, which would otherwise block input to the next test's screen.
void TestSetupUsers::cleanup() {
    // Modal windows can be stacked, so the active one is closed and the question asked again until
    // none is left.
    while (QWidget* w = QApplication::activeModalWidget()) {
        // done() also ends a running exec(), so the code waiting on the dialog gets Rejected; a
        // modal widget that is no QDialog can only be hidden.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->hide();
    }
}

void TestSetupUsers::screenShowsTheRosterWithoutBlankLines() {
    Fixture f;
    // Six lines go in and three users come out. The empty line, the line of blanks and the "*"
    // with no name after it are all left out of the list.
    f.writeInstalled({"*Boss", "", "+Newbie", "  ", "*", "Ann"});
    Screen_ s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("Setup Users"));
    QCOMPARE(s.shown(), (QStringList{"*Boss", "+Newbie", "Ann"}));
    QCOMPARE(s.selected(), 0);
    QStringList labels;
    for (const QLabel* l : s.form->findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("Schedule Users:")));
    QVERIFY(labels.contains(QStringLiteral("* Users with asterix (*) have manager rights")));
    QVERIFY(labels.contains(QStringLiteral("Please Wait...")));
    const QList<QPair<QString, QString>> buttons{{"cmdAdd", "Add New"},
                                                 {"cmdDelete", "Delete"},
                                                 {"cmdPassword", "User Password"},
                                                 {"cmdOptions", "Global Options"},
                                                 {"cmdRename", "Rename"},
                                                 {"cmdManager", "Make Normal"},
                                                 {"cmdClose", "Close"}};
    for (const auto& [name, text] : buttons)
        QCOMPARE(s.button(name)->text(), text);
    QCOMPARE(s.box()->text(), QStringLiteral("(+) User must change password at next login"));

    // A manager gets no must-change box; the others show their flag in it.
    QVERIFY(!s.box()->isVisible());
    // Row 1 is "+Newbie". Only the star counts as manager rights, so the button offers to give
    // them, and the plus shows up as a checked box.
    s.select(1);
    QCOMPARE(s.button("cmdManager")->text(), QStringLiteral("Make Manager"));
    QVERIFY(s.box()->isVisible());
    QVERIFY(s.box()->isChecked());
    s.select(2);
    QVERIFY(!s.box()->isChecked());

    // The waiting text and bar only while day files are rewritten; the list
    // starts at a quarter of the height.
    QVERIFY(!s.form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());
    // A quarter of 900 is 225, and the tolerance of 40 leaves room for margins and fonts: a top
    // edge from 186 to 264 passes. The check is retried because the layout follows the resize only
    // when events are processed.
    s.form->resize(1200, 900);
    QTRY_VERIFY(qAbs(s.list()->mapTo(s.form.get(), QPoint(0, 0)).y() - 225) < 40);
    QVERIFY(s.button("cmdAdd")->mapTo(s.form.get(), QPoint(0, 0)).y() > s.list()->geometry().bottom());
    QVERIFY(s.app.prompter.messages.isEmpty());
}

void TestSetupUsers::blankRosterLineKeepsPasswordsAligned() {
    Fixture f;
    // This second application context only makes records; they are needed for the store before the
    // screen under test can be opened.
    TestApp maker(f);
    const QString ann = maker.ctx.install.makeRecord(QStringLiteral("aster"));
    const QString gone = maker.ctx.install.makeRecord(QStringLiteral("blank"));
    const QString bob = maker.ctx.install.makeRecord(QStringLiteral("clover"));
    f.writeInstalled({"Ann", "", "Bob"}, {ann, gone, bob});
    Screen_ s(f);

    s.select(1);
    s.app.prompter.answerYes(true);
    s.click("cmdManager");

    QCOMPARE(s.app.prompter.messages, QStringList{QStringLiteral("Change Successful")});
    QCOMPARE(f.read(kRoster), (QStringList{"Ann", "*Bob"}));
    QCOMPARE(f.read(kStore), (QStringList{ann, bob}));
    // The record was made from "clover" and is checked with "Clover", so this also shows that
    // passwords match without regard to case.
    QVERIFY(PasswordRecord::verify(s.recordOf(f, 2), QStringLiteral("Clover")));
}

// The password column is what a new user must be able to log in with. In mode "pass" the global
// password is set but must be ignored; in mode "gpass" it is used, and when there is none the new
// user gets the same initial password as in mode "pass".
void TestSetupUsers::addGivesTheRecordOfThePasswordMode_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("globalSet");
    QTest::addColumn<QString>("password");
    QTest::newRow("pass") << "pass" << true << "marigold";
    QTest::newRow("gpass") << "gpass" << true << "tulip";
    QTest::newRow("gpass without a global password") << "gpass" << false << "marigold";
}

void TestSetupUsers::addGivesTheRecordOfThePasswordMode() {
    QFETCH(QString, mode);
    QFETCH(bool, globalSet);
    QFETCH(QString, password);
    Fixture f;
    f.writeInstalled({"Ann", "Bob"}, {}, mode);
    TestApp maker(f);
    const QString global = globalSet ? maker.ctx.install.makeRecord(QStringLiteral("tulip")) : QString();
    // Written before the screen opens, so that the screen starts with this global password. An
    // empty value stands for no global password.
    QCOMPARE(Settings::update(f.dir().settingsFile(), {{SettingsLine::GlobalPassword, global}}), QString());
    Screen_ s(f);

    s.app.prompter.answerInput(QStringLiteral("Carver, Dana"));
    s.app.prompter.answerYes(true);
    s.click("cmdAdd");

    QCOMPARE(s.app.prompter.questions, (QStringList{kAskAdd, QStringLiteral("Add user Carver, Dana?")}));
    QCOMPARE(s.app.prompter.messages, QStringList());
    QCOMPARE(f.read(kRoster), (QStringList{"Ann", "Bob", "Carver, Dana"}));
    QCOMPARE(f.read(kStore).size(), 3);
    QVERIFY(PasswordRecord::verify(s.recordOf(f, 3), password));
    QCOMPARE(s.selected(), 2);

    // A blank answer adds nothing; answering No adds nothing.
    const QByteArray roster = f.readBytes(kRoster);
    // No yes/no answer is queued for this click, because a blank name must end the command before
    // the confirming question.
    s.app.prompter.answerInput(QStringLiteral("   "));
    s.click("cmdAdd");
    s.app.prompter.answerInput(QStringLiteral("Dalton, Eve"));
    s.app.prompter.answerYes(false);
    s.click("cmdAdd");
    QCOMPARE(f.readBytes(kRoster), roster);
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

// Names are compared without flag, surrounding blanks and case, so "*boss" and "  Ann  " both
// count as taken. The taken column selects which of the two refusals is expected.
void TestSetupUsers::refusedNames_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("taken");  // otherwise: cannot be a holder

    QTest::newRow("add: other case") << "cmdAdd" << 0 << "ANN" << true;
    QTest::newRow("add: blanks around") << "cmdAdd" << 0 << "  Ann  " << true;
    QTest::newRow("add: with a flag") << "cmdAdd" << 0 << "*boss" << true;
    QTest::newRow("add: flag only") << "cmdAdd" << 0 << "*" << false;
    // In the day files a line beginning with "?" is the text that goes with a block, so a user of
    // such a name could not be told from it. The blank in front must not hide the question mark.
    QTest::newRow("add: question mark") << "cmdAdd" << 0 << " ?Quiz" << false;
    // Day files hold this text in the place of a user's name, so it cannot be a user as well.
    QTest::newRow("add: free marker") << "cmdAdd" << 0 << "--AVAILABLE--" << false;
    // A user's own present name is refused like anyone else's, so a rename that changes nothing
    // stops here and leaves the day files alone.
    QTest::newRow("rename: same name") << "cmdRename" << 1 << "Ann" << true;
    QTest::newRow("rename: manager to same name") << "cmdRename" << 0 << "*Boss" << true;
    QTest::newRow("rename: to another user") << "cmdRename" << 1 << "+mary ann " << true;
    QTest::newRow("rename: blank") << "cmdRename" << 1 << "" << false;
    QTest::newRow("rename: flag only") << "cmdRename" << 0 << "* " << false;
    QTest::newRow("rename: question mark") << "cmdRename" << 1 << "?Ann" << false;
}

void TestSetupUsers::refusedNames() {
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    Fixture f;
    f.writeInstalled({"*Boss", "Ann", "Mary Ann"});
    writeDayFiles(f);
    // Whole bytes are kept and not lines, so that even a rewrite with the same names but other
    // line ends or blanks would be noticed.
    const QByteArray roster = f.readBytes(kRoster);
    const QByteArray store = f.readBytes(kStore);
    const QMap<QString, QByteArray> labs = labFiles(f);
    Screen_ s(f);

    s.select(row);
    s.app.prompter.answerInput(answer);
    s.click(command);

    // The one question is the prompt for the name. A second would mean that the screen asked for
    // confirmation before it checked the name.
    QCOMPARE(s.app.prompter.questions.size(), 1);
    QCOMPARE(s.app.prompter.messages.size(), 1);
    if (taken)
        QCOMPARE(s.app.prompter.messages[0], kNameTaken);
    else
        QVERIFY2(s.app.prompter.messages[0].contains(QStringLiteral("must not be empty, begin with \"?\"")),
                 qPrintable(s.app.prompter.messages[0]));
    QCOMPARE(f.readBytes(kRoster), roster);
    QCOMPARE(f.readBytes(kStore), store);
    QCOMPARE(labFiles(f), labs);
}

// The last four columns are the full expected lines of four day files after the rename. Flags stay
// in the roster: "*Chief" is written to the day files as "Chief". Text lines are never relabelled,
// so "?Ann" stays as it is when Ann becomes Anne.
void TestSetupUsers::renameRelabelsDayFiles_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("one3");
    QTest::addColumn<QStringList>("one4");
    QTest::addColumn<QStringList>("two3");
    QTest::addColumn<QStringList>("two5");

    // Shared by the first two rows, which must leave this file alone. "Ann " with its trailing
    // blank is not an exact match for "Ann", and "Mary Ann" only contains the name.
    const QStringList two5{"Mary Ann", "?", "--AVAILABLE--", "?", "Ann ", "?"};
    QTest::newRow("manager keeping the star")
        << 0 << "*Chief" << QStringList{"*Chief", "Ann", "+Mary Ann"}
        << "Rename user *Boss to *Chief? This will also re-label all currently scheduled times for this user."
        << QStringList{"Ann", "?Science", "Mary Ann", "?Art", "--AVAILABLE--", "?", "Chief", "?Staff"}
        << QStringList{"Ann", "Chief", "?Math", "Ann"} << QStringList{"Chief", "?", "Ann", "?Ann"} << two5;
    QTest::newRow("user")
        << 1 << "Anne" << QStringList{"*Boss", "Anne", "+Mary Ann"}
        << "Rename user Ann to Anne? This will also re-label all currently scheduled times for this user."
        << QStringList{"Anne", "?Science", "Mary Ann", "?Art", "--AVAILABLE--", "?", "Boss", "?Staff"}
        << QStringList{"Anne", "Boss", "?Math", "Anne"} << QStringList{"Boss", "?", "Anne", "?Ann"} << two5;
    QTest::newRow("flagged user keeping the flag")
        << 2 << "+Mary-Ann" << QStringList{"*Boss", "Ann", "+Mary-Ann"}
        << "Rename user +Mary Ann to +Mary-Ann? This will also re-label all currently scheduled times for this user."
        << QStringList{"Ann", "?Science", "Mary-Ann", "?Art", "--AVAILABLE--", "?", "Boss", "?Staff"}
        << QStringList{"Ann", "Boss", "?Math", "Ann"} << QStringList{"Boss", "?", "Ann", "?Ann"}
        << QStringList{"Mary-Ann", "?", "--AVAILABLE--", "?", "Ann ", "?"};
}

void TestSetupUsers::renameRelabelsDayFiles() {
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(QStringList, roster);
    QFETCH(QString, question);
    QFETCH(QStringList, one3);
    QFETCH(QStringList, one4);
    QFETCH(QStringList, two3);
    QFETCH(QStringList, two5);
    Fixture f;
    TestApp maker(f);
    // The middle user has an empty record on purpose: a rename must carry it over as it is, and
    // neither fill it in nor close the gap.
    const QStringList store{maker.ctx.install.makeRecord(QStringLiteral("a")), QString(),
                            maker.ctx.install.makeRecord(QStringLiteral("c"))};
    f.writeInstalled({"*Boss", "Ann", "+Mary Ann"}, store);
    writeDayFiles(f);
    const QMap<QString, QByteArray> before = labFiles(f);
    for (const QString& rel : before.keys())
        setOld(f, rel);
    Screen_ s(f);

    s.select(row);
    s.app.prompter.answerInput(answer);
    s.app.prompter.answerYes(true);
    s.click("cmdRename");

    QCOMPARE(s.app.prompter.questions, (QStringList{kAskRename, question}));
    QCOMPARE(s.app.prompter.messages, QStringList());
    QCOMPARE(f.read(kRoster), roster);
    QCOMPARE(f.read(kStore), store);
    QCOMPARE(s.shown(), roster);
    QCOMPARE(s.selected(), row);
    // The table gives all four files for each row, but a rename may not touch them all. Files
    // whose expected bytes equal the old ones are taken out, so compareLabs gets just the real
    // changes. For the row "user" the file kTwo5 drops out and three are left.
    QMap<QString, QStringList> changed{{kOne3, one3}, {kOne4, one4}, {kTwo3, two3}, {kTwo5, two5}};
    // The loop has no step of its own: erase() already returns the next iterator, and stepping
    // past an erased entry would be invalid.
    for (auto it = changed.begin(); it != changed.end();)
        it = crlf(it.value()) == before[it.key()] ? changed.erase(it) : std::next(it);
    compareLabs(f, before, changed);
    // The screen is back to its controls.
    QVERIFY(s.list()->isVisible());
    QVERIFY(s.button("cmdClose")->isVisible());
    QVERIFY(!s.form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());
}

// Follows one deletion through roster, store and day files. Ann's record must go together with her
// line, or Mary Ann would be left with Ann's password.
void TestSetupUsers::deleteFreesBlocksAndDropsThePassword() {
    Fixture f;
    TestApp maker(f);
    const QString boss = maker.ctx.install.makeRecord(QStringLiteral("a"));
    const QString ann = maker.ctx.install.makeRecord(QStringLiteral("b"));
    const QString mary = maker.ctx.install.makeRecord(QStringLiteral("c"));
    f.writeInstalled({"*Boss", "Ann", "Mary Ann"}, {boss, ann, mary});
    writeDayFiles(f);
    const QMap<QString, QByteArray> before = labFiles(f);
    for (const QString& rel : before.keys())
        setOld(f, rel);
    Screen_ s(f);

    s.select(1);
    s.app.prompter.answerYes(true);
    s.click("cmdDelete");

    QCOMPARE(s.app.prompter.questions,
             QStringList{QStringLiteral(
                 "Delete user Ann? This will also remove all currently scheduled times for this user.")});
    QCOMPARE(s.app.prompter.messages, QStringList());
    QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "Mary Ann"}));
    QCOMPARE(f.read(kStore), (QStringList{boss, mary}));
    // The selection stays on the row and not on the person: row 1 was Ann and is now Mary Ann, who
    // moved up.
    QCOMPARE(s.selected(), 1);
    // A freed block gets an empty name, and the text line directly after it is reset to a bare
    // "?". In kOne3 "?Science" follows Ann and is cleared, while "?Art" belongs to Mary Ann and
    // stays. In kOne4 "?Math" follows Boss and stays too. Files not listed here must be unchanged.
    compareLabs(f, before,
                {{kOne3, {"", "?", "Mary Ann", "?Art", "--AVAILABLE--", "?", "Boss", "?Staff"}},
                 {kOne4, {"", "Boss", "?Math", ""}},
                 {kTwo3, {"Boss", "?", "", "?"}}});

    // Answering No deletes nothing.
    const QByteArray roster = f.readBytes(kRoster);
    s.app.prompter.answerYes(false);
    s.click("cmdDelete");
    QCOMPARE(f.readBytes(kRoster), roster);
}

// Keeping the row, as after other deletions, is impossible here: row 2 no longer exists once two
// users are left, so the selection falls back to row 1.
void TestSetupUsers::deletingTheLastUserSelectsTheNewLast() {
    Fixture f;
    f.writeInstalled({"Ann", "Bob", "Cleo"});
    Screen_ s(f);
    s.select(2);
    s.app.prompter.answerYes(true);
    s.click("cmdDelete");
    QCOMPARE(s.shown(), (QStringList{"Ann", "Bob"}));
    QCOMPARE(s.selected(), 1);
}

// Two rows, because the message differs in wording for one file and for several.
void TestSetupUsers::dayFilesThatCannotBeChangedAreReported_data() {
    QTest::addColumn<int>("blocked");
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << 1
                         << "1 schedule file could not be changed: it could not be read or written. The name in it is "
                            "unchanged.";
    QTest::newRow("three") << 3
                           << "3 schedule files could not be changed: they could not be read or written. The names in "
                              "them are unchanged.";
}

void TestSetupUsers::dayFilesThatCannotBeChangedAreReported() {
    QFETCH(int, blocked);
    QFETCH(QString, message);
    Fixture f;
    f.writeInstalled({"Ann", "Bob"});
    writeDayFiles(f);
    // A directory under the name of a day file cannot be opened as a file, whatever the rights of
    // the account running the test. The numbers run from 25-04-01, so the row "three" blocks 01,
    // 02 and 03.
    for (int i = 0; i < blocked; ++i)
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Lab One/25-04-0%1.sch").arg(i + 1))));
    Screen_ s(f);

    s.select(0);
    s.app.prompter.answerInput(QStringLiteral("Anne"));
    s.app.prompter.answerYes(true);
    s.click("cmdRename");

    // However many files fail, they are gathered into a single message at the end.
    QCOMPARE(s.app.prompter.messages.size(), 1);
    const QString shown = s.app.prompter.messages[0];
    // Only the start is compared, because the paths of the files follow the sentence.
    QVERIFY2(shown.startsWith(message), qPrintable(shown));
    QVERIFY2(shown.contains(QDir::toNativeSeparators(f.path(QStringLiteral("labs/Lab One/25-04-01.sch")))),
             qPrintable(shown));
    // The rest were changed, and the roster holds the new name.
    QCOMPARE(f.read(kTwo3), (QStringList{"Boss", "?", "Anne", "?Ann"}));
    QCOMPARE(f.read(kRoster), (QStringList{"Anne", "Bob"}));
}

// Looks at the screen from inside a running command: the controls must be hidden, the waiting text
// and bar shown, and an attempt to close the form must have no effect.
void TestSetupUsers::screenIsBusyWhileRewriting() {
    Fixture f;
    f.writeInstalled({"Ann", "Bob"});
    writeDayFiles(f);
    Screen_ s(f);
    // Connected before the command, so that a finished signal sent during the rewrite would be
    // counted.
    QSignalSpy finished(s.form.get(), &UsersScreen::finished);
    auto* bar = s.form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    auto* wait = s.form->findChild<QLabel*>(QStringLiteral("lblWait"));

    // Runs while the rewrite lets the screen paint.
    QList<bool> seen;
    // The list starts empty and the maximum at 0, so the checks below also fail if the timer never
    // ran during the click.
    int barMaximum = 0;
    // Has to be set up before the click, which returns only when the rewrite is over. With a delay
    // of 0 it fires as soon as events are processed. Capturing locals by reference is fine because
    // the test function is still waiting in the click.
    QTimer::singleShot(0, s.form.get(), [&] {
        seen = {s.list()->isVisible(), s.button("cmdAdd")->isVisible(), s.button("cmdClose")->isVisible(),
                wait->isVisible(), bar->isVisible()};
        barMaximum = bar->maximum();
        // Closing halfway would leave some day files changed and others not, so the form has to
        // stay open and send no finished signal.
        s.form->close();
    });
    s.select(0);
    s.app.prompter.answerYes(true);
    s.click("cmdDelete");

    QCOMPARE(seen, (QList<bool>{false, false, false, true, true}));
    QCOMPARE(barMaximum, 2);
    QCOMPARE(finished.count(), 0);
    QVERIFY(s.form->isVisible());
    QVERIFY(s.list()->isVisible());
    QCOMPARE(f.read(kTwo3), (QStringList{"Boss", "?", "", "?"}));
}

// An empty message means that the command ends silently, as after the answer No.
void TestSetupUsers::managerButton_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");  // empty: refused without a question
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("roster");

    const QStringList start{"*Boss", "Ann", "+Newbie"};
    QTest::newRow("give rights")
        << 1 << true
        << "Give user Ann manager rights? This will allow the user to override scheduled times "
           "other than their own."
        << "Change Successful" << QStringList{"*Boss", "*Ann", "+Newbie"};
    // The question quotes the roster line with its star, while the new roster line has lost it.
    QTest::newRow("remove rights") << 0 << true << "Remove manager rights from user *Boss?"
                                   << "Change Successful" << QStringList{"Boss", "Ann", "+Newbie"};
    QTest::newRow("answered no")
        << 1 << false
        << "Give user Ann manager rights? This will allow the user to override scheduled times "
           "other than their own."
        << "" << start;
    // A user can carry just one flag in these rosters. Giving the star to "+Newbie" would drop the
    // pending password change, so the command is refused before it asks.
    QTest::newRow("must change first")
        << 2 << true << ""
        << "This user is first required to log in and change their password before changes can be made." << start;
}

void TestSetupUsers::managerButton() {
    QFETCH(int, row);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, message);
    QFETCH(QStringList, roster);
    Fixture f;
    f.writeInstalled({"*Boss", "Ann", "+Newbie"});
    Screen_ s(f);

    s.select(row);
    // An answer is queued only where a question is expected, so none is left over for the refused
    // case.
    if (!question.isEmpty())
        s.app.prompter.answerYes(yes);
    s.click("cmdManager");

    QCOMPARE(s.app.prompter.questions, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(s.app.prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(f.read(kRoster), roster);
    QCOMPARE(s.selected(), row);
    // The button must offer the opposite of what the saved roster now says for this row, which
    // shows that the screen was refreshed after the change.
    QCOMPARE(s.button("cmdManager")->text(),
             roster[row].startsWith(u'*') ? QStringLiteral("Make Normal") : QStringLiteral("Make Manager"));
}

// Row 0 starts with an empty record and so has the initial password; row 1 has a record of
// "lilac". An answer that is empty, blank or equal to the current password, apart from case,
// changes nothing.
void TestSetupUsers::userPassword_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changed");
    QTest::newRow("new password") << 1 << "Rose Bud" << true;
    QTest::newRow("initial password gets a record") << 0 << "Violet" << true;
    QTest::newRow("empty") << 1 << "" << false;
    QTest::newRow("blanks") << 1 << "   " << false;
    QTest::newRow("current password, other case") << 1 << "LILAC" << false;
    // Ann has no record, yet "Marigold" still counts as her current password, so no record may be
    // written for it.
    QTest::newRow("initial password, current") << 0 << "Marigold" << false;
}

void TestSetupUsers::userPassword() {
    QFETCH(int, row);
    QFETCH(QString, answer);
    QFETCH(bool, changed);
    Fixture f;
    TestApp maker(f);
    f.writeInstalled({"Ann", "Mary Ann"}, {QString(), maker.ctx.install.makeRecord(QStringLiteral("lilac"))});
    const QByteArray store = f.readBytes(kStore);
    Screen_ s(f);

    s.select(row);
    s.app.prompter.answerInput(answer);
    s.click("cmdPassword");

    const QString user = row == 0 ? QStringLiteral("Ann") : QStringLiteral("Mary Ann");
    QCOMPARE(s.app.prompter.questions, QStringList{QStringLiteral("Change Password for %1:").arg(user)});
    // These cases end without any message, and the store must be the same to the byte.
    if (!changed) {
        QCOMPARE(s.app.prompter.messages, QStringList());
        QCOMPARE(f.readBytes(kStore), store);
        return;
    }
    QCOMPARE(s.app.prompter.messages, QStringList{QStringLiteral("Password successfully changed.")});
    // Rows count from 0 and recordOf counts from 1. Checking in capitals shows that the new record
    // ignores case as well.
    QVERIFY(PasswordRecord::verify(s.recordOf(f, row + 1), answer.toUpper()));
    // The counter-check: without it, a record that accepted every password would pass.
    QVERIFY(!PasswordRecord::verify(s.recordOf(f, row + 1), answer.trimmed() + u'x'));
    // The other user keeps their password.
    QVERIFY(PasswordRecord::verify(s.recordOf(f, 2 - row),
                                   row == 0 ? QStringLiteral("lilac") : QStringLiteral("marigold")));
    QCOMPARE(f.read(kRoster), (QStringList{"Ann", "Mary Ann"}));
}

void TestSetupUsers::mustChangeBoxActsOnThePress() {
    Fixture f;
    // The blanks around Ann are there to be removed: the first save writes "+Ann", with the flag
    // directly before the name.
    f.writeInstalled({"*Boss", " Ann ", "Bob"});
    Screen_ s(f);

    s.select(1);
    QTest::mouseClick(s.box(), Qt::LeftButton);
    QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "+Ann", "Bob"}));
    QVERIFY(s.box()->isChecked());
    QCOMPARE(s.selected(), 1);

    QTest::mouseClick(s.box(), Qt::LeftButton);
    QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "Ann", "Bob"}));
    QVERIFY(!s.box()->isChecked());

    // The press alone acts; the release does not undo it.
    s.select(2);
    // Press and release are sent separately to show when the change happens. The file must already
    // hold "+Bob" after the press, and a normal check box reacting to the release as well would
    // take the flag off again.
    QTest::mousePress(s.box(), Qt::LeftButton);
    QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "Ann", "+Bob"}));
    QTest::mouseRelease(s.box(), Qt::LeftButton);
    QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "Ann", "+Bob"}));
    QVERIFY(s.box()->isChecked());
    QCOMPARE(s.app.prompter.messages, QStringList());
}

void TestSetupUsers::commandsNeedASelection_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("delete") << "cmdDelete"
                            << "You need to select a user to delete first!";
    QTest::newRow("rename") << "cmdRename"
                            << "You need to select a user to rename first!";
    QTest::newRow("password") << "cmdPassword" << kSelectFirst;
    QTest::newRow("manager") << "cmdManager" << kSelectFirst;
    QTest::newRow("must-change box") << "chkMustChange"
                                     << "You must first highlight a user on the list...";
}

// Each command must stop at its own message, ask nothing and leave the roster as it was.
void TestSetupUsers::commandsNeedASelection() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    Fixture f;
    f.writeInstalled({"Ann"});
    const QByteArray roster = f.readBytes(kRoster);
    Screen_ s(f);
    // The screen selects the first user when it opens, so the selection has to be taken away
    // first. Ann is no manager, which keeps the must-change box visible and clickable.
    s.list()->clearSelection();

    if (command == u"chkMustChange")
        QTest::mouseClick(s.box(), Qt::LeftButton);
    else
        s.click(command);

    QCOMPARE(s.app.prompter.messages, QStringList{message});
    QCOMPARE(s.app.prompter.questions, QStringList());
    QCOMPARE(f.readBytes(kRoster), roster);
}

// Blocks one of the two files at a time, since the screen needs both to keep names and records
// together.
void TestSetupUsers::unreadableRosterOrStoreIsNeverOverwritten_data() {
    QTest::addColumn<QString>("blocked");
    QTest::newRow("roster") << kRoster;
    QTest::newRow("password store") << kStore;
}

void TestSetupUsers::unreadableRosterOrStoreIsNeverOverwritten() {
    QFETCH(QString, blocked);
    Fixture f;
    f.writeInstalled({"Ann", "Bob"});
    // Replacing the file with a directory makes the path exist and yet be unreadable. Merely
    // removing it would test something else: a missing file is accepted, as the last part of this
    // test shows.
    QVERIFY(QFile::remove(f.path(blocked)));
    QVERIFY(QDir().mkpath(f.path(blocked)));
    const QString other = blocked == kRoster ? kStore : kRoster;
    const QByteArray otherBytes = f.readBytes(other);
    Screen_ s(f);

    const QString name = QDir::toNativeSeparators(f.path(blocked));
    QCOMPARE(s.app.prompter.messages.size(), 1);
    QVERIFY2(s.app.prompter.messages[0].contains(name), qPrintable(s.app.prompter.messages[0]));
    // The list stays empty even if only the store is blocked, so no user can be picked without a
    // record to go with the name.
    QCOMPARE(s.shown(), QStringList());

    // Every change is refused with the same report, before any question.
    for (const char* command : {"cmdAdd", "cmdManager", "cmdDelete"})
        s.click(QLatin1String(command));
    // One report from opening the screen and one from each of the three commands.
    QCOMPARE(s.app.prompter.messages.size(), 4);
    QVERIFY(s.app.prompter.messages[3].contains(name));
    QCOMPARE(s.app.prompter.questions, QStringList());
    // Called directly, past the options dialog, because this way of writing the store has to
    // refuse too.
    QVERIFY(!s.form->applyGlobalPassword(QStringLiteral("tulip")));
    QCOMPARE(f.readBytes(other), otherBytes);
    QVERIFY(QFileInfo(f.path(blocked)).isDir());

    // Once the file can be read again, the screen works on it.
    QVERIFY(QDir(f.path(blocked)).removeRecursively());
    // The path is now missing, not restored, and the same form is still open, so the command must
    // read the files again by itself. Checking last() fits both rows: with the roster blocked the
    // old names are gone, with the store blocked they are still there.
    s.app.prompter.answerInput(QStringLiteral("Cleo"));
    s.app.prompter.answerYes(true);
    s.click("cmdAdd");
    QCOMPARE(f.read(kRoster).last(), QStringLiteral("Cleo"));
}

// Follows a global password from the options dialog into the store, together with the must-change
// flags that the same dialog writes into the roster. Saving from a roster read before the dialog
// opened would wipe those flags out.
void TestSetupUsers::globalPasswordFromTheOptions() {
    Fixture f;
    TestApp maker(f);
    const QString own = maker.ctx.install.makeRecord(QStringLiteral("own"));
    // Five lines for four users: the blank one has a record that must vanish, and "+Newbie" has
    // none and must get one.
    f.writeInstalled({"*Boss", "Ann", "", "+Newbie", "Bob"}, {own, own, own, QString(), own}, QStringLiteral("pass"));
    Screen_ s(f);
    s.app.ctx.state.settings.PassRequired = true;
    s.select(2);

    // All current users, and must-change for every non-manager, in one closing.
    ModalDriver driver;
    // The options dialog is modal, so the click on cmdOptions returns only after it has closed.
    // The steps inside it have to be handed to the driver beforehand.
    driver.then([&](QWidget* w) {
        w->findChild<QCheckBox*>(QStringLiteral("chkAllUsers"))->setChecked(true);
        w->findChild<QCheckBox*>(QStringLiteral("chkMustChange"))->setChecked(true);
        QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("txtPassword")), QStringLiteral("Tulip9"));
        // Closing the dialog is what brings up the question, so the answer must be queued before
        // cmdClose is pressed.
        s.app.prompter.answerYes(true);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    });
    s.click("cmdOptions");

    QVERIFY(driver.finished());
    QCOMPARE(s.app.prompter.messages, QStringList{QStringLiteral("Global Password Applied")});
    // The flags the options wrote into the roster survive the save.
    QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "+Ann", "+Newbie", "+Bob"}));
    // Comparing all four lines with the first shows one identical record. Records made separately
    // would not have to be equal, even for the same password.
    const QStringList store = f.read(kStore);
    // One record, made once, serves every user.
    QCOMPARE(store, QStringList(4, store.first()));
    QVERIFY(PasswordRecord::verify(store.first(), QStringLiteral("tulip9")));
    QVERIFY(!PasswordRecord::verify(store.first(), QStringLiteral("own")));
    QCOMPARE(s.selected(), 2);
    QVERIFY(s.list()->isVisible());

    // Closing the options again without asking applies nothing.
    const QByteArray before = f.readBytes(kStore);
    driver.then(
        [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton); });
    s.click("cmdOptions");
    QVERIFY(driver.finished());
    QCOMPARE(f.readBytes(kStore), before);
    // The count includes the message from the first closing, so 1 means that the second one added
    // none.
    QCOMPARE(s.app.prompter.messages.size(), 1);
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

// Checks that the Close button reports finished exactly once and hides the form.
void TestSetupUsers::closeReturnsToTheManagementScreen() {
    Fixture f;
    f.writeInstalled({"Ann"});
    Screen_ s(f);
    QSignalSpy finished(s.form.get(), &UsersScreen::finished);
    s.click("cmdClose");
    QCOMPARE(finished.count(), 1);
    QVERIFY(!s.form->isVisible());
    // The spy keeps counting, so a count still at 1 after showing the form and closing it again
    // means that the second close sent no signal.
    s.form->show();
    s.form->close();
    QCOMPARE(finished.count(), 1);
}

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because a class with Q_OBJECT defined in a .cpp file has its generated code compiled in
// that same file.
QTEST_MAIN(TestSetupUsers)
#include "tst_setupusers.moc"
