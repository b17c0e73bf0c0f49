/*
 * Drives the Setup Labs screen through its buttons and checks the files, the list widget and the
 * recorded prompts afterwards. Each test fills a Fixture with data files, opens the screen through
 * Screen_, queues an answer where a command will ask for one, clicks, and compares the result with
 * expected lines. The files must be written before Screen_ is constructed, because the screen is
 * expected to show the list as it stood on opening. Tests of refused commands take a snapshot
 * first and demand an identical one later, so a command that stops halfway fails as surely as one
 * that runs through.
 */
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "LabFiles.h"
#include "ResourcesScreen.h"
#include "ScreenDriver.h"
#include "resources/Timetable.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::labfiles;

namespace {

// These texts are compared whole with what the prompter recorded, so a word changed in the screen
// has to be changed here as well.
const QString kInvalid = QStringLiteral("Error: Lab name contains invalid character.");
const QString kCreated = QStringLiteral(
    "New Resource Created. Make sure you go to EDIT TIMETABLES and setup the schedule time blocks for this new "
    "resource before it is used.");
// Shared by Rename, Lock, Move Up and Move Down; Delete has its own wording in the next constant.
const QString kToChange = QStringLiteral("First highlight the resource on the list that you want to change.");
const QString kToDelete = QStringLiteral("First highlight the resource on the list that you want to delete.");
// Arrives in the prompter's questions, not its messages, so a test can tell that a name was asked
// for apart from whether it was then refused.
const QString kAskName = QStringLiteral("Type the name of the resource to add to the list:");
const QString kAskNewName = QStringLiteral("Type the new name for this resource:");

// The files under one folder with their bytes, relative to that folder.
QStringList subtree(const Fixture& f, const QString& folder) {
    // Each file becomes one "path=hex" line, so a single list comparison covers names and
    // contents: a file a.sch holding "x" gives "a.sch=78".
    QStringList out;
    // Paths are relative to this folder, so the listing of "Lab A" still compares equal once the
    // folder is called "Lab Z".
    const QDir base(f.path(folder));
    QDirIterator it(base.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        out << base.relativeFilePath(file.fileName()) + u'=' +
                   QString::fromLatin1((file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()).toHex());
    }
    // QDirIterator promises no order; unsorted, two equal trees could compare as different.
    out.sort();
    return out;
}

// One open screen with the context it runs on. `app` is declared before `form`, so it is built
// first and destroyed last, and the form never outlives the context it was given. The tests
// declare their Fixture ahead of both.
struct Screen_ {
    explicit Screen_(const Fixture& f) : app(f) {
        form = std::make_unique<ResourcesScreen>(app.ctx);
        // The unique_ptr owns the form. Deletion on close would free it a second time and leave a
        // test that closes the screen reading a dead object.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
    }
    QListWidget* list() const { return find<QListWidget>(form.get(), QStringLiteral("List1")); }
    QPushButton* button(const QString& name) const { return find<QPushButton>(form.get(), name); }
    // The test:: prefix is needed, because this member hides the free function of the same name.
    void click(const QString& name) const { test::click(form.get(), name); }
    // Making a row current through this overload also selects it, which the commands depend on;
    // commandsNeedASelection passes NoUpdate to get the one without the other.
    void select(int row) const { list()->setCurrentRow(row); }
    QStringList shown() const { return texts(list()); }
    // Asks for the selection and not for currentRow(), since a row can be current without being
    // selected. Returns -1 when nothing is selected.
    int selected() const {
        const auto items = list()->selectedItems();
        return items.isEmpty() ? -1 : list()->row(items.first());
    }

    TestApp app;
    std::unique_ptr<ResourcesScreen> form;
};

}  // namespace

// QTest runs a slot once for each row that its `_data` slot of the same name adds. The class has
// no fields and each test builds its own Fixture and screen, so a test can be run alone by name.
class TestSetupLabs : public QObject {
    Q_OBJECT
private slots:
    void screenShowsEntriesAsStored();
    void typedNames_data();
    void typedNames();
    void addCreatesFolderTimetableAndEntry();
    void emptyOrCancelledNameDoesNothing_data();
    void emptyOrCancelledNameDoesNothing();
    void takenNamesAreRefused_data();
    void takenNamesAreRefused();
    void renameMovesFolderAndExclusions_data();
    void renameMovesFolderAndExclusions();
    void deleteRemovesFolderAndExclusions_data();
    void deleteRemovesFolderAndExclusions();
    void deletingTheOnlyResourceLeavesAnEmptyList();
    void missingFolderIsReportedAndNothingChanges_data();
    void missingFolderIsReportedAndNothingChanges();
    void entryThatNamesNoFolderIsRefused_data();
    void entryThatNamesNoFolderIsRefused();
    void lockAndUnlock_data();
    void lockAndUnlock();
    void moveUpAndDown_data();
    void moveUpAndDown();
    void commandsNeedASelection_data();
    void commandsNeedASelection();
    void unreadableListIsReportedAndNotOverwritten();
    void closeReturnsToTheManagementScreen();
};

void TestSetupLabs::screenShowsEntriesAsStored() {
    Fixture f;
    writeLabs(f);
    // Four lines go in and three rows come out: padding and both kinds of marker are shown raw,
    // while the empty line gets no row.
    f.write(kList, {"  Lab A  ", "*Lab B", "+Lab 3", ""});
    Screen_ s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("Setup Labs"));
    QCOMPARE(s.shown(), (QStringList{"  Lab A  ", "*Lab B", "+Lab 3"}));
    // Opening selects nothing, so a command has no target until the user picks a row.
    QCOMPARE(s.selected(), -1);
    QStringList labels;
    // Only the presence of certain texts is checked below, so further labels or another order
    // would pass.
    for (const QLabel* l : s.form->findChildren<QLabel*>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("Resources To Be Scheduled:")));
    QVERIFY(labels.contains(QStringLiteral("* Resources with asterix (*) are currently locked")));
    const QList<QPair<QString, QString>> buttons{{"cmdAdd", "Add New"},
                                                 {"cmdRename", "Rename"},
                                                 {"cmdDelete", "Delete"},
                                                 {"cmdLock", "Lock Resource"},
                                                 {"cmdMoveUp", "Move Up"},
                                                 {"cmdMoveDown", "Move Down"},
                                                 {"cmdEmail", "Email Notification"},
                                                 {"cmdClose", "Close"}};
    for (const auto& [name, text] : buttons)
        QCOMPARE(s.button(name)->text(), text);
    QVERIFY(s.button("cmdEmail")->isEnabled());

    // The list takes most of the width; buttons sit beside it.
    s.form->resize(1000, 700);
    // The layout is applied by events that follow the resize, so the height is polled instead of
    // being read at once.
    QTRY_VERIFY(s.list()->height() > 500);
    QVERIFY(s.list()->width() > 2 * s.button("cmdAdd")->width());
    // Opening a readable list reports nothing, whereas an unreadable one gives a message before
    // any click.
    QVERIFY(s.app.prompter.messages.isEmpty());
}

// Add and Rename have separate expectations because their rules differ in one row: a comma is
// refused in a new name but accepted when renaming.
void TestSetupLabs::typedNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("addRefused");
    QTest::addColumn<bool>("renameRefused");

    // Makes one row per character: "!" gives the name "Lab!Two". The escapes in the literal stand
    // for a single backslash and a single quote.
    for (const QChar c : QStringLiteral("!.*@/\\#%&$:\"<>|?"))
        QTest::addRow("character %c", c.toLatin1()) << QStringLiteral("Lab%1Two").arg(c) << true << true;
    // The tab sits inside the name, because trimming would remove one at either end.
    QTest::newRow("control character") << "Lab\tTwo" << true << true;
    QTest::newRow("comma only on rename") << "Lab, North" << true << false;
    // Every reader takes a leading "+" for a lock marker, so the folder would
    // not be the one the entry names.
    QTest::newRow("leading plus") << " +Lab 3" << true << true;
    // A plus counts as a marker only at the front, so this one stays part of the name and of the
    // folder.
    QTest::newRow("plus inside") << "Lab+Cart" << false << false;
    QTest::newRow("padded") << "  Lab 9  " << false << false;
}

void TestSetupLabs::typedNames() {
    QFETCH(QString, typed);
    QFETCH(bool, addRefused);
    QFETCH(bool, renameRefused);
    // The expected name is the typed text without its outer blanks: "  Lab 9  " has to arrive as
    // "Lab 9" in the list and as the folder.
    const QString name = typed.trimmed();

    {
        // Each half has its own fixture, so a folder made by Add cannot make the same name count
        // as taken for Rename.
        Fixture f;
        writeLabs(f);
        // Taken before the screen opens, so a write caused by merely opening it would show up too.
        const QStringList before = f.snapshot();
        Screen_ s(f);
        s.app.prompter.answerInput(typed);
        s.click("cmdAdd");
        // The check follows the question, so a refused name still leaves one question on record.
        QCOMPARE(s.app.prompter.questions, QStringList{kAskName});
        if (addRefused) {
            QCOMPARE(s.app.prompter.messages, QStringList{kInvalid});
            QCOMPARE(f.snapshot(), before);
        } else {
            QCOMPARE(s.app.prompter.messages, QStringList{kCreated});
            // The new entry goes to the end, and the others keep their order and markers.
            QCOMPARE(f.read(kList), (QStringList{"Lab A", "*Lab B", "Computer Cart", name}));
            QVERIFY(f.exists("labs/" + name + "/labdata.res"));
        }
    }
    {
        Fixture f;
        writeLabs(f);
        const QStringList before = f.snapshot();
        Screen_ s(f);
        s.select(0);
        s.app.prompter.answerInput(typed);
        s.click("cmdRename");
        QCOMPARE(s.app.prompter.questions, QStringList{kAskNewName});
        if (renameRefused) {
            QCOMPARE(s.app.prompter.messages, QStringList{kInvalid});
            QCOMPARE(f.snapshot(), before);
        } else {
            QVERIFY(s.app.prompter.messages.isEmpty());
            QCOMPARE(f.read(kList), (QStringList{name, "*Lab B", "Computer Cart"}));
            // The day file of Lab A must have travelled along; a rename that only made a fresh
            // folder would fail here.
            QVERIFY(f.exists("labs/" + name + "/25-03-03.sch"));
            QVERIFY(!f.exists("labs/Lab A"));
        }
    }
}

void TestSetupLabs::addCreatesFolderTimetableAndEntry() {
    Fixture f;
    writeLabs(f);
    Screen_ s(f);
    // A row in the middle is selected to show that Add appends instead of inserting at the
    // selection.
    s.select(1);
    s.app.prompter.answerInput(QStringLiteral("  Lab C "));

    s.click("cmdAdd");

    QCOMPARE(s.app.prompter.messages, QStringList{kCreated});
    // The blank lines are gone with the first change.
    QCOMPARE(f.read(kList), (QStringList{"Lab A", "*Lab B", "Computer Cart", "Lab C"}));
    // Compares the widget with the file itself, so the two cannot drift apart after a write.
    QCOMPARE(s.shown(), f.read(kList));
    // Three entries stood there before, so the new one is row 3, and it takes the selection over
    // from row 1.
    QCOMPARE(s.selected(), 3);
    // A new timetable consists of nothing but filler lines, which the read below must accept and
    // turn into a timetable whose type is NotSet.
    QCOMPARE(f.read("labs/Lab C/labdata.res"), TimetableFile::fillerLines(15));
    // The whole folder is listed, so a stray file or subfolder left beside the timetable would be
    // noticed.
    QCOMPARE(QDir(f.path("labs/Lab C")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"labdata.res"});
    Timetable t;
    // An empty string means that the read gave no error.
    QCOMPARE(TimetableFile::read(f.dir(), QStringLiteral("Lab C"), t), QString());
    QCOMPARE(t.type, TimeType::NotSet);
}

void TestSetupLabs::emptyOrCancelledNameDoesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    // The result of the prompt: with false the typed text must be ignored, although "Lab C" is a
    // name that Add would accept.
    QTest::addColumn<bool>("ok");

    QTest::newRow("add empty") << "cmdAdd"
                               << "" << true;
    QTest::newRow("add blanks") << "cmdAdd"
                                << "   " << true;
    QTest::newRow("add cancelled") << "cmdAdd"
                                   << "Lab C" << false;
    QTest::newRow("rename blanks") << "cmdRename"
                                   << "  " << true;
    QTest::newRow("rename cancelled") << "cmdRename"
                                      << "Lab C" << false;
}

void TestSetupLabs::emptyOrCancelledNameDoesNothing() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    Fixture f;
    writeLabs(f);
    const QStringList before = f.snapshot();
    Screen_ s(f);
    // Rename gets as far as asking only with a row selected; Add does not need one.
    s.select(0);
    s.app.prompter.answerInput(typed, ok);

    s.click(command);

    // One question proves that the prompt was reached, so the silence checked next comes from the
    // answer and not from an earlier refusal.
    QCOMPARE(s.app.prompter.questions.size(), 1);
    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(f.snapshot(), before);
}

void TestSetupLabs::takenNamesAreRefused_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    const QString onList = QStringLiteral("A resource named %1 is already on the list. Please choose another name.");
    // The placeholder stays open because the fixture's path is not known until the test runs;
    // takenNamesAreRefused fills it in.
    const QString folder = QStringLiteral("The folder %1 already exists. Please choose another name.");
    // The comparison ignores letter case and outer blanks, but the message quotes the name as
    // typed, trimmed: " lab a" clashes with "Lab A" and is reported as "lab a".
    QTest::newRow("add: on the list, other case") << "cmdAdd"
                                                  << " lab a" << onList.arg("lab a");
    // The list holds "*Lab B". The marker is not part of the name, so the bare name is taken.
    QTest::newRow("add: locked entry's bare name") << "cmdAdd"
                                                   << "Lab B" << onList.arg("Lab B");
    QTest::newRow("add: folder exists") << "cmdAdd"
                                        << "Old Lab" << folder;
    // A plain file under that name blocks it just as a folder does, with the same message.
    QTest::newRow("add: file stands there") << "cmdAdd"
                                            << "Stray" << folder;
    QTest::newRow("rename: on the list") << "cmdRename"
                                         << "COMPUTER CART" << onList.arg("COMPUTER CART");
    QTest::newRow("rename: folder exists") << "cmdRename"
                                           << "Old Lab" << folder;
}

void TestSetupLabs::takenNamesAreRefused() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture f;
    writeLabs(f);
    // Old Lab is a folder without a list entry and Stray is a plain file. Neither name is on the
    // list, so these refusals can come only from looking at the disk.
    f.write(QStringLiteral("labs/Old Lab/25-01-06.sch"), {"Teacher, Tom", "?"});
    f.write(QStringLiteral("labs/Stray"), {"x"});
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.select(0);
    s.app.prompter.answerInput(typed);

    s.click(command);

    const QString shownFolder = QDir::toNativeSeparators(f.path("labs/" + typed.trimmed()));
    // Only the folder message still has its placeholder. Calling arg() on a text without one would
    // make Qt print a warning.
    QCOMPARE(s.app.prompter.messages, QStringList{message.contains("%1") ? message.arg(shownFolder) : message});
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(s.shown(), (QStringList{"Lab A", "*Lab B", "Computer Cart"}));
}

// `from` is the bare folder name before the rename. The folder afterwards is list[row], which
// works because a renamed entry carries no marker.
void TestSetupLabs::renameMovesFolderAndExclusions_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<QStringList>("usage");

    // The exclusion line " Lab A " matches after trimming and is replaced in place by the bare new
    // name. The line "lab a" stays, so this match heeds letter case, unlike the check for taken
    // names.
    QTest::newRow("unlocked, order kept")
        << 0 << " Lab Z " << QStringList{"Lab Z", "*Lab B", "Computer Cart"} << "Lab A"
        << QStringList{"Lab C", "Lab Z", "Lab B", "lab a"} << QStringList{"Lab B", "Lab Z"};
    // The entry "*Lab B" stands for the folder "Lab B". The new name is stored without the marker,
    // so renaming also unlocks the resource.
    QTest::newRow("locked: its bare name, no marker after")
        << 1 << "Lab, North" << QStringList{"Lab A", "Lab, North", "Computer Cart"} << "Lab B"
        << QStringList{"Lab C", " Lab A ", "Lab, North", "lab a"} << QStringList{"Lab, North", "Lab A"};
    // Typing the entry's own bare name is no clash with itself: the marker goes, while the folder
    // and the exclusion lines keep the name.
    QTest::newRow("marker removed, name kept")
        << 1 << "Lab B" << QStringList{"Lab A", "Lab B", "Computer Cart"} << "Lab B"
        << QStringList{"Lab C", " Lab A ", "Lab B", "lab a"} << QStringList{"Lab B", "Lab A"};
    // The check for taken names ignores case, so it has to leave out the entry being renamed, or
    // this change would be refused.
    QTest::newRow("letter case only") << 0 << "LAB A" << QStringList{"LAB A", "*Lab B", "Computer Cart"} << "Lab A"
                                      << QStringList{"Lab C", "LAB A", "Lab B", "lab a"}
                                      << QStringList{"Lab B", "LAB A"};
    // Exclusion lists that do not hold the name keep their lines, padding included.
    QTest::newRow("not in the exclusion lists")
        << 2 << "Cart 1" << QStringList{"Lab A", "*Lab B", "Cart 1"} << "Computer Cart"
        << QStringList{"Lab C", " Lab A ", "Lab B", "lab a"} << QStringList{"Lab B", "Lab A"};
}

void TestSetupLabs::renameMovesFolderAndExclusions() {
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QStringList, list);
    QFETCH(QString, from);
    QFETCH(QStringList, pending);
    QFETCH(QStringList, usage);
    Fixture f;
    writeLabs(f);
    // Read before the click, because the folder is normally gone under this name afterwards.
    const QStringList files = subtree(f, "labs/" + from);
    Screen_ s(f);
    s.select(row);
    s.app.prompter.answerInput(typed);

    s.click("cmdRename");

    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(s.app.prompter.inputTitles, QStringList{"Kelvo"});
    QCOMPARE(f.read(kList), list);
    QCOMPARE(s.shown(), list);
    QCOMPARE(s.selected(), row);
    const QString to = list[row];
    // Equal listings mean that the files arrived with the same relative paths and bytes, with
    // nothing added or lost.
    QCOMPARE(subtree(f, "labs/" + to), files);
    // By the folder's listing: where names compare without regard to case,
    // the old name of a case change still finds the renamed folder.
    const QStringList labs = QDir(f.path("labs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY2(labs.contains(to), qPrintable(labs.join(u'|')));
    // The two names are equal only in the row that just drops the marker; otherwise the old folder
    // must be gone.
    QCOMPARE(labs.contains(from), from == to);
    QCOMPARE(f.read(kPending), pending);
    QCOMPARE(f.read(kUsage), usage);
}

void TestSetupLabs::deleteRemovesFolderAndExclusions_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("pending");
    QTest::addColumn<QStringList>("usage");

    const QString ask = QStringLiteral(
        "Are you sure you want to delete the resource %1? All records associated with this lab will be "
        "permenantly deleted!");
    // The question quotes the entry with its marker, while the folder and the exclusion lines go
    // by the bare name.
    QTest::newRow("locked, with archived day files")
        << 1 << ask.arg("*Lab B") << QStringList{"Lab A", "Computer Cart"} << "Lab B"
        << QStringList{"Lab C", " Lab A ", "lab a"} << QStringList{"Lab A"};
    // The padded line " Lab A " is removed from the pending list, but "lab a" stays because letter
    // case counts there.
    QTest::newRow("padded line in a list") << 0 << ask.arg("Lab A") << QStringList{"*Lab B", "Computer Cart"} << "Lab A"
                                           << QStringList{"Lab C", "Lab B", "lab a"} << QStringList{"Lab B"};
}

void TestSetupLabs::deleteRemovesFolderAndExclusions() {
    QFETCH(int, row);
    QFETCH(QString, question);
    QFETCH(QStringList, list);
    QFETCH(QString, folder);
    QFETCH(QStringList, pending);
    QFETCH(QStringList, usage);

    Fixture f;
    writeLabs(f);
    Screen_ s(f);
    s.select(row);

    // Cancel first: nothing changes.
    const QStringList before = f.snapshot();
    s.app.prompter.answerYes(false);
    s.click("cmdDelete");
    QCOMPARE(f.snapshot(), before);

    s.app.prompter.answerYes(true);
    s.click("cmdDelete");

    // The same question twice: answering No left the entry and its selection alone, so the second
    // click asks about the same resource.
    QCOMPARE(s.app.prompter.questions, (QStringList{question, question}));
    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(f.read(kList), list);
    QCOMPARE(s.shown(), list);
    QVERIFY(!f.exists("labs/" + folder));
    // Nothing is left beside the other resources' folders either.
    QStringList folders = QDir(f.path("labs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Three resources less the deleted one; a folder set aside under another name would raise the
    // count.
    QCOMPARE(folders.size(), 2);
    QCOMPARE(f.read(kPending), pending);
    QCOMPARE(f.read(kUsage), usage);
}

void TestSetupLabs::deletingTheOnlyResourceLeavesAnEmptyList() {
    Fixture f;
    writeLabs(f);
    // The only entry stands between blank lines, so the file must come out with zero bytes and not
    // with the blanks left over. It is emptied, not removed.
    f.write(kList, {"", "Lab A", ""});
    QFile::remove(f.path(kUsage));
    Screen_ s(f);
    s.select(0);
    s.app.prompter.answerYes(true);

    s.click("cmdDelete");

    QVERIFY(s.app.prompter.messages.isEmpty());
    QVERIFY(f.exists(kList));
    QCOMPARE(f.readBytes(kList), QByteArray());
    QCOMPARE(s.list()->count(), 0);
    // A missing exclusion list is not created.
    QVERIFY(!f.exists(kUsage));
}

void TestSetupLabs::missingFolderIsReportedAndNothingChanges_data() {
    QTest::addColumn<QString>("command");
    // With true, a plain file bears the folder's name, so a bare test for existence would let the
    // command through.
    QTest::addColumn<bool>("fileStandsThere");
    QTest::newRow("rename") << "cmdRename" << false;
    QTest::newRow("delete") << "cmdDelete" << false;
    QTest::newRow("rename, a file in its place") << "cmdRename" << true;
    QTest::newRow("delete, a file in its place") << "cmdDelete" << true;
}

void TestSetupLabs::missingFolderIsReportedAndNothingChanges() {
    QFETCH(QString, command);
    QFETCH(bool, fileStandsThere);
    Fixture f;
    writeLabs(f);
    QDir(f.path("labs/Lab B")).removeRecursively();
    if (fileStandsThere)
        f.write(QStringLiteral("labs/Lab B"), {"x"});
    // Taken after the folder is removed, since this damaged state is the one that must stay as it
    // is.
    const QStringList before = f.snapshot();
    Screen_ s(f);
    // Row 1 is "*Lab B"; the message is expected to name it without the marker.
    s.select(1);
    s.app.prompter.answerInput(QStringLiteral("Lab Z"));  // the new name, or OK to deleting

    s.click(command);

    QCOMPARE(s.app.prompter.messages,
             QStringList{QStringLiteral("The folder of the resource Lab B (%1) is missing. Nothing was changed.")
                             .arg(QDir::toNativeSeparators(f.path("labs/Lab B")))});
    QCOMPARE(f.snapshot(), before);
}

void TestSetupLabs::entryThatNamesNoFolderIsRefused_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("command");
    // Both commands turn an entry into a path, and Delete would remove whatever lies there, so
    // each entry is tried with both.
    for (const QString& command : {QStringLiteral("cmdRename"), QStringLiteral("cmdDelete")}) {
        const QByteArray c = command.toLatin1();
        // Joined to the labs folder, ".." would lead to the folder above it.
        QTest::addRow("%s ..", c.constData()) << ".." << command;
        // Without its marker this is "..\labs", which leads out of the labs folder and back to
        // that folder itself wherever a backslash separates names.
        QTest::addRow("%s *..\\labs", c.constData()) << "*..\\labs" << command;
        // Nothing is left after the marker, so the path would be the labs folder itself, with all
        // the resources in it.
        QTest::addRow("%s marker alone", c.constData()) << "*" << command;
    }
}

void TestSetupLabs::entryThatNamesNoFolderIsRefused() {
    QFETCH(QString, entry);
    QFETCH(QString, command);
    Fixture f;
    writeLabs(f);
    f.write(kList, {"Lab A", entry});
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.select(1);
    s.app.prompter.answerInput(QStringLiteral("Lab Z"));

    s.click(command);

    // The whole entry is quoted here, marker included, unlike the message about an absent folder,
    // which gives the bare name.
    QCOMPARE(s.app.prompter.messages,
             QStringList{QStringLiteral("The entry %1 does not name a resource folder inside the labs folder, so it "
                                        "cannot be changed here. Nothing was changed.")
                             .arg(entry)});
    QCOMPARE(f.snapshot(), before);
}

void TestSetupLabs::lockAndUnlock_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("buttonText");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("after");

    const QString lock = QStringLiteral(
        "Are you sure you want to lock %1? This will make it locked for users (except the administrator) until you "
        "unlock it again. Continue?");
    const QString unlock = QStringLiteral("Are you sure you want to unlock %1?");
    // The question shows the entry in capitals while the file keeps its letter case: "Lab a" is
    // asked about as "LAB A" and stored as "*Lab a".
    QTest::newRow("lock") << "Lab a"
                          << "Lock Resource" << lock.arg("LAB A") << "*Lab a";
    QTest::newRow("unlock") << "*Lab b"
                            << "Unlock Resource" << unlock.arg("*LAB B") << "Lab b";
    // Only the marker character is cut off, so the blank behind it remains in the stored line.
    QTest::newRow("unlock keeps the blanks after the marker") << "* Lab b"
                                                              << "Unlock Resource" << unlock.arg("* LAB B") << " Lab b";
    // "*" in front of "+" would make "+Lab 3" the bare name: the "*" replaces it.
    QTest::newRow("plus marker") << "+Lab 3"
                                 << "Lock Resource" << lock.arg("+LAB 3") << "*Lab 3";
}

void TestSetupLabs::lockAndUnlock() {
    QFETCH(QString, entry);
    QFETCH(QString, buttonText);
    QFETCH(QString, question);
    QFETCH(QString, after);
    Fixture f;
    // Only the list file is written, because locking changes a marker in it and has to work
    // without a resource folder.
    f.write(kList, {"Cart", "", entry});
    Screen_ s(f);
    QPushButton* button = s.button("cmdLock");
    // The entry is row 1 although it is the third line of the file, since the blank line gets no
    // row. Using the row as a line number would hit the blank line.
    s.select(1);
    QCOMPARE(button->text(), buttonText);

    // No: nothing changes.
    s.app.prompter.answerYes(false);
    s.click("cmdLock");
    // After No the blank line is still there; it goes only with the write that follows Yes.
    QCOMPARE(f.read(kList), (QStringList{"Cart", "", entry}));

    s.app.prompter.answerYes(true);
    s.click("cmdLock");

    QCOMPARE(s.app.prompter.questions, (QStringList{question, question}));
    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(f.read(kList), (QStringList{"Cart", after}));
    QCOMPARE(s.shown(), (QStringList{"Cart", after}));
    QCOMPARE(s.selected(), 1);
    // The caption follows the entry's new state while its row stays selected, and further down it
    // follows a change of row.
    QCOMPARE(button->text(),
             after.startsWith('*') ? QStringLiteral("Unlock Resource") : QStringLiteral("Lock Resource"));
    s.select(0);
    QCOMPARE(button->text(), QStringLiteral("Lock Resource"));
}

void TestSetupLabs::moveUpAndDown_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("list");  // null: the file is not written
    QTest::addColumn<int>("selectedAfter");

    // A move swaps the entry with its neighbour, and the selection goes along: Computer Cart goes
    // from row 2 to row 1 and "*Lab B" drops to row 2.
    QTest::newRow("up") << "cmdMoveUp" << 2 << QStringList{"Lab A", "Computer Cart", "*Lab B"} << 1;
    QTest::newRow("down") << "cmdMoveDown" << 0 << QStringList{"*Lab B", "Lab A", "Computer Cart"} << 1;
    // At either end there is nowhere to go, so the command does nothing and says nothing. The
    // empty list stands for this case in the test.
    QTest::newRow("first up") << "cmdMoveUp" << 0 << QStringList() << 0;
    QTest::newRow("last down") << "cmdMoveDown" << 2 << QStringList() << 2;
}

void TestSetupLabs::moveUpAndDown() {
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QStringList, list);
    QFETCH(int, selectedAfter);
    Fixture f;
    writeLabs(f);
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.select(row);

    s.click(command);

    QVERIFY(s.app.prompter.messages.isEmpty());
    if (list.isEmpty()) {
        // A needless rewrite would drop the blank lines from the list file, so an equal snapshot
        // shows that none took place.
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(s.shown(), (QStringList{"Lab A", "*Lab B", "Computer Cart"}));
    } else {
        QCOMPARE(f.read(kList), list);
        QCOMPARE(s.shown(), list);
    }
    QCOMPARE(s.selected(), selectedAfter);
}

void TestSetupLabs::commandsNeedASelection_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("rename") << "cmdRename" << kToChange;
    QTest::newRow("lock") << "cmdLock" << kToChange;
    QTest::newRow("up") << "cmdMoveUp" << kToChange;
    QTest::newRow("down") << "cmdMoveDown" << kToChange;
    QTest::newRow("delete") << "cmdDelete" << kToDelete;
}

void TestSetupLabs::commandsNeedASelection() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    Fixture f;
    writeLabs(f);
    const QStringList before = f.snapshot();
    Screen_ s(f);
    // A current row without a selection (as keyboard focus leaves it) is no selection.
    s.list()->setCurrentRow(1, QItemSelectionModel::NoUpdate);

    s.click(command);

    QCOMPARE(s.app.prompter.messages, QStringList{message});
    // The refusal comes before a name or a confirmation is asked for.
    QVERIFY(s.app.prompter.questions.isEmpty());
    QCOMPARE(f.snapshot(), before);
}

void TestSetupLabs::unreadableListIsReportedAndNotOverwritten() {
    Fixture f;
    writeLabs(f);
    QFile::remove(f.path(kList));
    // A folder under the list's name cannot be read as a file by any user, root included, so the
    // failure does not depend on who runs the tests.
    QVERIFY(QDir().mkpath(f.path(kList)));
    const QStringList before = f.snapshot();
    Screen_ s(f);

    const QString file = QDir::toNativeSeparators(f.path(kList));
    // Opening the screen reports the failure once, before any click.
    QCOMPARE(s.app.prompter.messages.size(), 1);
    QVERIFY2(s.app.prompter.messages[0].contains(file), qPrintable(s.app.prompter.messages[0]));
    QCOMPARE(s.list()->count(), 0);

    s.click("cmdAdd");

    QCOMPARE(s.app.prompter.messages.size(), 2);
    // Add repeats the message and asks nothing. Going on from the empty widget would write a list
    // that holds just the new name.
    QCOMPARE(s.app.prompter.messages[1], s.app.prompter.messages[0]);
    QVERIFY(s.app.prompter.questions.isEmpty());
    QCOMPARE(f.snapshot(), before);
}

void TestSetupLabs::closeReturnsToTheManagementScreen() {
    // The window's own close and the Close button must both end the screen in the same way, with
    // exactly one finished signal.
    for (const bool closeBox : {false, true}) {
        Fixture f;
        writeLabs(f);
        Screen_ s(f);
        // A spy records only signals sent after it is attached, so it has to come before the
        // close.
        QSignalSpy finished(s.form.get(), &ResourcesScreen::finished);

        if (closeBox)
            s.form->close();
        else
            s.click("cmdClose");

        QCOMPARE(finished.count(), 1);
        QVERIFY(!s.form->isVisible());
        QVERIFY(s.app.prompter.messages.isEmpty());
    }
}

// Supplies a main() that creates the application object which widgets need. The moc output is
// included below because the class is defined in this source file and must be known at that point.
QTEST_MAIN(TestSetupLabs)
#include "tst_setuplabs.moc"
