/*
 * Writes timetables, day files and, for one row, a recurring record into a temporary data folder,
 * scans it for one user's reservations and groups these into events. Each table row describes the
 * files in short strings, which the test turns into real files before the scan. Both results are
 * rendered as text by the two shown() functions and compared with the row. The scan then runs
 * again to compare the answer given with a filled day index. init() builds new folders for each
 * row, so neither files nor index entries carry over.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "DayLines.h"
#include "Fixture.h"
#include "core/DataDir.h"
#include "days/ReservationScan.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

// The user's reservations across resources, as the scan finds them in the
// day files and as they group into calendar events.
class TestReservationScan : public QObject {
    Q_OBJECT

private slots:
    void init();

    void scanAndGroup_data();
    void scanAndGroup();

private:
    // Members are destroyed in reverse order, so the DataDir goes first, before the folder of its
    // index file and the fixture it reads from.
    std::unique_ptr<Fixture> m_fx;
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<DataDir> m_dir;
};

namespace {

// The upper end of the scan, itself included.
const QDate kLast(2025, 6, 30);

// Times 8:00 to 10:00 in half hours: blocks 0..3.
const QStringList kTimes{"local", "Times", "30", "8:00:00 AM", "10:00:00 AM"};
// Block n is labelled "Period n+1", so block 1 shows as "Period 2", and has no start or end.
const QStringList kPeriods{"local", "Periods", "45", "1", "6"};
// A timetable of this kind still lets reservations be found, but their labels are empty and their
// times unset.
const QStringList kNotSetUp{"local", "----------", "----------", "----------", "----------"};

// Minutes since midnight as h:mm, with the minutes padded to two digits: 570 gives "9:30" and 480
// gives "8:00". An unset time gives "?".
QString clock(const std::optional<int>& m) {
    return m ? QStringLiteral("%1:%2").arg(*m / 60).arg(*m % 60, 2, 10, QLatin1Char('0')) : QStringLiteral("?");
}

// Each arg() call fills the lowest markers left: date and resource, then the block, then the last
// four. An empty activity leaves a blank at the end of the line, which the expected rows must
// carry too.
QStringList shown(const QList<Reservation>& rs) {
    QStringList out;
    for (const Reservation& r : rs)
        out << QStringLiteral("%1 %2 #%3 [%4] %5-%6 %7")
                   .arg(r.date.toString(Qt::ISODate), r.resource)
                   .arg(r.block)
                   .arg(r.label, clock(r.start), clock(r.end), r.activity);
    return out;
}

// The labels are joined with a bar, so two empty labels read "(|)" and a single one "()".
QStringList shown(const QList<ReservationEvent>& es) {
    QStringList out;
    for (const ReservationEvent& e : es)
        out << QStringLiteral("%1 %2 %3-%4 \"%5\" (%6)")
                   .arg(e.date.toString(Qt::ISODate), e.resource, clock(e.start), clock(e.end), e.summary(),
                        e.labels.join(u'|'));
    return out;
}

}  // namespace

// Runs before each row. The fixture must exist before the DataDir that takes its folder. The index
// file sits in a new folder outside the data, so the first scan of a row finds no index.
void TestReservationScan::init() {
    m_fx = dayFixture();
    m_cache = std::make_unique<QTemporaryDir>();
    m_dir = std::make_unique<DataDir>(m_fx->dir());
    m_dir->setDayIndexFile(m_cache->filePath(QStringLiteral("day.idx")));
}

// Each row: the files of two resources (Lab One and Cart), and what Ann holds.
// A file is "lab|date offset from today|blocks"; a timetable "lab|times".
void TestReservationScan::scanAndGroup_data() {
    QTest::addColumn<QStringList>("timetables");    // lab=kind
    QTest::addColumn<QStringList>("days");          // lab|offset|block,block,...
    QTest::addColumn<bool>("recurringFirstBlock");  // Lab One's first block held every weekday
    QTest::addColumn<QStringList>("reservations");
    QTest::addColumn<QStringList>("events");

    // The 8:00 and 8:30 blocks become 8:00-9:00. Block 2 is free, so block 3 starts an event of
    // its own although the activity is the same.
    QTest::newRow("consecutive blocks join; a gap splits")
        << QStringList{"Lab One=times"} << QStringList{"Lab One|0|Ann/Art,Ann/Art,,Ann/Art"} << false
        << QStringList{"2025-03-03 Lab One #0 [8:00 - 8:30] 8:00-8:30 Art",
                       "2025-03-03 Lab One #1 [8:30 - 9:00] 8:30-9:00 Art",
                       "2025-03-03 Lab One #3 [9:30 - 10:00] 9:30-10:00 Art"}
        << QStringList{"2025-03-03 Lab One 8:00-9:00 \"Art\" (8:00 - 8:30|8:30 - 9:00)",
                       "2025-03-03 Lab One 9:30-10:00 \"Art\" (9:30 - 10:00)"};
    // Algebra comes up twice but is named once in the summary. Reservations are ordered by time
    // across resources, so Lab One's block 2 stands between Cart's blocks 2 and 3; grouping must
    // still join Cart's two.
    QTest::newRow("activity changes within one event; none gives the resource")
        << QStringList{"Lab One=times", "Cart=times"}
        << QStringList{"Lab One|1|Ann/Algebra,Ann/Geometry,Ann/Algebra", "Cart|1|,,Ann,Ann"} << false
        << QStringList{"2025-03-04 Lab One #0 [8:00 - 8:30] 8:00-8:30 Algebra",
                       "2025-03-04 Lab One #1 [8:30 - 9:00] 8:30-9:00 Geometry",
                       "2025-03-04 Cart #2 [9:00 - 9:30] 9:00-9:30 ",
                       "2025-03-04 Lab One #2 [9:00 - 9:30] 9:00-9:30 Algebra",
                       "2025-03-04 Cart #3 [9:30 - 10:00] 9:30-10:00 "}
        << QStringList{"2025-03-04 Lab One 8:00-9:30 \"Algebra, Geometry\" (8:00 - 8:30|8:30 - 9:00|9:00 - 9:30)",
                       "2025-03-04 Cart 9:00-10:00 \"Cart\" (9:00 - 9:30|9:30 - 10:00)"};
    QTest::newRow("someone else's block between splits")
        << QStringList{"Lab One=times"} << QStringList{"Lab One|0|Ann,Lee,Ann"} << false
        << QStringList{"2025-03-03 Lab One #0 [8:00 - 8:30] 8:00-8:30 ",
                       "2025-03-03 Lab One #2 [9:00 - 9:30] 9:00-9:30 "}
        << QStringList{"2025-03-03 Lab One 8:00-8:30 \"Lab One\" (8:00 - 8:30)",
                       "2025-03-03 Lab One 9:00-9:30 \"Lab One\" (9:00 - 9:30)"};
    // Cart ends at 9:30, just when Lab One begins, and the two stay apart because the resource
    // differs.
    QTest::newRow("other resources and other days are other events")
        << QStringList{"Lab One=times", "Cart=times"}
        << QStringList{"Lab One|0|,,,Ann", "Lab One|1|Ann", "Cart|0|,,Ann"} << false
        << QStringList{"2025-03-03 Cart #2 [9:00 - 9:30] 9:00-9:30 ",
                       "2025-03-03 Lab One #3 [9:30 - 10:00] 9:30-10:00 ",
                       "2025-03-04 Lab One #0 [8:00 - 8:30] 8:00-8:30 "}
        << QStringList{"2025-03-03 Cart 9:00-9:30 \"Cart\" (9:00 - 9:30)",
                       "2025-03-03 Lab One 9:30-10:00 \"Lab One\" (9:30 - 10:00)",
                       "2025-03-04 Lab One 8:00-8:30 \"Lab One\" (8:00 - 8:30)"};
    // Without clock times the block numbers decide: 1 and 2 are neighbours and join, while 4
    // stands alone because 3 is free.
    QTest::newRow("periods have no clock time; neighbours join")
        << QStringList{"Lab One=periods"} << QStringList{"Lab One|2|,Ann/Choir,Ann/Choir,,Ann"} << false
        << QStringList{"2025-03-05 Lab One #1 [Period 2] ?-? Choir", "2025-03-05 Lab One #2 [Period 3] ?-? Choir",
                       "2025-03-05 Lab One #4 [Period 5] ?-? "}
        << QStringList{"2025-03-05 Lab One ?-? \"Choir\" (Period 2|Period 3)",
                       "2025-03-05 Lab One ?-? \"Lab One\" (Period 5)"};
    QTest::newRow("timetable not set up: the time is unknown")
        << QStringList{"Lab One=unset"} << QStringList{"Lab One|0|Lee,Ann,Ann"} << false
        << QStringList{"2025-03-03 Lab One #1 [] ?-? ", "2025-03-03 Lab One #2 [] ?-? "}
        << QStringList{"2025-03-03 Lab One ?-? \"Lab One\" (|)"};
    QTest::newRow("no timetable file at all")
        << QStringList{} << QStringList{"Lab One|0|Ann"} << false << QStringList{"2025-03-03 Lab One #0 [] ?-? "}
        << QStringList{"2025-03-03 Lab One ?-? \"Lab One\" ()"};
    // The recurring entry takes block 0 on this Monday although the day file has Ann there, so
    // just her block 1 is left.
    QTest::newRow("a recurring entry wins over the day file")
        << QStringList{"Lab One=times"} << QStringList{"Lab One|0|Ann,Ann"} << true
        << QStringList{"2025-03-03 Lab One #1 [8:30 - 9:00] 8:30-9:00 "}
        << QStringList{"2025-03-03 Lab One 8:30-9:00 \"Lab One\" (8:30 - 9:00)"};
    // Day -1 lies before the scan's first day and day 999 after its last. On day 0 "ann" differs
    // in letter case, "Ann Lee" is a longer name, and Ann's own entry is the fifth block where the
    // timetable has four.
    QTest::newRow("blocks past the timetable, past days and other names do not count")
        << QStringList{"Lab One=times"}
        << QStringList{"Lab One|-1|Ann", "Lab One|0|ann,Ann Lee,Lee,Lee,Ann", "Lab One|999|Ann"} << false
        << QStringList{} << QStringList{};
    // From 3 March to 30 June is 119 days, so the offsets are 119, still inside the range, and
    // 120, which is 1 July.
    QTest::newRow("the last day of the school year counts, the day after does not")
        << QStringList{"Cart=times"}
        << QStringList{QStringLiteral("Cart|%1|Ann").arg(kMonday.daysTo(kLast)),
                       QStringLiteral("Cart|%1|Ann").arg(kMonday.daysTo(kLast) + 1)}
        << false << QStringList{"2025-06-30 Cart #0 [8:00 - 8:30] 8:00-8:30 "}
        << QStringList{"2025-06-30 Cart 8:00-8:30 \"Cart\" (8:00 - 8:30)"};
}

void TestReservationScan::scanAndGroup() {
    QFETCH(QStringList, timetables);
    QFETCH(QStringList, days);
    QFETCH(bool, recurringFirstBlock);
    QFETCH(QStringList, reservations);
    QFETCH(QStringList, events);

    const QStringList labs{kLab, QStringLiteral("Cart")};
    // Both resource folders are made for each row, also where the row gives a resource no
    // timetable or no day file.
    for (const QString& lab : labs)
        QVERIFY(QDir().mkpath(m_fx->path(labFile(lab, QString()))));
    for (const QString& t : timetables) {
        const QString lab = t.section(u'=', 0, 0);
        const QString kind = t.section(u'=', 1);
        // A kind other than "times" or "periods" gets the timetable that is not set up, so a
        // misspelt kind in a row would pass silently as that one.
        m_fx->write(labFile(lab, QStringLiteral("labdata.res")), kind == u"times"     ? kTimes
                                                                 : kind == u"periods" ? kPeriods
                                                                                      : kNotSetUp);
    }
    // Fills block 0 on days 0 to 4 of a seven-day cycle, for Lab One alone.
    if (recurringFirstBlock) {
        RecurringRecord r;
        r.setKind(QStringLiteral("week"));
        r.setCycleLength(7);
        for (int weekday = 0; weekday < 5; ++weekday)
            r.setEntry(weekday, 0, QStringLiteral("Staff meeting"));
        QCOMPARE(RecurringRecord::save(m_fx->dir(), kLab, r), QString());
    }
    for (const QString& d : days) {
        const QStringList parts = d.split(u'|');
        // Empty parts must be kept, since a name's position is its block number: ",,Ann,Ann" puts
        // Ann in blocks 2 and 3, and without the empty parts she would land in 0 and 1.
        m_fx->write(dayPath(parts[0], kMonday.addDays(parts[1].toInt())),
                    fileLines(parts[2].split(u',', Qt::KeepEmptyParts)));
    }

    // The blanks around the name are deliberate: the scan must find the entries "Ann" all the
    // same. The second scan passes the bare name and has to give the same list.
    const ReservationScanResult result = scanReservations(*m_dir, labs, QStringLiteral(" Ann "), kMonday, kLast, {});
    // Checked before the lists, and for each row: a day without a file or a resource without a
    // timetable must not be reported as an error.
    QCOMPARE(result.errors, QStringList());
    QCOMPARE(shown(result.reservations), reservations);
    QCOMPARE(shown(groupIntoEvents(result.reservations)), events);

    // A second scan serves the unchanged files from the index and gives the same.
    const ReservationScanResult again = scanReservations(*m_dir, labs, QStringLiteral("Ann"), kMonday, kLast, {});
    QCOMPARE(shown(again.reservations), reservations);
}

QTEST_GUILESS_MAIN(TestReservationScan)
#include "tst_reservationscan.moc"
