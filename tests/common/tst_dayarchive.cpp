/*
 * Checks that day files named by date are archived, restored or deleted around a cut-off date, and
 * which ones are left behind with a reason. The table tests write a live and an archived folder
 * from short strings with build(), run DayArchive::runOne() once, then read both folders back with
 * state() in the same notation. Other tests look at the messages for a single resource, at a
 * folder whose lock is held, and at the closing text. Each test that touches files has a Fixture
 * of its own.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "Fixture.h"
#include "core/DataDir.h"
#include "days/DayArchive.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"

using namespace kelvo;
using namespace kelvo::test;
using Action = DayArchive::Action;

// Lets the enum travel through the columns of the test table. The macro specialises a Qt template,
// so it has to stand at global scope and ahead of the first column of this type.
Q_DECLARE_METATYPE(DayArchive::Action)

namespace {

const QString kLab = QStringLiteral("Lab One");
const QDate kMarch15(2007, 3, 15);
// A fixed today keeps the two-digit years in file names in the same century whenever the tests
// run: seen from 2007, 07-03-14 is 14 March 2007.
const QDate kToday2007(2007, 3, 20);

// A folder in a compact form: "name" is an empty day file, "name:Ann" one whose
// first block is held by Ann, "name/" a folder of that name.
void build(const Fixture& f, const QString& folder, const QStringList& files) {
    // Made even when the list is empty, so a restore into a folder without day files still finds
    // the resource.
    QDir().mkpath(f.path(folder));
    for (const QString& entry : files) {
        if (entry.endsWith(u'/')) {
            QDir().mkpath(f.path(folder + u'/' + entry.chopped(1)));
            continue;
        }
        // Without a colon the file gets no lines at all. With one, "07-01-02.sch:Ann" is cut at
        // index 12 into the name and the holder, and the file gets the two lines of one block, Ann
        // and ?.
        const qsizetype colon = entry.indexOf(u':');
        const QString name = colon < 0 ? entry : entry.left(colon);
        f.write(folder + u'/' + name, colon < 0 ? QStringList() : QStringList{entry.mid(colon + 1), "?"});
    }
}

// The folder read back in the same form, sorted.
QStringList state(const Fixture& f, const QString& folder) {
    QStringList out;
    const QDir d(f.path(folder));
    // A folder that does not exist lists as empty, so an archive that was never made and one with
    // nothing in it look alike here. The order is by name, and expected lists have to be written
    // in that order.
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        // Lock files are the lock's business, looked at on their own.
        if (fi.fileName() == QStringLiteral("archived") || fi.fileName().endsWith(QStringLiteral(".lock")))
            continue;
        if (fi.isDir()) {
            out << fi.fileName() + u'/';
            continue;
        }
        const QStringList lines = f.read(folder + u'/' + fi.fileName());
        out << (lines.isEmpty() ? fi.fileName() : fi.fileName() + u':' + lines.first());
    }
    return out;
}

QStringList skippedFiles(const DayArchive::Outcome& out) {
    QStringList names;
    for (const auto& s : out.skipped)
        names << s.file;
    return names;
}

}  // namespace

class TestDayArchive : public QObject {
    Q_OBJECT
private slots:
    void dateOfName_data();
    void dateOfName();
    void actions_data();
    void actions();
    void perResourceMessages();
    void lockedDayFileIsLeft();
    void completeMessageNamesFirstFive();
};

// A two-digit year is read in whichever century brings it nearest to the year of today, and a name
// that is not a date plus the extension gives a null date.
void TestDayArchive::dateOfName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("expected");
    const QDate y2026(2026, 12, 16);
    QTest::newRow("plain") << "07-03-14.sch" << y2026 << QDate(2007, 3, 14);
    QTest::newRow("next years are not a century old") << "30-01-05.sch" << y2026 << QDate(2030, 1, 5);
    QTest::newRow("far ahead reads as last century") << "99-12-31.sch" << y2026 << QDate(1999, 12, 31);
    // The years are compared, not the exact days: 1976 and 2076 are both 50 away from 2026, and
    // the past wins, though 1 January 2076 is closer to 16 December 2026 than 1 January 1976 is.
    QTest::newRow("tie goes to the past") << "76-01-01.sch" << y2026 << QDate(1976, 1, 1);
    QTest::newRow("just under half a century ahead") << "75-01-01.sch" << y2026 << QDate(2075, 1, 1);
    QTest::newRow("late in a century") << "05-01-01.sch" << QDate(2090, 6, 1) << QDate(2105, 1, 1);
    QTest::newRow("one-digit month and day") << "07-3-4.sch" << y2026 << QDate(2007, 3, 4);
    QTest::newRow("upper-case extension") << "07-03-14.SCH" << y2026 << QDate(2007, 3, 14);
    QTest::newRow("no such day") << "07-02-30.sch" << y2026 << QDate();
    QTest::newRow("a word") << "x.sch" << y2026 << QDate();
    QTest::newRow("only the extension") << ".sch" << y2026 << QDate();
    QTest::newRow("one-digit year") << "7-03-14.sch" << y2026 << QDate();
    QTest::newRow("four-digit year") << "2007-03-14.sch" << y2026 << QDate();
    QTest::newRow("lock file") << "07-03-14.sch.lock" << y2026 << QDate();
    QTest::newRow("notes") << "notes.txt" << y2026 << QDate();
}

void TestDayArchive::dateOfName() {
    QFETCH(QString, name);
    QFETCH(QDate, today);
    QFETCH(QDate, expected);
    QCOMPARE(DayArchive::dateOfName(name, today), expected);
}

// Each row gives both folders before and after the run in the notation of build(), with the after
// lists sorted by name as state() returns them.
void TestDayArchive::actions_data() {
    QTest::addColumn<Action>("action");
    QTest::addColumn<QDate>("cutOff");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("live");
    QTest::addColumn<QStringList>("archived");
    QTest::addColumn<QStringList>("liveAfter");
    QTest::addColumn<QStringList>("archivedAfter");
    QTest::addColumn<QStringList>("skipped");

    const QStringList marchLive{"07-01-02.sch:Ann", "07-03-14.sch", "07-03-15.sch", "07-03-16.sch"};
    QTest::newRow("archive before the cut-off, not on it")
        << Action::Archive << kMarch15 << kToday2007 << marchLive << QStringList()
        << QStringList{"07-03-15.sch", "07-03-16.sch"} << QStringList{"07-01-02.sch:Ann", "07-03-14.sch"}
        << QStringList();
    // Both comparisons are strict, so a file dated on the cut-off itself is moved by neither
    // archive nor restore: 07-03-15 stays in the archive here as it stayed live above.
    QTest::newRow("restore after the cut-off, not on it")
        << Action::Restore << kMarch15 << kToday2007 << QStringList()
        << QStringList{"07-03-14.sch", "07-03-15.sch", "07-03-16.sch:Ann", "07-04-01.sch"}
        << QStringList{"07-03-16.sch:Ann", "07-04-01.sch"} << QStringList{"07-03-14.sch", "07-03-15.sch"}
        << QStringList();
    QTest::newRow("delete before the cut-off, archived untouched")
        << Action::Delete << kMarch15 << kToday2007 << marchLive << QStringList{"07-02-01.sch:Bob"}
        << QStringList{"07-03-15.sch", "07-03-16.sch"} << QStringList{"07-02-01.sch:Bob"} << QStringList();
    // Seen from 2026, 30 is 2030 and lies after the cut-off, while 99 is 1999 and goes. Reading
    // both as 19xx would archive reservations still to come.
    QTest::newRow("next year's file is not archived")
        << Action::Archive << QDate(2026, 12, 16) << QDate(2026, 12, 16)
        << QStringList{"30-01-05.sch:Ann", "99-12-31.sch"} << QStringList() << QStringList{"30-01-05.sch:Ann"}
        << QStringList{"99-12-31.sch"} << QStringList();
    QTest::newRow("next year's file is not deleted")
        << Action::Delete << QDate(2026, 12, 16) << QDate(2026, 12, 16) << QStringList{"30-01-05.sch:Ann"}
        << QStringList() << QStringList{"30-01-05.sch:Ann"} << QStringList() << QStringList();
    // Files without the .sch extension are passed over in silence, but a .sch file whose name
    // gives no date is reported as skipped.
    QTest::newRow("notes ignored, a word skipped")
        << Action::Archive << kMarch15 << kToday2007 << QStringList{"notes.txt:x", "x.sch:y", "07-03-01.sch"}
        << QStringList() << QStringList{"notes.txt:x", "x.sch:y"} << QStringList{"07-03-01.sch"}
        << QStringList{"x.sch"};
    QTest::newRow("delete skips a word too")
        << Action::Delete << kMarch15 << kToday2007 << QStringList{"notes.txt:x", "x.sch:y", "07-03-01.sch"}
        << QStringList() << QStringList{"notes.txt:x", "x.sch:y"} << QStringList() << QStringList{"x.sch"};
    QTest::newRow("archive never overwrites an archived copy")
        << Action::Archive << kMarch15 << kToday2007 << QStringList{"07-03-01.sch:Bob", "07-03-02.sch"}
        << QStringList{"07-03-01.sch:Ann"} << QStringList{"07-03-01.sch:Bob"}
        << QStringList{"07-03-01.sch:Ann", "07-03-02.sch"} << QStringList{"07-03-01.sch"};
    // A folder already has the target name in the archive, which blocks the move of 07-03-01; the
    // run has to carry on with 07-03-02.
    QTest::newRow("a file that cannot be moved stays, the rest goes on")
        << Action::Archive << kMarch15 << kToday2007 << QStringList{"07-03-01.sch:Bob", "07-03-02.sch:Cy"}
        << QStringList{"07-03-01.sch/"} << QStringList{"07-03-01.sch:Bob"}
        << QStringList{"07-03-01.sch/", "07-03-02.sch:Cy"} << QStringList{"07-03-01.sch"};
    QTest::newRow("restore replaces an empty live file")
        << Action::Restore << kMarch15 << kToday2007 << QStringList{"07-03-20.sch"} << QStringList{"07-03-20.sch:Ann"}
        << QStringList{"07-03-20.sch:Ann"} << QStringList() << QStringList();
    // A file that has lines may still hold nothing: --AVAILABLE-- in the holder's line counts as
    // free, so Ann's archived copy may take its place.
    QTest::newRow("restore replaces a live file of free blocks")
        << Action::Restore << kMarch15 << kToday2007 << QStringList{"07-03-20.sch:--AVAILABLE--"}
        << QStringList{"07-03-20.sch:Ann"} << QStringList{"07-03-20.sch:Ann"} << QStringList() << QStringList();
    QTest::newRow("restore keeps a live file that holds a reservation")
        << Action::Restore << kMarch15 << kToday2007 << QStringList{"07-03-20.sch:Bob", "07-03-21.sch"}
        << QStringList{"07-03-20.sch:Ann", "07-03-22.sch:Cy"}
        << QStringList{"07-03-20.sch:Bob", "07-03-21.sch", "07-03-22.sch:Cy"} << QStringList{"07-03-20.sch:Ann"}
        << QStringList{"07-03-20.sch"};
}

void TestDayArchive::actions() {
    QFETCH(Action, action);
    QFETCH(QDate, cutOff);
    QFETCH(QDate, today);
    QFETCH(QStringList, live);
    QFETCH(QStringList, archived);
    QFETCH(QStringList, liveAfter);
    QFETCH(QStringList, archivedAfter);
    QFETCH(QStringList, skipped);

    Fixture f;
    const QString folder = QStringLiteral("labs/") + kLab;
    build(f, folder, live);
    // With nothing to put in it the archive folder is not made, so the archive rows also check
    // that runOne() makes it when it is missing.
    if (!archived.isEmpty())
        build(f, folder + QStringLiteral("/archived"), archived);

    DayArchive::Outcome out;
    const QString message = DayArchive::runOne(f.dir(), kLab, action, cutOff, today, out);
    // Skipped files do not make the run fail: the message stays empty and they are found in out.
    QCOMPARE(message, QString());
    QCOMPARE(state(f, folder), liveAfter);
    QCOMPARE(state(f, folder + QStringLiteral("/archived")), archivedAfter);
    QCOMPARE(skippedFiles(out), skipped);
    // No lock file is left behind.
    QCOMPARE(QDir(f.path(folder)).entryList({QStringLiteral("*.lock")}, QDir::Files), QStringList());
}

void TestDayArchive::perResourceMessages() {
    Fixture f;
    build(f, QStringLiteral("labs/Lab One"), {"07-03-01.sch"});
    build(f, QStringLiteral("labs/Cart/archived"), {"notes.txt"});
    DayArchive::Outcome out;
    const auto run = [&](const QString& name, Action a) {
        return DayArchive::runOne(f.dir(), name, a, kMarch15, kToday2007, out);
    };

    // Never archived, or an archive with no day file in it.
    QCOMPARE(run(kLab, Action::Restore), QStringLiteral("Archived files not found for Lab One."));
    QCOMPARE(run(QStringLiteral("Cart"), Action::Restore), QStringLiteral("Archived files not found for Cart."));

    // A resource whose folder is gone: said, and no folder is made for it.
    const QStringList before = f.snapshot();
    for (Action a : {Action::Archive, Action::Delete, Action::Restore}) {
        const QString text = run(QStringLiteral("Gone"), a);
        QVERIFY2(text.contains(QStringLiteral("Gone")) && text.contains(QStringLiteral("not found")), qPrintable(text));
    }
    // This name would lead from labs to the folder above it, so a delete has to end in a message.
    QVERIFY(!run(QStringLiteral(".."), Action::Delete).isEmpty());
    // "archived" taken by a file: nothing can be archived, and nothing moves.
    f.write(QStringLiteral("labs/Lab One/archived"), {"x"});
    QVERIFY(!run(kLab, Action::Archive).isEmpty());
    // The one additional entry is the file named archived written just above; the runs themselves
    // add and remove nothing.
    QCOMPARE(f.snapshot().size(), before.size() + 1);
    QVERIFY(f.exists(QStringLiteral("labs/Lab One/07-03-01.sch")));
    QCOMPARE(out.done, 0);
    QCOMPARE(out.skipped.size(), 0);
}

void TestDayArchive::lockedDayFileIsLeft() {
    Fixture f;
    build(f, QStringLiteral("labs/Lab One"), {"07-03-01.sch:Ann", "07-03-02.sch", "07-03-20.sch"});
    build(f, QStringLiteral("labs/Cart"), {"07-03-01.sch"});
    // Another workstation is saving a day of Lab One right now, and goes on saving.
    DayFileLock saving(f.path(QStringLiteral("labs/Lab One/07-03-01.sch")));
    QVERIFY(saving.acquire(0));

    for (Action a : {Action::Archive, Action::Delete}) {
        DayArchive::Outcome out;
        QElapsedTimer t;
        t.start();
        QCOMPARE(DayArchive::runOne(f.dir(), kLab, a, kMarch15, kToday2007, out, 50), QString());
        // One wait for the folder, not one per file.
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        // Only 07-03-01 was named when the lock was taken, yet 07-03-02 is left as well: the lock
        // covers the folder. 07-03-20 is past the cut-off, so it was no candidate and is not
        // reported.
        QCOMPARE(skippedFiles(out), (QStringList{"07-03-01.sch", "07-03-02.sch"}));
        QCOMPARE(out.skipped.first().reason,
                 QStringLiteral("it could not be locked; another workstation may be saving it"));
        QCOMPARE(state(f, QStringLiteral("labs/Lab One")),
                 (QStringList{"07-03-01.sch:Ann", "07-03-02.sch", "07-03-20.sch"}));
        // Another resource's folder has a lock of its own.
        if (a == Action::Archive) {
            QCOMPARE(DayArchive::runOne(f.dir(), QStringLiteral("Cart"), a, kMarch15, kToday2007, out, 50), QString());
            // Checked in the Archive pass only: this run moves Cart's single day file away, so the
            // Delete pass would count 0.
            QCOMPARE(out.done, 1);
        }
    }
    // Once the save is done, the files move.
    saving.release();
    DayArchive::Outcome out;
    QCOMPARE(DayArchive::runOne(f.dir(), kLab, Action::Archive, kMarch15, kToday2007, out, 50), QString());
    QCOMPARE(out.done, 2);
    QCOMPARE(state(f, QStringLiteral("labs/Lab One/archived")), (QStringList{"07-03-01.sch:Ann", "07-03-02.sch"}));
}

void TestDayArchive::completeMessageNamesFirstFive() {
    DayArchive::Outcome out;
    QCOMPARE(DayArchive::completeMessage(out), QStringLiteral("Action complete"));

    out.skipped.append({kLab, QStringLiteral("x.sch"), QStringLiteral("its name is not a date")});
    QCOMPARE(
        DayArchive::completeMessage(out),
        QStringLiteral("Action complete\n\n1 file was left where it was:\nLab One, x.sch: its name is not a date"));

    for (int i = 1; i <= 6; ++i)
        out.skipped.append({QStringLiteral("Cart"), QStringLiteral("07-03-0%1.sch").arg(i), QStringLiteral("why")});
    const QStringList lines = DayArchive::completeMessage(out).split(u'\n');
    // The headline and a blank line, the count, five names, and the line for the rest. Seven files
    // are skipped by now, the one from above and six for Cart, so 7 - 5 = 2 are left unnamed.
    QCOMPARE(lines.size(), 2 + 1 + 5 + 1);
    QCOMPARE(lines[2], QStringLiteral("7 files were left where they were:"));
    QCOMPARE(lines[7], QStringLiteral("Cart, 07-03-04.sch: why"));
    QCOMPARE(lines.last(), QStringLiteral("and 2 more."));
}

QTEST_GUILESS_MAIN(TestDayArchive)
#include "tst_dayarchive.moc"
