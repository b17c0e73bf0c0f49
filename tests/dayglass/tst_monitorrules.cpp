/*
 * Checks what the monitor shows for one resource on one day, and which files that leaves behind.
 * The layout tests put timetable, recurring record and day file on disk first, because
 * MonitorRules::layOut gets just the folder, a name, a date and the list of names; they then
 * compare the finished lines character by character. The rest covers the clock labels, the
 * start-up read of resource list and calendar, and the day files layOut creates itself.
 */
#include <QFileInfo>
#include <QTest>

#include "DayLines.h"
#include "Fixture.h"
#include "MonitorRules.h"
#include "core/DataDir.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

namespace {

// A caption as the monitor pads it.
QString padded(const QString& caption) {
    // A caption longer than 30 characters would make the count negative, so it is clamped to zero.
    // "Period 1" has 8 characters and gets 22 dots.
    return caption + QString(std::max<qsizetype>(0, 30 - caption.size()), u'.');
}

// Shown in place of a holder, directly after the padded caption.
const QString kFree = QStringLiteral("........");

}  // namespace

class TestMonitorRules : public QObject {
    Q_OBJECT
private slots:
    void layOutADay_data();
    void layOutADay();
    void timeLabel_data();
    void timeLabel();
    void startReadsListAndCalendar_data();
    void startReadsListAndCalendar();
    void emptyDayFilesAreMadeOnlyWhereMissing();
    void aResourceWithoutTimeTypeIsNotShown();
};

void TestMonitorRules::layOutADay_data() {
    QTest::addColumn<QStringList>("timetable");
    QTest::addColumn<QStringList>("recurring");  // Monday's entries as "block=label"
    QTest::addColumn<QStringList>("dayFile");
    QTest::addColumn<QStringList>("expected");

    // The second line picks how blocks are made. Here the last two values, 1 and 3, give Period 1
    // to Period 3, and the day file's lines belong to them in order.
    const QStringList periods{"local", "Periods", "45", "1", "3"};
    // The holder is shown without the part from the slash on.
    QTest::newRow("periods, free and held")
        << periods << QStringList() << fileLines({"", "Teacher, Tom/Fractions", ""})
        << QStringList{padded("Period 1") + kFree, padded("Period 2") + "Teacher, Tom", padded("Period 3") + kFree};
    // 8:00 to 9:30 in steps of 30 minutes makes three blocks. The name loses its outer blanks, the
    // line starting with a question mark counts as free, and so does the third block, which has no
    // line at all.
    QTest::newRow("times, short day file") << QStringList{"local", "Times", "30", "8:00:00 AM", "9:30:00 AM"}
                                           << QStringList() << QStringList{"  Lee, Ann  ", "?Maps"}
                                           << QStringList{padded("8:00 - 8:30") + "Lee, Ann",
                                                          padded("8:30 - 9:00") + kFree, padded("9:00 - 9:30") + kFree};
    // A caption of 30 characters or more gets no dots, and still shows its holder.
    QTest::newRow("custom, long caption")
        << QStringList{"local", "Custom", "Homeroom", "15", "Extended Science Laboratory Block", "60"} << QStringList()
        << fileLines({"", "Kim"}) << QStringList{padded("Homeroom") + kFree, "Extended Science Laboratory BlockKim"};
    // Recurring blocks count from 0, so entry 1 lands on Period 2 and hides Lee, Ann there, while
    // Period 1 has no entry and keeps its holder.
    QTest::newRow("recurring over holder")
        << periods << QStringList{"1=Chess Club", "2=Band"} << fileLines({"Teacher, Tom", "Lee, Ann", ""})
        << QStringList{padded("Period 1") + "Teacher, Tom", padded("Period 2") + "Chess Club",
                       padded("Period 3") + "Band"};
    QTest::newRow("empty day file") << periods << QStringList() << QStringList()
                                    << QStringList{padded("Period 1") + kFree, padded("Period 2") + kFree,
                                                   padded("Period 3") + kFree};
}

void TestMonitorRules::layOutADay() {
    QFETCH(QStringList, timetable);
    QFETCH(QStringList, recurring);
    QFETCH(QStringList, dayFile);
    QFETCH(QStringList, expected);

    auto fx = dayFixture();
    fx->write(QStringLiteral("labs/lab names.res"), {kLab});
    fx->write(labFile(kLab, "labdata.res"), timetable);
    fx->write(dayPath(kLab, kMonday), dayFile);
    if (!recurring.isEmpty()) {
        RecurringRecord record;
        record.setKind(QStringLiteral("week"));
        record.setCycleLength(5);
        // Day index 0 is Monday. The label is all text after the first equals sign, so it may
        // contain another one.
        for (const QString& r : recurring)
            record.setEntry(0, r.section(u'=', 0, 0).toInt(), r.section(u'=', 1));
        QCOMPARE(RecurringRecord::save(fx->dir(), kLab, record), QString());
    }

    const MonitorRules::ShownDay day = MonitorRules::layOut(fx->dir(), kLab, kMonday, {kLab});
    QCOMPARE(day.kind, MonitorRules::ShownDay::Kind::Shown);
    QCOMPARE(day.lines, expected);
}

void TestMonitorRules::timeLabel_data() {
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    // From 13:00 on, 12 is subtracted and the hour gets no leading zero: 14:05 reads 2:05. Earlier
    // hours keep two digits, so the hour after midnight is 00. Block captions differ and read
    // 8:00, not 08:00.
    QTest::newRow("afternoon") << QTime(14, 5) << "2:05";
    QTest::newRow("morning") << QTime(9, 30) << "09:30";
    QTest::newRow("noon hour") << QTime(12, 15) << "12:15";
    QTest::newRow("one o'clock") << QTime(13, 0) << "1:00";
    QTest::newRow("last minute") << QTime(23, 59) << "11:59";
    QTest::newRow("after midnight") << QTime(0, 10) << "00:10";
}

void TestMonitorRules::timeLabel() {
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    QCOMPARE(MonitorRules::timeLabel(time), expected);
}

void TestMonitorRules::startReadsListAndCalendar_data() {
    QTest::addColumn<bool>("writeList");
    QTest::addColumn<QStringList>("calendar");  // empty: no calendar file
    QTest::addColumn<bool>("readable");

    // Dates are month first. The first two lines give the first and last day, the five dashed
    // lines yield no inactive days, and after them a blank or unreadable entry is skipped without
    // failing the read.
    const QStringList good{"9/1/2024",   "6/30/2025",  "----------", "----------", "----------",
                           "----------", "----------", "3/4/2025",   "  ",         "not a date"};
    QTest::newRow("both readable") << true << good << true;
    QTest::newRow("no resource list") << false << good << false;
    QTest::newRow("no calendar") << true << QStringList() << false;
    QTest::newRow("first line not a date") << true << QStringList{"----------", "6/30/2025"} << false;
    QTest::newRow("second line not a date") << true << QStringList{"9/1/2024", "June 30"} << false;
    QTest::newRow("second line missing") << true << QStringList{"9/1/2024"} << false;
}

void TestMonitorRules::startReadsListAndCalendar() {
    QFETCH(bool, writeList);
    QFETCH(QStringList, calendar);
    QFETCH(bool, readable);

    Fixture fx;
    if (writeList)
        fx.write(QStringLiteral("labs/lab names.res"), {" Lab A ", "", "*Lab B", "   ", "+Cart"});
    if (!calendar.isEmpty())
        fx.write(QStringLiteral("resource/cal.res"), calendar);

    MonitorRules::Start start;
    QCOMPARE(MonitorRules::readStart(fx.dir(), start), readable);
    if (!readable)
        return;
    // Names come back trimmed and in list order, without blank lines and without the leading star
    // or plus.
    QCOMPARE(start.resources, (QStringList{"Lab A", "Lab B", "Cart"}));
    QCOMPARE(start.firstDay, QDate(2024, 9, 1));
    QCOMPARE(start.lastDay, QDate(2025, 6, 30));
    QCOMPARE(start.inactive, QList<QDate>{QDate(2025, 3, 4)});
}

// A resource without a day file for the date makes the step run for every
// resource: what is missing is created empty, what exists is left as it is,
// and a resource whose folder is gone gets no folder.
void TestMonitorRules::emptyDayFilesAreMadeOnlyWhereMissing() {
    auto fx = dayFixture();
    fx->write(QStringLiteral("labs/lab names.res"), {"Lab A", "Lab B", "Gone"});
    const QStringList periods{"local", "Periods", "45", "1", "2"};
    fx->write(labFile("Lab A", "labdata.res"), periods);
    fx->write(labFile("Lab B", "labdata.res"), periods);
    fx->write(dayPath("Lab B", kMonday), fileLines({"Teacher, Tom", ""}));
    const QString kept = fx->path(dayPath("Lab B", kMonday));
    // An old time stamp makes a rewrite visible even if it puts back the same bytes.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray keptBytes = fx->readBytes(dayPath("Lab B", kMonday));
    const QStringList names{"Lab A", "Lab B", "Gone"};

    // Lab A's missing day file sets off the step; Lab B and Gone are reached through names.
    MonitorRules::ShownDay day = MonitorRules::layOut(fx->dir(), "Lab A", kMonday, names);
    QCOMPARE(day.kind, MonitorRules::ShownDay::Kind::Shown);
    QCOMPARE(day.lines, (QStringList{padded("Period 1") + kFree, padded("Period 2") + kFree}));
    QVERIFY(fx->exists(dayPath("Lab A", kMonday)));
    QCOMPARE(QFileInfo(fx->path(dayPath("Lab A", kMonday))).size(), 0);
    QCOMPARE(fx->readBytes(dayPath("Lab B", kMonday)), keptBytes);
    QCOMPARE(QFileInfo(kept).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    QVERIFY(!fx->exists(QStringLiteral("labs/Gone")));

    // The resource whose folder is gone shows nothing and writes nothing.
    const QStringList before = fx->snapshot();
    // This test wrote no day file for the next day for Lab A or Lab B either, so the equal
    // snapshots also show that nothing is created for the others.
    day = MonitorRules::layOut(fx->dir(), "Gone", kMonday.addDays(1), names);
    QCOMPARE(day.kind, MonitorRules::ShownDay::Kind::NoFolder);
    QVERIFY(day.lines.isEmpty());
    QCOMPARE(fx->snapshot(), before);
}

void TestMonitorRules::aResourceWithoutTimeTypeIsNotShown() {
    auto fx = dayFixture();
    // Dashes stand where the time type belongs, so the result is NotSetUp, which is distinct from
    // NoFolder.
    fx->write(labFile(kLab, "labdata.res"), {"local", "----------", "----------"});
    const MonitorRules::ShownDay day = MonitorRules::layOut(fx->dir(), kLab, kMonday, {kLab});
    QCOMPARE(day.kind, MonitorRules::ShownDay::Kind::NotSetUp);
}

QTEST_GUILESS_MAIN(TestMonitorRules)
#include "tst_monitorrules.moc"
