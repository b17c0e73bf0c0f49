/*
 * Checks how one resource's day is put together for display: its timetable gives the blocks and
 * labels, the day file gives holders and activities, and a recurring schedule overrides the file
 * on the days it applies to. Each row writes those inputs into a new fixture, calls
 * kelvo::loadDay() and compares the blocks field by field. A second table covers the text line
 * that joins a label and a holder.
 */
#include <QDir>
#include <QTest>

#include <memory>

#include "DayLines.h"
#include "Fixture.h"
#include "days/DayAssembly.h"
#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

namespace {

QString dots(int n) {
    return QString(n, u'.');
}

}  // namespace

class TestDayAssembly : public QObject {
    Q_OBJECT

private slots:
    void init();

    void displayLine_data();
    void displayLine();
    void loadDay_data();
    void loadDay();

private:
    // Replaced by init() before every data row, so the files of one row never reach the next.
    std::unique_ptr<Fixture> m_fx;
};

void TestDayAssembly::init() {
    m_fx = dayFixture();
    QVERIFY(QDir().mkpath(m_fx->path(labFile(kLab, QString()))));
}

// The line is filled with dots up to the width, and the holder ends flush with its right edge.
// When the label alone is longer than the width, the line is as long as the label and the holder
// covers its end.
void TestDayAssembly::displayLine_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("line");

    const QString label50 = QStringLiteral("Advisory and homeroom with the whole seventh grade");
    // The cuts at 47 and 37 expected below only hold for a label of exactly 50 characters, so a
    // changed text fails here.
    QCOMPARE(label50.size(), 50);
    const QString long50 = QStringLiteral("Department of Science, Technology and Engineering!");
    QCOMPARE(long50.size(), 50);

    // The label has 11 characters and the holder 10, so 45 - 11 - 10 = 24 dots.
    QTest::newRow("held by a 10-character name") << "8:30 - 9:00"
                                                 << "Jane Smith" << 45 << "8:30 - 9:00" + dots(24) + "Jane Smith";
    QTest::newRow("free") << "8:30 - 9:00"
                          << "" << 45 << "8:30 - 9:00" + dots(21) + "--AVAILABLE--";
    // 50 - 3 = 47: the label is not cut to 45, only its last three characters give way to Ann.
    QTest::newRow("50-character label") << label50 << "Ann" << 45 << label50.left(47) + "Ann";
    QTest::newRow("50-character label, free") << label50 << "" << 45 << label50.left(37) + "--AVAILABLE--";
    // Nothing of the label is left, and the holder is not cut, so the line is 50 characters long
    // despite the width of 45.
    QTest::newRow("holder longer than the line") << "Period 1" << long50 << 45 << long50;
    QTest::newRow("monitor width") << "Period 1"
                                   << "" << 30 << "Period 1" + dots(9) + "--AVAILABLE--";
}

void TestDayAssembly::displayLine() {
    QFETCH(QString, label);
    QFETCH(QString, holder);
    QFETCH(int, width);
    QFETCH(QString, line);
    // Qualified because the test slot of the same name hides the function inside this class.
    QCOMPARE(kelvo::displayLine(label, holder, width), line);
}

// One resource with the given timetable, recurring schedule and day file; the
// assembled day's blocks are compared field by field.
void TestDayAssembly::loadDay_data() {
    QTest::addColumn<QStringList>("timetable");
    QTest::addColumn<QString>("recurring");  // "", "week" or "rotating"; the entry is on day type 0, block 1
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("dayFile");
    QTest::addColumn<bool>("setUp");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QStringList>("activities");
    QTest::addColumn<QList<int>>("recurringBlocks");

    const QStringList periods1to6{"local", "Periods", "50", "1", "6"};
    const QStringList periods1to3{"local", "Periods", "50", "1", "3"};
    const QStringList sixLabels{"Period 1", "Period 2", "Period 3", "Period 4", "Period 5", "Period 6"};
    const QStringList threeLabels{"Period 1", "Period 2", "Period 3"};
    const QStringList six(6, QString());
    // Has to be the same day that the loadDay() slot sets as the first rotation day.
    const QDate rotationStart(2025, 3, 10);

    QTest::newRow("empty day file, periods 1 to 6")
        << periods1to6 << "" << kMonday << true << QStringList{} << true << sixLabels << six << six << QList<int>{};
    // The timetable decides the number of blocks: of the five in the file, Cy and Dee do not
    // appear.
    QTest::newRow("more blocks than the timetable")
        << periods1to3 << "" << kMonday << true << fileLines({"Ann/Art", "", "Bob", "Cy/Gym", "Dee"}) << true
        << threeLabels << QStringList{"Ann", "", "Bob"} << QStringList{"Art", "", ""} << QList<int>{};
    QTest::newRow("fewer blocks than the timetable")
        << periods1to3 << "" << kMonday << true << fileLines({"Ann"}) << true << threeLabels
        << QStringList{"Ann", "", ""} << QStringList{"", "", ""} << QList<int>{};
    // The recurring entry takes the whole block: Bob and his activity Chemistry both go, and the
    // activity reads empty.
    QTest::newRow("recurring entry wins over the file")
        << periods1to3 << "week" << kMonday << true << fileLines({"Ann/Art", "Bob/Chemistry", "Cy"}) << true
        << threeLabels << QStringList{"Ann", "Math 7", "Cy"} << QStringList{"Art", "", ""} << QList<int>{1};
    QTest::newRow("weekly entry only on its weekday")
        << periods1to3 << "week" << kMonday.addDays(1) << true << fileLines({"", "Bob"}) << true << threeLabels
        << QStringList{"", "Bob", ""} << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("rotating, before the first rotation day")
        << periods1to3 << "rotating" << rotationStart.addDays(-7) << true << fileLines({"", "Bob"}) << true
        << threeLabels << QStringList{"", "Bob", ""} << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("rotating, on the first rotation day")
        << periods1to3 << "rotating" << rotationStart << true << fileLines({"", "Bob"}) << true << threeLabels
        << QStringList{"", "Math 7", ""} << QStringList{"", "", ""} << QList<int>{1};
    // A resource without a timetable type is not set up. It gives no blocks at all, even though
    // the file holds Ann, and this is not an error.
    QTest::newRow("type line not set") << QStringList{"local", "----------", "50", "1", "6"} << "" << kMonday << true
                                       << fileLines({"Ann"}) << false << QStringList{} << QStringList{} << QStringList{}
                                       << QList<int>{};
    QTest::newRow("missing day file reads as free")
        << periods1to3 << "" << kMonday << false << QStringList{} << true << threeLabels << QStringList{"", "", ""}
        << QStringList{"", "", ""} << QList<int>{};
    // From 8:30 to 10:00 is 90 minutes, which gives three blocks of 30. The labels drop the
    // seconds and the AM.
    QTest::newRow("times") << QStringList{"global", "Times", "30", "8:30:00 AM", "10:00:00 AM"} << "" << kMonday << true
                           << fileLines({"", "", "Ann"}) << true
                           << QStringList{"8:30 - 9:00", "9:00 - 9:30", "9:30 - 10:00"} << QStringList{"", "", "Ann"}
                           << QStringList{"", "", ""} << QList<int>{};
    const QString label50 = QStringLiteral("Advisory and homeroom with the whole seventh grade");
    QTest::newRow("custom block with a 50-character label")
        << QStringList{"local", "Custom", label50, "45", "Lunch", "30"} << "" << kMonday << true
        << fileLines({"Ann/Club"}) << true << QStringList{label50, "Lunch"} << QStringList{"Ann", ""}
        << QStringList{"Club", ""} << QList<int>{};
}

void TestDayAssembly::loadDay() {
    QFETCH(QStringList, timetable);
    QFETCH(QString, recurring);
    QFETCH(QDate, date);
    QFETCH(bool, fileExists);
    QFETCH(QStringList, dayFile);
    QFETCH(bool, setUp);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, activities);
    QFETCH(QList<int>, recurringBlocks);

    m_fx->write(labFile(kLab, QStringLiteral("labdata.res")), timetable);
    if (!recurring.isEmpty()) {
        RecurringRecord r;
        r.setKind(recurring);
        if (recurring == u"week") {
            r.setCycleLength(7);
        } else {
            r.setCycleLength(2);
            r.setFirstRotationDay(QDate(2025, 3, 10));
        }
        // Day type 0 and block 1, the second block, as blocks count from 0. The entry is given
        // with two leading spaces, while the rows expect Math 7 as the holder without them.
        r.setEntry(0, 1, QStringLiteral("  Math 7"));
        QCOMPARE(RecurringRecord::save(m_fx->dir(), kLab, r), QString());
    }
    if (fileExists)
        m_fx->write(dayPath(kLab, date), dayFile);

    const LoadedDay day = kelvo::loadDay(m_fx->dir(), kLab, date);
    QCOMPARE(day.error, QString());
    QCOMPARE(day.setUp, setUp);
    QCOMPARE(day.dayFileMissing, setUp && !fileExists);
    QCOMPARE(m_fx->exists(dayPath(kLab, date)), fileExists);  // showing a day creates nothing

    QStringList gotLabels, gotHolders, gotActivities;
    QList<int> gotRecurring;
    for (int i = 0; i < day.blocks.size(); ++i) {
        const DayBlock& b = day.blocks[i];
        gotLabels << b.label;
        gotHolders << b.holder;
        // Padding around an activity is not compared, while a holder has to match exactly.
        gotActivities << b.activity.trimmed();
        if (b.recurring())
            gotRecurring << i;
        QCOMPARE(b.ticked(), !b.holder.isEmpty());
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotHolders, holders);
    QCOMPARE(gotActivities, activities);
    QCOMPARE(gotRecurring, recurringBlocks);
    // What the file held stays with each block, so a save can tell what the screen changed.
    const QList<DayEntry> parsed = DayFile::parse(dayFile);
    // A block past the end of the file compares with an empty text. In the row where the recurring
    // entry wins, block 1 shows Math 7 but still has to carry Bob and Chemistry here.
    for (int i = 0; i < day.blocks.size(); ++i)
        QCOMPARE(specOf(day.blocks[i].fromFile), i < parsed.size() ? specOf(parsed[i]) : QString());
}

QTEST_GUILESS_MAIN(TestDayAssembly)
#include "tst_dayassembly.moc"
