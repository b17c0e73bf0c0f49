/*
 * Tests user administration on two files whose lines belong together by position: the roster and
 * the password store. The install helper writes both and loads them into a Users value, which each
 * operation receives together with the data directory. The tests then compare three things: the
 * returned Outcome, the value in memory and the files on disk. The fixture and the settings are
 * built anew for each data row, so no row sees what another one wrote.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "Fixture.h"
#include "core/DataDir.h"
#include "users/InstallationSettings.h"
#include "users/PasswordRecord.h"
#include "users/UserSetup.h"

using namespace kelvo;

namespace {

const QString kRoster = QStringLiteral("resource/users.res");
const QString kStore = QStringLiteral("pn32.dll");

// Takes the third part of a record split at the dollar signs, so "a$b$c$d" gives "c". With fewer
// parts, value() returns an empty string instead of failing.
QString saltOf(const QString& record) {
    return record.split(u'$').value(2);
}

}  // namespace

class TestUserSetup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nameRefusal_data();
    void nameRefusal();
    void blankLinesLeaveWithTheirRecords();
    void flagToggles_data();
    void flagToggles();
    void addGivesTheGlobalOrTheInitialRecord_data();
    void addGivesTheGlobalOrTheInitialRecord();
    void setPasswordLeavesTheCurrentPassword_data();
    void setPasswordLeavesTheCurrentPassword();
    void renameAndRemoveNameTheHolders();
    void globalPasswordIsOneRecordForAll();
    void failedWriteChangesNothing();

private:
    // Writes the files and loads them as the screen does.
    UserSetup::Users install(const QStringList& roster, const QStringList& store = {});

    // Null while the _data slots run, because QTestLib fills a table before it calls init for the
    // first row. Table rows therefore can't use the fixture.
    std::unique_ptr<test::Fixture> m_fx;
    InstallationSettings m_install;
};

// QTestLib calls this before each row on the same test object, so the settings have to be assigned
// anew or an earlier row's state would stay. An empty string from load means success.
void TestUserSetup::init() {
    m_fx = std::make_unique<test::Fixture>();
    m_install = InstallationSettings();
    m_install.setRecordIterations(test::kTestIterations);
    QCOMPARE(m_install.load(m_fx->dir().installationSettings()), QString());
}

void TestUserSetup::cleanup() {
    m_fx.reset();
}

UserSetup::Users TestUserSetup::install(const QStringList& roster, const QStringList& store) {
    m_fx->writeInstalled(roster, store);
    UserSetup::Users users;
    const QString error = UserSetup::load(m_fx->dir(), users);
    // QCOMPARE and QVERIFY leave the function with a plain return, which doesn't compile in one
    // that returns a value. A failed load therefore aborts the whole run with its message.
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    return users;
}

void TestUserSetup::nameRefusal_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");

    const QString taken = UserSetup::kNameTaken;
    const QString holder = UserSetup::kNotAHolder;
    // Names are compared without outer blanks, without a leading flag and without regard to case.
    // An empty refusal means the name may be used.
    QTest::newRow("other case") << "ANN" << taken;
    QTest::newRow("blanks around") << "  ann  " << taken;
    QTest::newRow("flag added") << "*ann" << taken;
    // The roster holds "*Boss"; the asterisk is a flag and not part of the name, so "boss" still
    // collides.
    QTest::newRow("flag dropped") << "boss" << taken;
    QTest::newRow("other flag") << "+Boss" << taken;
    QTest::newRow("must-change user") << "mary ann " << taken;
    QTest::newRow("new name") << "Anne" << QString();
    QTest::newRow("new name with a flag") << "*Anne" << QString();
    // Only outer blanks are trimmed. Two blanks inside make a different name from "Mary Ann".
    QTest::newRow("inner blanks differ") << "Mary  Ann" << QString();
    QTest::newRow("blank") << "  " << holder;
    // Without its flag nothing is left of this entry, so it counts as an empty name.
    QTest::newRow("flag only") << "*" << holder;
    QTest::newRow("question mark") << " ?Quiz" << holder;
    QTest::newRow("free marker") << "--AVAILABLE--" << holder;
}

void TestUserSetup::nameRefusal() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    // The roster has one line of each form: manager, plain and must-change. The records stay empty
    // because the check looks at names only.
    const UserSetup::Users users{{"*Boss", "Ann", "+Mary Ann"}, {}};
    QCOMPARE(UserSetup::nameRefusal(users, typed), refusal);
}

void TestUserSetup::blankLinesLeaveWithTheirRecords() {
    // Lines two, four and five are empty, blank or a flag alone, so R2, R4 and R5 have to go with
    // them. Cy stands on line six of a roster whose store has only five lines and gets an empty
    // record.
    UserSetup::Users users = install({"Ann", "", "Bob", " ", "*", "Cy"}, {"RA", "R2", "RB", "R4", "R5"});
    QCOMPARE(users.lines, (QStringList{"Ann", "Bob", "Cy"}));
    QCOMPARE(users.records, (QStringList{"RA", "RB", ""}));

    // Any change writes the files without the blank lines, and each remaining
    // user keeps the record of the same line.
    const UserSetup::Outcome out = UserSetup::toggleManager(m_fx->dir(), users, 1);
    QCOMPARE(out.error, QString());
    QVERIFY(out.changed);
    QCOMPARE(m_fx->read(kRoster), (QStringList{"Ann", "*Bob", "Cy"}));
    QCOMPARE(m_fx->read(kStore), (QStringList{"RA", "RB", ""}));
}

void TestUserSetup::flagToggles_data() {
    QTest::addColumn<bool>("manager");  // otherwise: must change the password
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("error");

    QTest::newRow("give manager rights") << true << "Ann"
                                         << "*Ann" << QString();
    QTest::newRow("take manager rights") << true << "*Ann"
                                         << "Ann" << QString();
    // A user who must change the password can't become a manager at the same time: the line stays
    // and an error says why.
    QTest::newRow("manager while must change") << true << "+Ann"
                                               << "+Ann" << UserSetup::kMustChangeFirst;
    QTest::newRow("demand a change") << false << "Ann"
                                     << "+Ann" << QString();
    // The written line is built from the trimmed name, so the blanks vanish and the flag stands
    // first.
    QTest::newRow("demand a change, blanks trimmed") << false << " Ann "
                                                     << "+Ann" << QString();
    QTest::newRow("lift the demand") << false << "+Ann"
                                     << "Ann" << QString();
    // Unlike the refused manager toggle above, this one leaves the line alone without giving an
    // error.
    QTest::newRow("never for a manager") << false << "*Ann"
                                         << "*Ann" << QString();
}

void TestUserSetup::flagToggles() {
    QFETCH(bool, manager);
    QFETCH(QString, line);
    QFETCH(QString, after);
    QFETCH(QString, error);
    // Zed stands first so that the toggle has to hit index 1 and leave a neighbour and his record
    // untouched.
    UserSetup::Users users = install({"Zed", line}, {"RZ", "RA"});
    const QByteArray roster = m_fx->readBytes(kRoster);

    const UserSetup::Outcome out =
        manager ? UserSetup::toggleManager(m_fx->dir(), users, 1) : UserSetup::toggleMustChange(m_fx->dir(), users, 1);
    QCOMPARE(out.error, error);
    // The expected result follows from the row: a line that ends up different must be reported as
    // changed, as with " Ann " becoming "+Ann".
    QCOMPARE(out.changed, after != line);
    QCOMPARE(users.lines, (QStringList{"Zed", after}));
    // Without a change the raw bytes are compared, which would also show a rewrite that kept the
    // lines but altered their form.
    if (out.changed)
        QCOMPARE(m_fx->read(kRoster), users.lines);
    else
        QCOMPARE(m_fx->readBytes(kRoster), roster);
    QCOMPARE(m_fx->read(kStore), (QStringList{"RZ", "RA"}));
}

void TestUserSetup::addGivesTheGlobalOrTheInitialRecord_data() {
    QTest::addColumn<QString>("global");  // the password behind the global record, empty for none
    QTest::addColumn<QString>("signsIn");
    // With no global password the new user's record stays empty, and an empty record stands for
    // the initial password.
    QTest::newRow("no global password") << QString() << "Marigold";
    // The record is made from "tulip" and checked with "TULIP", so passwords ignore case.
    QTest::newRow("global password") << "tulip"
                                     << "TULIP";
}

void TestUserSetup::addGivesTheGlobalOrTheInitialRecord() {
    QFETCH(QString, global);
    QFETCH(QString, signsIn);
    UserSetup::Users users = install({"Ann"}, {"RA"});
    const QString globalRecord = global.isEmpty() ? QString() : m_install.makeRecord(global);

    UserSetup::Outcome out = UserSetup::add(m_fx->dir(), users, QStringLiteral("Carver, Dana"), globalRecord);
    QCOMPARE(out.error, QString());
    // New users go to the end: after Ann at 0 the new one gets index 1.
    QCOMPARE(out.index, 1);
    QCOMPARE(m_fx->read(kRoster), (QStringList{"Ann", "Carver, Dana"}));
    QCOMPARE(m_fx->read(kStore), (QStringList{"RA", globalRecord}));
    // The stored line is empty in the first row, yet recordOf must return a record that can be
    // verified. It needs the settings for that.
    QVERIFY(PasswordRecord::verify(UserSetup::recordOf(users, 1, m_install), signsIn));

    // A blank answer and a taken name change nothing.
    const QByteArray roster = m_fx->readBytes(kRoster);
    // A blank answer counts as giving up and brings no error, while a taken name does.
    out = UserSetup::add(m_fx->dir(), users, QStringLiteral("   "), globalRecord);
    QCOMPARE(out.error, QString());
    QVERIFY(!out.changed);
    out = UserSetup::add(m_fx->dir(), users, QStringLiteral("ann"), globalRecord);
    QCOMPARE(out.error, UserSetup::kNameTaken);
    QCOMPARE(m_fx->readBytes(kRoster), roster);
    QCOMPARE(users.lines.size(), 2);
}

void TestUserSetup::setPasswordLeavesTheCurrentPassword_data() {
    QTest::addColumn<QString>("own");  // the user's own password, empty for the initial one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("changed");
    // The comparison is with the password in force, ignoring case, so retyping the initial one
    // writes nothing.
    QTest::newRow("initial, typed again") << QString() << "MARIGOLD" << false;
    QTest::newRow("initial, empty") << QString() << "" << false;
    QTest::newRow("initial, blanks") << QString() << "  " << false;
    QTest::newRow("initial, new") << QString() << "Daisy" << true;
    QTest::newRow("own, typed again") << "tulip"
                                      << "Tulip" << false;
    // Going back to the initial password is a real change for a user who has one of their own.
    QTest::newRow("own, the initial one") << "tulip"
                                          << "marigold" << true;
}

void TestUserSetup::setPasswordLeavesTheCurrentPassword() {
    QFETCH(QString, own);
    QFETCH(QString, typed);
    QFETCH(bool, changed);
    // The store is shorter than the roster: Ann's line is missing, not empty.
    UserSetup::Users users =
        own.isEmpty() ? install({"Zed", "Ann"}, {"RZ"}) : install({"Zed", "Ann"}, {"RZ", m_install.makeRecord(own)});
    const QByteArray store = m_fx->readBytes(kStore);

    const UserSetup::Outcome out = UserSetup::setPassword(m_fx->dir(), users, 1, typed, m_install);
    QCOMPARE(out.error, QString());
    QCOMPARE(out.changed, changed);
    if (!changed) {
        // Equal bytes also show that the missing store line wasn't filled in when nothing changed.
        QCOMPARE(m_fx->readBytes(kStore), store);
        return;
    }
    const QStringList written = m_fx->read(kStore);
    // Setting the password extends the store from one line to two, so Ann's record lands on her
    // own line and Zed keeps his.
    QCOMPARE(written.size(), 2);
    QCOMPARE(written[0], QStringLiteral("RZ"));
    QVERIFY(PasswordRecord::verify(written[1], typed));
    QCOMPARE(users.records, written);
}

void TestUserSetup::renameAndRemoveNameTheHolders() {
    UserSetup::Users users = install({"*Boss", "Ann", "Bob"}, {"R1", "R2", "R3"});

    UserSetup::Outcome out = UserSetup::rename(m_fx->dir(), users, 0, QStringLiteral("*Chief"));
    QCOMPARE(out.error, QString());
    // The Outcome gives both names without the flag, the form in which a holder is named, while
    // the roster keeps "*Chief".
    QCOMPARE(out.oldName, QStringLiteral("Boss"));
    QCOMPARE(out.newName, QStringLiteral("Chief"));
    QCOMPARE(m_fx->read(kRoster), (QStringList{"*Chief", "Ann", "Bob"}));
    QCOMPARE(m_fx->read(kStore), (QStringList{"R1", "R2", "R3"}));

    // Renaming to the user's own name is refused like any taken name.
    out = UserSetup::rename(m_fx->dir(), users, 1, QStringLiteral("ANN"));
    QCOMPARE(out.error, UserSetup::kNameTaken);
    QVERIFY(!out.changed);

    // Removing index 1 must take the second line out of both files. If only the roster lost its
    // line, Bob would end up with Ann's record R2 instead of R3.
    out = UserSetup::remove(m_fx->dir(), users, 1);
    QCOMPARE(out.error, QString());
    QCOMPARE(out.oldName, QStringLiteral("Ann"));
    QCOMPARE(out.newName, QString());
    QCOMPARE(m_fx->read(kRoster), (QStringList{"*Chief", "Bob"}));
    QCOMPARE(m_fx->read(kStore), (QStringList{"R1", "R3"}));
}

void TestUserSetup::globalPasswordIsOneRecordForAll() {
    const QString own = m_install.makeRecord(QStringLiteral("own"));
    // The blank line goes along with its record, which leaves three users. Bob's line lies beyond
    // the end of the store, so he starts without a record.
    UserSetup::Users users = install({"*Boss", "Ann", "", "+Bob"}, {own, own, own});

    UserSetup::Outcome out = UserSetup::applyGlobalPassword(m_fx->dir(), users, QStringLiteral("Tulip9"), m_install);
    QCOMPARE(out.error, QString());
    QVERIFY(out.changed);
    const QStringList store = m_fx->read(kStore);
    QCOMPARE(store.size(), 3);
    // The lines are identical to the last character, salt included: the record is made once and
    // copied to each user, flagged or not.
    QCOMPARE(store, QStringList(3, store.first()));
    QVERIFY(PasswordRecord::verify(store.first(), QStringLiteral("TULIP9")));
    QVERIFY(!PasswordRecord::verify(store.first(), QStringLiteral("own")));

    // A user who then sets a password of their own gets a salt of their own.
    out = UserSetup::setPassword(m_fx->dir(), users, 1, QStringLiteral("daisy"), m_install);
    QVERIFY(out.changed);
    const QStringList after = m_fx->read(kStore);
    // Only Ann's line may differ now; the other two still carry the shared record.
    QCOMPARE(after[0], store[0]);
    QCOMPARE(after[2], store[2]);
    QVERIFY(PasswordRecord::verify(after[1], QStringLiteral("daisy")));
    QVERIFY(saltOf(after[1]) != saltOf(store[1]));
}

void TestUserSetup::failedWriteChangesNothing() {
    UserSetup::Users users = install({"Ann", "Bob"}, {"RA", "RB"});
    const UserSetup::Users before = users;
    const QByteArray store = m_fx->readBytes(kStore);
    // A folder with the roster's name takes the file's place, so writing the roster has to fail.
    QVERIFY(QFile::remove(m_fx->path(kRoster)));
    QVERIFY(QDir().mkpath(m_fx->path(kRoster)));

    const UserSetup::Outcome out = UserSetup::remove(m_fx->dir(), users, 0);
    QVERIFY(out.error.contains(QDir::toNativeSeparators(m_fx->dir().rosterFile())));
    QVERIFY(!out.changed);
    // Memory and store must both stay as they were. Had the store been shortened before the roster
    // failed, Bob's record would stand on Ann's line.
    QCOMPARE(users.lines, before.lines);
    QCOMPARE(users.records, before.records);
    QCOMPARE(m_fx->readBytes(kStore), store);
}

// These tests use no widgets, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestUserSetup)
#include "tst_usersetup.moc"
