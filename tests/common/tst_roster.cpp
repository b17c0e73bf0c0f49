/*
 * Tests the roster of users and the password store, two files tied together by line number: the
 * record on line n of the store belongs to the user on line n of the roster. The first tests work
 * on plain string lists, for finding names, stripping flags and choosing a record. The others
 * write both files into a temporary folder, call one operation and read the files back, often as
 * raw bytes to show that nothing was touched. The last ones make a write fail or leave a save half
 * done, and check that records still match their users.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "Fixture.h"
#include "core/DataDir.h"
#include "users/InstallationSettings.h"
#include "users/PasswordRecord.h"
#include "users/Roster.h"

using namespace kelvo;

namespace {

// Both paths are relative to the fixture's data folder.
const QString kRoster = QStringLiteral("resource/users.res");
const QString kStore = QStringLiteral("pn32.dll");

}  // namespace

class TestRoster : public QObject {
    Q_OBJECT

private slots:
    void splitAndFind_data();
    void splitAndFind();
    void signInNames_data();
    void signInNames();
    void recordFor_data();
    void recordFor();

    // Qt Test calls these two before and after each test function, and for each row of a table, so
    // files and settings do not carry over.
    void init();
    void cleanup();
    void verifyWithEmptyStoreUsesInitialPassword_data();
    void verifyWithEmptyStoreUsesInitialPassword();
    void verifyAgainstOwnRecord();
    void setPasswordOnAnEmptyStore();
    void setPasswordKeepsOtherLines();
    void clearMustChange();
    void clearMustChangeWithoutMatchLeavesFile();
    void setMustChangeForAll();
    void saveUsers_data();
    void saveUsers();
    void saveUsersPutsTheStoreBackWhenTheRosterFails();
    void saveCutShortIsFinishedByTheNextRead_data();
    void saveCutShortIsFinishedByTheNextRead();
    void folderInPlaceOfStore();

private:
    std::unique_ptr<test::Fixture> m_fx;
    // Supplies the record for users without one of their own, and makes the new records.
    InstallationSettings m_install;
};

// Line numbers count from 1, and 0 means not found. A line is made up of an optional flag, "*" for
// a manager or "+" for a user who must change the password, and the name.
void TestRoster::splitAndFind_data() {
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<bool>("mustChange");
    // split() of the line found: its flag (empty for none) and the rest.
    QTest::addColumn<QString>("splitFlag");
    QTest::addColumn<QString>("splitName");

    QTest::newRow("plain") << QStringList{"Ann", "Bob"} << "Bob" << 2 << false << false << ""
                           << "Bob";
    QTest::newRow("manager") << QStringList{"Ann", "*Bob"} << "Bob" << 2 << true << false << "*"
                             << "Bob";
    QTest::newRow("must change") << QStringList{"+Bob"} << "Bob" << 1 << false << true << "+"
                                 << "Bob";
    // split() takes off a single flag, so the name it gives still begins with "+", while find()
    // looks past both flags and reports both.
    QTest::newRow("manager who must change") << QStringList{"*+Bob"} << "Bob" << 1 << true << true << "*"
                                             << "+Bob";
    QTest::newRow("name with inner blanks")
        << QStringList{"*Mrs. de la Cruz"} << "Mrs. de la Cruz" << 1 << true << false << "*"
        << "Mrs. de la Cruz";
    QTest::newRow("leading blank is part of the name")
        << QStringList{" Bob", "Bob"} << "Bob" << 2 << false << false << ""
        << "Bob";
    QTest::newRow("leading blank matches only itself") << QStringList{" Bob"} << " Bob" << 1 << false << false << ""
                                                       << " Bob";
    QTest::newRow("first equal line wins") << QStringList{"+Bob", "*Bob", "Bob"} << "Bob" << 1 << false << true << "+"
                                           << "Bob";
    QTest::newRow("first equal line wins, manager") << QStringList{"*Bob", "Bob"} << "Bob" << 1 << true << false << "*"
                                                    << "Bob";
    QTest::newRow("not found") << QStringList{"Ann", "*Bob"} << "Cy" << 0 << false << false << ""
                               << "";
    QTest::newRow("letter case differs") << QStringList{"bob"} << "Bob" << 0 << false << false << ""
                                         << "";
    QTest::newRow("trailing blank differs") << QStringList{"Bob "} << "Bob" << 0 << false << false << ""
                                            << "";
    QTest::newRow("leading blank differs") << QStringList{" Bob"} << "Bob" << 0 << false << false << ""
                                           << "";
    QTest::newRow("empty roster") << QStringList{} << "Bob" << 0 << false << false << ""
                                  << "";
}

void TestRoster::splitAndFind() {
    QFETCH(QStringList, roster);
    QFETCH(QString, name);
    QFETCH(int, line);
    QFETCH(bool, manager);
    QFETCH(bool, mustChange);
    QFETCH(QString, splitFlag);
    QFETCH(QString, splitName);

    const Roster::Lookup l = Roster::find(roster, name);
    QCOMPARE(l.line, line);
    QCOMPARE(l.found(), line > 0);
    QCOMPARE(l.isManager, manager);
    QCOMPARE(l.mustChange, mustChange);
    // Rows that find nothing have no line to split, and line - 1 would be outside the list.
    if (line > 0) {
        const Roster::Line s = Roster::split(roster[line - 1]);
        // A line without a flag gives a null QChar. Turned into a string directly that would be
        // one null character and not the empty text the rows expect.
        QCOMPARE(s.flag.isNull() ? QString() : QString(s.flag), splitFlag);
        QCOMPARE(s.name, splitName);
    }
}

void TestRoster::signInNames_data() {
    QTest::addColumn<QStringList>("roster");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("flags removed, order kept")
        << QStringList{"Zed", "*Ann", "+Bob", "Cy"} << QStringList{"Zed", "Ann", "Bob", "Cy"};
    // A name counts as blank after its flag is removed, so "*", "+" and "* " are left out just
    // like an empty line.
    QTest::newRow("blank names skipped") << QStringList{"Ann", "", "   ", "*", "+", "* ", "Bob"}
                                         << QStringList{"Ann", "Bob"};
    QTest::newRow("inner and leading blanks kept") << QStringList{" Ann", "*Mr. Bob"} << QStringList{" Ann", "Mr. Bob"};
    QTest::newRow("empty roster") << QStringList{} << QStringList{};
}

void TestRoster::signInNames() {
    QFETCH(QStringList, roster);
    QFETCH(QStringList, names);
    QCOMPARE(Roster::signInNames(roster), names);
}

// Covers the cases in which a user has no record: the store ends before the line, the line is
// empty, or the line number is 0, as find() gives for an unknown name. Each falls back to the
// initial user record.
void TestRoster::recordFor_data() {
    QTest::addColumn<QStringList>("store");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("record");  // "INITIAL" stands for the initial user record

    QTest::newRow("own record") << QStringList{"R1", "R2"} << 2 << "R2";
    QTest::newRow("first line") << QStringList{"R1", "R2"} << 1 << "R1";
    QTest::newRow("store shorter than roster") << QStringList{"R1"} << 3 << "INITIAL";
    QTest::newRow("empty store line") << QStringList{"R1", "", "R3"} << 2 << "INITIAL";
    QTest::newRow("empty store") << QStringList{} << 1 << "INITIAL";
    QTest::newRow("line 0") << QStringList{"R1"} << 0 << "INITIAL";
}

void TestRoster::recordFor() {
    QFETCH(QStringList, store);
    QFETCH(int, line);
    QFETCH(QString, record);

    test::Fixture fx;
    // The administrator's initial record is given a different text, so a mix-up of the two would
    // show.
    fx.write(QStringLiteral("kvinstall.ini"),
             {QStringLiteral("InitialUserPassword=INITIAL"), QStringLiteral("InitialAdminPassword=ADMIN")});
    InstallationSettings install;
    QCOMPARE(install.load(fx.dir().installationSettings()), QString());
    QCOMPARE(Roster::recordFor(store, line, install), record);
}

// Settings are reset to their defaults before loading. The iteration count set here goes into each
// record made through m_install, and setPasswordOnAnEmptyStore() reads it back from the store.
void TestRoster::init() {
    m_fx = std::make_unique<test::Fixture>();
    m_install = InstallationSettings();
    m_install.setRecordIterations(test::kTestIterations);
    QCOMPARE(m_install.load(m_fx->dir().installationSettings()), QString());
}

void TestRoster::cleanup() {
    m_fx.reset();
}

// The initial password is accepted in either letter case, and a store file that does not exist
// counts the same as an empty one.
void TestRoster::verifyWithEmptyStoreUsesInitialPassword_data() {
    QTest::addColumn<bool>("storeFile");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("empty store, marigold") << true << "marigold" << true;
    QTest::newRow("empty store, MARIGOLD") << true << "MARIGOLD" << true;
    QTest::newRow("empty store, other") << true << "tulip" << false;
    QTest::newRow("empty store, nothing typed") << true << "" << false;
    QTest::newRow("no store file, marigold") << false << "marigold" << true;
    QTest::newRow("no store file, other") << false << "tulip" << false;
}

void TestRoster::verifyWithEmptyStoreUsesInitialPassword() {
    QFETCH(bool, storeFile);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    m_fx->writeInstalled({"*Boss", "Ann", "+Bob"});
    if (!storeFile)
        QVERIFY(QFile::remove(m_fx->path(kStore)));

    QString error;
    // The three lines are a manager, a plain user and one who must change the password; without a
    // record of their own all three use the initial password.
    for (int line = 1; line <= 3; ++line) {
        QCOMPARE(Roster::verifyPassword(m_fx->dir(), m_install, line, typed, &error), accepted);
        // The error stays empty for a wrong password as well: it tells of files that could not be
        // read, and the return value alone tells of a refusal.
        QCOMPARE(error, QString());
    }
}

void TestRoster::verifyAgainstOwnRecord() {
    const QString annRecord = m_install.makeRecord(QStringLiteral("tulip"));
    m_fx->writeInstalled({"*Boss", "Ann", "Bob"}, {QString(), annRecord});

    // The record was made from "tulip", so letter case does not matter for own passwords either.
    QVERIFY(Roster::verifyPassword(m_fx->dir(), m_install, 2, QStringLiteral("Tulip")));
    QVERIFY(!Roster::verifyPassword(m_fx->dir(), m_install, 2, QStringLiteral("marigold")));
    // The neighbours keep the initial password.
    QVERIFY(Roster::verifyPassword(m_fx->dir(), m_install, 1, QStringLiteral("marigold")));
    QVERIFY(Roster::verifyPassword(m_fx->dir(), m_install, 3, QStringLiteral("marigold")));
    QVERIFY(!Roster::verifyPassword(m_fx->dir(), m_install, 3, QStringLiteral("tulip")));
}

void TestRoster::setPasswordOnAnEmptyStore() {
    const QStringList roster{"*Boss", "Ann", "+Bob", "Cy"};
    m_fx->writeInstalled(roster);

    QCOMPARE(Roster::setPassword(m_fx->dir(), m_install, 3, QStringLiteral("Daisy")), QString());

    const QStringList store = m_fx->read(kStore);
    QCOMPARE(store.size(), 3);
    QCOMPARE(store[0], QString());
    QCOMPARE(store[1], QString());
    QVERIFY(PasswordRecord::isWellFormed(store[2]));
    // Fields of a record are separated by "$", and the second one is the iteration count.
    QCOMPARE(store[2].section(u'$', 1, 1), QString::number(test::kTestIterations));
    QVERIFY(Roster::verifyPassword(m_fx->dir(), m_install, 3, QStringLiteral("daisy")));
    QVERIFY(!Roster::verifyPassword(m_fx->dir(), m_install, 3, QStringLiteral("marigold")));
    QVERIFY(Roster::verifyPassword(m_fx->dir(), m_install, 2, QStringLiteral("marigold")));
    // Bob's "+" is still there: setting a password does not clear the flag, which takes a separate
    // call to clearMustChange().
    QCOMPARE(m_fx->read(kRoster), roster);
}

void TestRoster::setPasswordKeepsOtherLines() {
    const QStringList store{"R1", "R2", "R3", "", "R5"};
    m_fx->writeInstalled({"A", "B", "C", "D", "E"}, store);

    QCOMPARE(Roster::setPassword(m_fx->dir(), m_install, 3, QStringLiteral("Daisy")), QString());

    const QStringList after = m_fx->read(kStore);
    QCOMPARE(after.size(), store.size());
    QCOMPARE(after.mid(0, 2), store.mid(0, 2));
    QCOMPARE(after.mid(3), store.mid(3));
    QVERIFY(PasswordRecord::verify(after[2], QStringLiteral("DAISY")));
}

void TestRoster::clearMustChange() {
    m_fx->writeInstalled({"Ann", "+Bobby", "  +Bob  ", "+Bob", "Cy"});

    QCOMPARE(Roster::clearMustChange(m_fx->dir(), QStringLiteral("Bob")), QString());

    // "+Bobby" is left alone because the whole name must match. The line with blanks around "+Bob"
    // does match and is written back as plain "Bob". Just the first match changes, so the "+Bob"
    // after it keeps its flag.
    QCOMPARE(m_fx->read(kRoster), (QStringList{"Ann", "+Bobby", "Bob", "+Bob", "Cy"}));

    // A name typed with a leading blank, flagged for all users by the password options.
    m_fx->writeInstalled({"Ann", " Cy"});
    QCOMPARE(Roster::setMustChangeForAll(m_fx->dir()), QString());
    QCOMPARE(m_fx->read(kRoster), (QStringList{"+Ann", "+ Cy"}));
    // Here the blank after the flag belongs to the name: "+ Cy" must become " Cy" and not "Cy", or
    // the user could no longer be found under that name.
    QCOMPARE(Roster::clearMustChange(m_fx->dir(), QStringLiteral(" Cy")), QString());
    QCOMPARE(m_fx->read(kRoster), (QStringList{"+Ann", " Cy"}));
}

void TestRoster::clearMustChangeWithoutMatchLeavesFile() {
    m_fx->writeInstalled({"Ann", "Bob", "*Cy"});
    const QByteArray before = m_fx->readBytes(kRoster);

    // Bob has no flag to clear. That is a success and not an error, and the raw bytes show that
    // the file's contents stay exactly the same.
    QCOMPARE(Roster::clearMustChange(m_fx->dir(), QStringLiteral("Bob")), QString());

    QCOMPARE(m_fx->readBytes(kRoster), before);
}

void TestRoster::setMustChangeForAll() {
    m_fx->writeInstalled({"Ann", "*Boss", "+Bob", " Cy", "*+Dee", "Eve"}, {"R1", "R2", "R3", "R4", "R5", "R6"});
    const QByteArray store = m_fx->readBytes(kStore);

    QCOMPARE(Roster::setMustChangeForAll(m_fx->dir()), QString());

    // A manager's line is left alone, with or without its own "+", and a "+" already there is not
    // doubled. A leading blank stays behind the new flag, so " Cy" becomes "+ Cy".
    QCOMPARE(m_fx->read(kRoster), (QStringList{"+Ann", "*Boss", "+Bob", "+ Cy", "*+Dee", "+Eve"}));
    QCOMPARE(m_fx->readBytes(kStore), store);
}

// The saved store gets exactly one line for each roster line: absent records become empty lines,
// which stand for the initial password, and records beyond the roster are cut off.
void TestRoster::saveUsers_data() {
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("store");

    QTest::newRow("one record each") << QStringList{"R1", "R2", "R3"} << QStringList{"R1", "R2", "R3"};
    QTest::newRow("fewer records") << QStringList{"R1"} << QStringList{"R1", "", ""};
    QTest::newRow("no records") << QStringList{} << QStringList{"", "", ""};
    QTest::newRow("more records") << QStringList{"R1", "R2", "R3", "R4", "R5"} << QStringList{"R1", "R2", "R3"};
}

void TestRoster::saveUsers() {
    QFETCH(QStringList, records);
    QFETCH(QStringList, store);

    // The old store has six lines, more than the new roster, so old records left at the end would
    // be noticed.
    m_fx->writeInstalled({"Old"}, {"OLD", "OLD", "OLD", "OLD", "OLD", "OLD"});
    const QStringList roster{"*Boss", "+Ann", "Bob"};

    QCOMPARE(Roster::saveUsers(m_fx->dir(), roster, records), QString());

    QCOMPARE(m_fx->read(kRoster), roster);
    QCOMPARE(m_fx->read(kStore), store);
    // Counts the line ends in the raw files, so the trailing empty lines of the store must really
    // be written: with no records it still has as many lines as the roster.
    QCOMPARE(m_fx->readBytes(kStore).count("\r\n"), m_fx->readBytes(kRoster).count("\r\n"));
}

void TestRoster::saveUsersPutsTheStoreBackWhenTheRosterFails() {
    m_fx->writeInstalled({"Ann", "Bob"}, {"RA", "RB"});
    const QByteArray store = m_fx->readBytes(kStore);
    // With a folder in place of the roster file the second of the two writes fails, after the
    // store has already been replaced. saveUsers() must then report an error and put the old store
    // back.
    QVERIFY(QFile::remove(m_fx->path(kRoster)));
    QVERIFY(QDir().mkpath(m_fx->path(kRoster)));

    // Deleting Ann would shift Bob's record onto line 1.
    QVERIFY(!Roster::saveUsers(m_fx->dir(), {"Bob"}, {"RB"}).isEmpty());
    QCOMPARE(m_fx->readBytes(kStore), store);
}

// A program stopped between the store and the roster leaves the new store
// beside the old roster; the journal it wrote first lets whoever reads the
// users next finish that save, so no record sits on another user's line.
void TestRoster::saveCutShortIsFinishedByTheNextRead_data() {
    // The journal holds a count, then that many roster lines, then as many store lines. Count 2
    // with two names and two records adds up and is applied. Count 3 would need six lines and has
    // four, so it is dropped and both files stay as they are.
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QStringList>("roster");  // both files after the read: roster, then store
    QTest::addColumn<QStringList>("store");

    // Ann was being deleted: Bob's record had moved up, his roster line not yet.
    QTest::newRow("finished from the journal")
        << QStringList{"2", "*Boss", "Bob", "RBOSS", "RB"} << QStringList{"*Boss", "Bob"} << QStringList{"RBOSS", "RB"};
    QTest::newRow("a journal that does not add up is dropped")
        << QStringList{"3", "*Boss", "Bob", "RBOSS", "RB"} << QStringList{"*Boss", "Ann", "Bob"}
        << QStringList{"RBOSS", "RB"};
}

void TestRoster::saveCutShortIsFinishedByTheNextRead() {
    QFETCH(QStringList, journal);
    QFETCH(QStringList, roster);
    QFETCH(QStringList, store);

    // The state after the interruption: the store has lost Ann's record while the roster still
    // lists her, so Bob's record stands on Ann's line.
    m_fx->writeInstalled({"*Boss", "Ann", "Bob"}, {"RBOSS", "RB"});
    m_fx->write(QStringLiteral("pn32.tmp"), journal);

    QStringList storeRead;
    // The store is read first here, so this call already has to deal with the journal; otherwise
    // it would return a store that does not match the roster read after it.
    QCOMPARE(Roster::loadStore(m_fx->dir(), storeRead), QString());
    QStringList rosterRead;
    QCOMPARE(Roster::load(m_fx->dir(), rosterRead), QString());
    QCOMPARE(rosterRead, roster);
    QCOMPARE(storeRead, store);
    // The files themselves must agree with what was returned, so the save is finished on disk and
    // not just in the lists read.
    QCOMPARE(m_fx->read(kRoster), roster);
    QCOMPARE(m_fx->read(kStore), store);
    // The journal must be gone in both rows, also where it was dropped, so that a later read does
    // not meet it again.
    QVERIFY(!m_fx->exists(QStringLiteral("pn32.tmp")));
}

// A store that is there but cannot be read is different from one that does not exist: falling back
// to the initial password would let it open accounts that have their own.
void TestRoster::folderInPlaceOfStore() {
    const QStringList roster{"*Boss", "Ann"};
    m_fx->writeInstalled(roster);
    QVERIFY(QFile::remove(m_fx->path(kStore)));
    QVERIFY(QDir().mkpath(m_fx->path(kStore)));
    const QString shown = QDir::toNativeSeparators(m_fx->dir().passwordStore());

    QString error;
    // The initial password, which would be accepted with an empty store, is refused here, and the
    // error names the path.
    QVERIFY(!Roster::verifyPassword(m_fx->dir(), m_install, 2, QStringLiteral("marigold"), &error));
    QVERIFY2(error.contains(shown), qPrintable(error));

    error = Roster::setPassword(m_fx->dir(), m_install, 2, QStringLiteral("Daisy"));
    QVERIFY2(error.contains(shown), qPrintable(error));

    // The store is written first, so a failure leaves the roster as it was.
    error = Roster::saveUsers(m_fx->dir(), {"*Boss", "Ann", "Bob"}, {});
    QVERIFY2(error.contains(shown), qPrintable(error));
    QCOMPARE(m_fx->read(kRoster), roster);
    // The folder is still there, so none of the three calls cleared it away to make room for a
    // file.
    QVERIFY(QFileInfo(m_fx->path(kStore)).isDir());
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestRoster)
#include "tst_roster.moc"
