/*
 * Tests the text form of one day's reservations: reading lines into blocks and writing them back,
 * turning a file name into a date and back, and creating the files a day still lacks. The first
 * two are table-driven: a _data method fills rows, and the test of the same name fetches one row's
 * columns and compares them. Qt Test runs init before each test and each row, so files written by
 * one are not carried into the next through the fixture.
 */
#include <QDir>
#include <QTest>

#include <memory>

#include "DayLines.h"
#include "Fixture.h"
#include "days/DayFile.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

class TestDayFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void parseAndCompose_data();
    void parseAndCompose();
    void fileNameAndDate_data();
    void fileNameAndDate();

    void createMissingOnlyWhereMissing();

private:
    // Owned here and replaced by init, which destroys the previous fixture.
    std::unique_ptr<Fixture> m_fx;
};

void TestDayFile::init() {
    m_fx = dayFixture();
    // An empty file name gives the resource's folder itself, which must exist before a day file
    // can be put in it.
    QVERIFY(QDir().mkpath(m_fx->path(labFile(kLab, QString()))));
}

// Each row: the file's lines, what reading them gives, and what writing that back gives.
void TestDayFile::parseAndCompose_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QStringList>("activities");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("holder then activity")
        << QStringList{"Jane Smith", "?Biology lab", "--AVAILABLE--", "?"} << QStringList{"Jane Smith", ""}
        << QStringList{"Biology lab", ""} << QStringList{"Jane Smith", "?Biology lab", "--AVAILABLE--", "?"};
    // Ann has no activity line, so Bob's line starts a second block and Ann's activity stays
    // empty. Writing gives each block two lines, so these four lines become six.
    QTest::newRow("holder followed by holder loses no line")
        << QStringList{"Ann", "Bob", "?Science", "Cy"} << QStringList{"Ann", "Bob", "Cy"}
        << QStringList{"", "Science", ""} << QStringList{"Ann", "?", "Bob", "?Science", "Cy", "?"};
    // Seven lines make four blocks: the last, blank line is a holder without an activity line.
    QTest::newRow("available and blank holders are free")
        << QStringList{"--AVAILABLE--", "?", "   ", "?", "  --AVAILABLE--  ", "?Gym", ""} << QStringList{"", "", "", ""}
        << QStringList{"", "", "Gym", ""}
        << QStringList{"--AVAILABLE--", "?", "--AVAILABLE--", "?", "--AVAILABLE--", "?Gym", "--AVAILABLE--", "?"};
    QTest::newRow("holders and written activities trimmed")
        << QStringList{"  Ann Lee  ", "?  Lab work  "} << QStringList{"Ann Lee"} << QStringList{"Lab work"}
        << QStringList{"Ann Lee", "?Lab work"};
    QTest::newRow("activity before any holder ignored")
        << QStringList{"?stray", "?another", "Ann", "?Art"} << QStringList{"Ann"} << QStringList{"Art"}
        << QStringList{"Ann", "?Art"};
    QTest::newRow("a question mark inside the activity")
        << QStringList{"Ann", "?Why? Because."} << QStringList{"Ann"} << QStringList{"Why? Because."}
        << QStringList{"Ann", "?Why? Because."};
    // The leading space keeps the line from being taken for an activity. It is trimmed from the
    // holder but must be there again when written, or the block would be lost on the next read.
    QTest::newRow("holder beginning with a question mark")
        << QStringList{"Ann", "?Art", "\u00a0?Quiz team", "?Math", "Bob", "?"}
        << QStringList{"Ann", "?Quiz team", "Bob"} << QStringList{"Art", "Math", ""}
        << QStringList{"Ann", "?Art", " ?Quiz team", "?Math", "Bob", "?"};
    QTest::newRow("empty file") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
}

void TestDayFile::parseAndCompose() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, activities);
    QFETCH(QStringList, written);

    const QList<DayEntry> entries = DayFile::parse(lines);
    QStringList gotHolders, gotActivities;
    for (const DayEntry& e : entries) {
        gotHolders << e.holder;
        // Trimmed here, so a row does not fix whether parse keeps the spaces around an activity;
        // the written column covers their removal.
        gotActivities << e.activity.trimmed();
        QCOMPARE(e.isFree(), e.holder.isEmpty());
    }
    QCOMPARE(gotHolders, holders);
    QCOMPARE(gotActivities, activities);
    QCOMPARE(DayFile::compose(entries), written);
    // What is written reads back as the same blocks, none moved to another time.
    QCOMPARE(DayFile::parse(written), entries);
}

void TestDayFile::fileNameAndDate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");  // invalid: the name is no day file

    QTest::newRow("7 March 2025") << "25-03-07.sch" << QDate(2025, 3, 7);
    QTest::newRow("last day of a year") << "24-12-31.sch" << QDate(2024, 12, 31);
    QTest::newRow("leap day") << "24-02-29.sch" << QDate(2024, 2, 29);
    // Month and day need two digits, so each date has a single file name.
    QTest::newRow("no leading zeros") << "25-3-7.sch" << QDate();
    QTest::newRow("four-digit year") << "2025-03-07.sch" << QDate();
    QTest::newRow("other extension") << "25-03-07.txt" << QDate();
    QTest::newRow("lock file") << "25-03-07.sch.lock" << QDate();
    QTest::newRow("prefixed") << "x25-03-07.sch" << QDate();
    // This and the next row have the right shape but name no date in the calendar.
    QTest::newRow("month 13") << "25-13-01.sch" << QDate();
    QTest::newRow("30 February") << "25-02-30.sch" << QDate();
    QTest::newRow("resource list") << "lab names.res" << QDate();
}

void TestDayFile::fileNameAndDate() {
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QCOMPARE(DayFile::dateOf(name), date);
    // An invalid date has no file name to compare, so only valid rows go both ways.
    if (date.isValid())
        QCOMPARE(DayFile::fileName(date), name);
}

void TestDayFile::createMissingOnlyWhereMissing() {
    const QStringList held = fileLines({"Ann/Art"});
    m_fx->write(dayPath(kLab, kMonday), held);
    QVERIFY(QDir().mkpath(m_fx->path(labFile("Cart", QString()))));

    // The resources differ in what they have: a day file, only a folder, no folder, and a name
    // that is no resource. None of them counts as an error.
    const QStringList errors = DayFile::createMissing(m_fx->dir(), {kLab, "Cart", "Gone", ".."}, kMonday);

    QCOMPARE(errors, QStringList());
    QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), held);
    QVERIFY(m_fx->exists(dayPath("Cart", kMonday)));
    // The new file has no bytes, which reads as a day with no blocks, as in the "empty file" row.
    QCOMPARE(m_fx->readBytes(dayPath("Cart", kMonday)), QByteArray());
    QVERIFY(!m_fx->exists(labFile("Gone", QString())));
    QVERIFY(!m_fx->exists(QStringLiteral("labs/") + DayFile::fileName(kMonday)));  // ".." names no folder
    // Only today's files: no other date appears.
    QCOMPARE(QDir(m_fx->path(labFile("Cart", QString()))).entryList(QDir::Files), QStringList{"25-03-03.sch"});
}

QTEST_GUILESS_MAIN(TestDayFile)
#include "tst_dayfile.moc"
