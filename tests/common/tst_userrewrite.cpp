/*
 * Tests renaming and deleting a user in stored day files, on two levels. The data-driven tests
 * call the line functions and the name check directly on values in memory. The two file tests fill
 * a Fixture with day files, keep their earlier bytes, run a whole rewrite over the folder and then
 * hand compareLabs those bytes with the lines of the files that should differ. The counts and
 * failure texts in the Result are checked against the same files.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "Fixture.h"
#include "UserDayFiles.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"
#include "users/UserRewrite.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::userdays;

class TestUserRewrite : public QObject {
    Q_OBJECT
private slots:
    void lineChanges_data();
    void lineChanges();
    void namesThatCanBeHolders_data();
    void namesThatCanBeHolders();
    void rewriteChangesOnlyFilesThatHoldTheName();
    void lockedOrUnreadableFilesAreSkippedAndCounted();
};

void TestUserRewrite::lineChanges_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("newName");  // null: delete
    QTest::addColumn<QStringList>("expected");

    // Holder and activity lines alternate here, and an activity line starts with a question mark.
    // Only the first entry equals "Ann" exactly; "Mary Ann", " Ann" and "ann" differ by a prefix,
    // a blank or case and have to survive.
    const QStringList mixed{"Ann", "?Science", "Mary Ann", "?", " Ann", "?", "ann", "?", "--AVAILABLE--", "?", "", "?"};
    QTest::newRow("rename only exact lines")
        << mixed << "Anne"
        << QStringList{"Anne", "?Science", "Mary Ann", "?", " Ann", "?", "ann", "?", "--AVAILABLE--", "?", "", "?"};
    // Deleting empties the holder line and cuts its activity to a bare "?", so "Ann", "?Science"
    // becomes "", "?". The number of lines stays the same, which keeps the later blocks in place.
    QTest::newRow("delete only exact lines")
        << mixed << QString()
        << QStringList{"", "?", "Mary Ann", "?", " Ann", "?", "ann", "?", "--AVAILABLE--", "?", "", "?"};
    QTest::newRow("activity naming the user stays")
        << QStringList{"Bob", "?Ann"} << QString() << QStringList{"Bob", "?Ann"};
    // A holder with no activity line: the next line starts the next block.
    QTest::newRow("delete keeps the next holder")
        << QStringList{"Ann", "Bob", "?Math", "Ann"} << QString() << QStringList{"", "Bob", "?Math", ""};
}

void TestUserRewrite::lineChanges() {
    QFETCH(QStringList, lines);
    QFETCH(QString, newName);
    QFETCH(QStringList, expected);
    // The line functions edit the list in place and return whether they changed it. Null selects
    // deletion, so a row meant to delete needs QString() and not "".
    const bool changed = newName.isNull() ? UserRewrite::deleteLines(lines, QStringLiteral("Ann"))
                                          : UserRewrite::renameLines(lines, QStringLiteral("Ann"), newName);
    QCOMPARE(lines, expected);
    // The row's tag doubles as the expectation: that row alone leaves its list as it was, so it
    // must report false and the others true.
    QCOMPARE(changed, QTest::currentDataTag() != QByteArray("activity naming the user stays"));
}

void TestUserRewrite::namesThatCanBeHolders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("plain") << "Ann" << true;
    QTest::newRow("comma and accent") << QStringLiteral("Müller, Zoë") << true;
    QTest::newRow("question mark inside") << "Ann?" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("question mark first") << "?Quiz" << false;
    // Outer blanks don't hide the question mark: such a name would read as an activity line, not
    // as a holder.
    QTest::newRow("question mark after blanks") << "  ?Quiz" << false;
    QTest::newRow("free marker") << " --AVAILABLE-- " << false;
    // The accented name above passes and this one fails, so the limit is a code page and not plain
    // ASCII.
    QTest::newRow("outside the code page") << QStringLiteral("Łukasz") << false;
}

void TestUserRewrite::namesThatCanBeHolders() {
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QCOMPARE(UserRewrite::canBeHolder(name), ok);
}

void TestUserRewrite::rewriteChangesOnlyFilesThatHoldTheName() {
    Fixture f;
    writeDayFiles(f);
    const QMap<QString, QByteArray> before = labFiles(f);
    for (const QString& rel : before.keys())
        setOld(f, rel);

    // Each callback gives the folder counted from 0, the file's position counted from 1 and the
    // number of files in that folder. Two folders of two files give {0, 1, 2} up to {1, 2, 2}, and
    // the file without the name is reported too.
    QList<QList<int>> calls;
    const UserRewrite::Result r = UserRewrite::renameUser(f.dir(), QStringLiteral("Ann"), QStringLiteral("Anne"),
                                                          [&](int folder, int position, int count) {
                                                              calls.append({folder, position, count});
                                                          });

    QCOMPARE(r.failures, QStringList());
    QCOMPARE(r.folders, 2);
    QCOMPARE(r.examined, 4);
    QCOMPARE(r.changed, 3);
    QCOMPARE(calls, (QList<QList<int>>{{0, 1, 2}, {0, 2, 2}, {1, 1, 2}, {1, 2, 2}}));
    compareLabs(f, before,
                {{kOne3, {"Anne", "?Science", "Mary Ann", "?Art", "--AVAILABLE--", "?", "Boss", "?Staff"}},
                 {kOne4, {"Anne", "Boss", "?Math", "Anne"}},
                 {kTwo3, {"Boss", "?", "Anne", "?Ann"}}});
    QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(f.path(kOne3))));

    // A name that can stand on no holder line changes nothing.
    const QMap<QString, QByteArray> renamed = labFiles(f);
    for (const QString& rel : renamed.keys())
        setOld(f, rel);
    // "?Anne" would turn a holder into an activity, and "--AVAILABLE--" is the free marker. The
    // marker does stand in one of the files, so the zero shows that it was refused and not merely
    // absent.
    QCOMPARE(UserRewrite::renameUser(f.dir(), QStringLiteral("Anne"), QStringLiteral("?Anne")).changed, 0);
    QCOMPARE(UserRewrite::deleteUser(f.dir(), QStringLiteral("--AVAILABLE--")).changed, 0);
    compareLabs(f, renamed, {});
}

void TestUserRewrite::lockedOrUnreadableFilesAreSkippedAndCounted() {
    Fixture f;
    writeDayFiles(f);
    // A folder standing where a day file should be.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Lab One/25-03-06.sch"))));
    const QMap<QString, QByteArray> before = labFiles(f);
    for (const QString& rel : before.keys())
        setOld(f, rel);

    UserRewrite::Result r;
    {
        // Another workstation saving that day for longer than the rewrite waits.
        DayFileLock held(f.path(kTwo3));
        // The lock lives until the inner block ends, so it covers the whole rewrite. The rewrite
        // is given 200 as its wait, which keeps the test short.
        QVERIFY(held.acquire(1000));
        r = UserRewrite::deleteUser(f.dir(), QStringLiteral("Ann"), {}, 200);
    }
    QCOMPARE(r.changed, 2);
    // One failure is the folder, the other the locked file, and neither stops the files in between
    // from being rewritten.
    QCOMPARE(r.failures.size(), 2);
    QVERIFY2(r.failures[0].contains(QDir::toNativeSeparators(f.path(QStringLiteral("labs/Lab One/25-03-06.sch")))),
             qPrintable(r.failures[0]));
    QVERIFY2(r.failures[1].contains(QDir::toNativeSeparators(f.path(kTwo3))), qPrintable(r.failures[1]));
    // The locked file isn't listed as changed, so it must still hold Ann.
    compareLabs(f, before,
                {{kOne3, {"", "?", "Mary Ann", "?Art", "--AVAILABLE--", "?", "Boss", "?Staff"}},
                 {kOne4, {"", "Boss", "?Math", ""}}});
    QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(f.path(kOne3))));
}

QTEST_GUILESS_MAIN(TestUserRewrite)
#include "tst_userrewrite.moc"
