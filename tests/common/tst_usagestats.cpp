#include <QDir>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"
#include "reports/UsageReport.h"
#include "reports/UsageStats.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::UsageStats;

namespace {

const QString kLab = QStringLiteral("Lab One");
const QDate kMonday(2025, 3, 3);

// One resource and its surroundings, written into a fresh data directory.
struct Case {
    QStringList timetable;
    QStringList recurring;      // "dayType:block:label" on a weekly cycle
    QByteArray recurringBytes;  // written as newblocked.res as they stand, when set
    QStringList inactive;       // calendar entries
    QList<QPair<QDate, QStringList>> days;
    QDate start = kMonday;
    QDate end = kMonday;
    // Expected
    int hours = 0;
    int capacity = 0;
    QStringList activities;  // "name=hours", index 0 first
    QStringList users;       // "name=hours", in the order first met
};

QStringList periods(int length, int first, int last) {
    return {"local", "Periods", QString::number(length), QString::number(first), QString::number(last)};
}

void writeCase(const Fixture& fx, const Case& c) {
    fx.write("resource/cal.res", QStringList{"9/01/2024", "6/30/2025", "----------", "----------", "----------",
                                             "----------", "----------"} +
                                     c.inactive);
    fx.write("labs/" + kLab + "/labdata.res", c.timetable);
    for (const auto& [date, lines] : c.days)
        fx.write("labs/" + kLab + "/" + DayFile::fileName(date), lines);
    if (!c.recurringBytes.isEmpty()) {
        fx.writeBytes("labs/" + kLab + "/newblocked.res", c.recurringBytes);
    } else if (!c.recurring.isEmpty()) {
        RecurringRecord record;
        record.setKind("week");
        for (const QString& r : c.recurring) {
            const QStringList p = r.split(u':');
            record.setEntry(p[0].toInt(), p[1].toInt(), p[2]);
        }
        QCOMPARE(RecurringRecord::save(fx.dir(), kLab, record), QString());
    }
}

QStringList activitiesOf(const Run& run, int position) {
    QStringList out;
    for (int i = 0; i < run.activityNames().size(); ++i)
        out << run.activityNames()[i] + u'=' + QString::number(run.activityHours(i, position));
    return out;
}

QStringList usersOf(const Run& run, int position) {
    QStringList out;
    for (int i = 0; i < run.userNames().size(); ++i)
        out << run.userNames()[i] + u'=' + QString::number(run.userHours(i, position), 'g', 6);
    return out;
}

// A weekly record cut short inside the first day table, after its first entry.
QByteArray shortRecord() {
    RecurringRecord r;
    r.setKind("week");
    r.setEntry(0, 0, "Club");
    return r.toBytes().left(RecurringRecord::kTablesOffset + 25);
}

// A record whose cycle kind is neither "week" nor "rotating".
QByteArray damagedRecord() {
    RecurringRecord r;
    r.setKind("we\x01k");
    r.setEntry(0, 0, "Club");
    return r.toBytes();
}

}  // namespace

Q_DECLARE_METATYPE(Case)

class TestUsageStats : public QObject {
    Q_OBJECT

private slots:
    void timetableSummary_data();
    void timetableSummary();
    void gatherings_data();
    void gatherings();
    void failures();
    void reportGatheringMatchesSeparateGatherings();
    void eachDayFileReadOnce();
};

void TestUsageStats::timetableSummary_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("blockLength");
    QTest::addColumn<QList<int>>("customLengths");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("blocks");

    QTest::newRow("times 8:30 to 3:25 by 30")
        << QStringList{"local", "Times", "30", "8:30:00 AM", "3:25:00 PM"} << 30 << QList<int>{} << 6 << 14;
    QTest::newRow("times length with a fraction")
        << QStringList{"local", "Times", "45.9", "8:00:00 AM", "9:00 AM"} << 45 << QList<int>{} << 1 << 2;
    QTest::newRow("times end before start")
        << QStringList{"local", "Times", "30", "3:00:00 PM", "8:00:00 AM"} << 30 << QList<int>{} << 0 << 0;
    QTest::newRow("7 periods of 50") << periods(50, 1, 7) << 50 << QList<int>{} << 5 << 7;
    QTest::newRow("periods of no length") << periods(0, 1, 7) << 0 << QList<int>{} << 0 << 7;
    QTest::newRow("periods of a negative length") << periods(-5, 1, 3) << 0 << QList<int>{} << 0 << 3;
    QTest::newRow("periods by integer parts")
        << QStringList{"local", "Periods", "60", "1.5", "3.9"} << 60 << QList<int>{} << 3 << 3;
    QTest::newRow("custom 40 50 45") << QStringList{"local", "Custom", "A", "40", "B", "50", "C", "45"} << 0
                                     << QList<int>{40, 50, 45} << 2 << 3;
    QTest::newRow("custom empty length skipped")
        << QStringList{"local", "Custom", "A", "40", "B", "", "C", "45.5"} << 0 << QList<int>{40, 45} << 1 << 2;
}

void TestUsageStats::timetableSummary() {
    QFETCH(QStringList, lines);
    Fixture fx;
    fx.write("labs/" + kLab + "/labdata.res", lines);
    TimetableSummary s;
    const Outcome o = LoadTimetableSummary(fx.dir(), "  " + kLab + " ", s);
    QCOMPARE(o.message, QString());
    QFETCH(int, blockLength);
    QFETCH(QList<int>, customLengths);
    QFETCH(int, capacity);
    QFETCH(int, blocks);
    QCOMPARE(s.blockLength, blockLength);
    QCOMPARE(s.customLengths, customLengths);
    QCOMPARE(s.dayCapacity, qint64(capacity));
    QCOMPARE(s.blockCount, blocks);
}

void TestUsageStats::gatherings_data() {
    QTest::addColumn<Case>("c");
    const QStringList free{"--AVAILABLE--", "?"};
    auto reserved = [](const QString& holder, const QString& activity) { return QStringList{holder, u'?' + activity}; };

    {
        Case c;  // 150 minutes: usage 2 (half to even), activity 2 (cut), user 2.5
        c.timetable = periods(50, 1, 6);
        c.days = {{kMonday, reserved("Smith", "Math") + reserved("Smith", "Math") + reserved("Smith", "Math")}};
        c.hours = 2;
        c.capacity = 5;
        c.activities = {"Block Scheduled Time=0", "Math=2"};
        c.users = {"Smith=2.5"};
        QTest::newRow("150 minutes") << c;
    }
    {
        Case c;  // 210 minutes: usage 4 (half to even)
        c.timetable = periods(30, 1, 8);
        for (int i = 0; i < 7; ++i)
            c.days = {{kMonday, c.days.value(0).second + reserved("Smith", "")}};
        c.hours = 4;
        c.capacity = 4;
        c.activities = {"Block Scheduled Time=0"};
        c.users = {"Smith=3.5"};
        QTest::newRow("210 minutes") << c;
    }
    {
        Case c;  // 89 minutes round to 1 hour; 119 minutes of an activity cut to 1
        c.timetable = {"local", "Custom", "A", "89", "B", "30", "C", "119"};
        c.days = {{kMonday, reserved("Ann", "") + free + reserved("Ann", "Art")}};
        c.hours = 3;  // 208 minutes
        c.capacity = 3;
        c.activities = {"Block Scheduled Time=0", "Art=1"};
        c.users = {"Ann=3.46667"};
        QTest::newRow("89 and 119 minutes") << c;
    }
    {
        Case c;  // the second custom block counts its own length; a recurring entry on the first its own
        c.timetable = {"local", "Custom", "A", "40", "B", "50", "C", "45"};
        c.recurring = {"0:0:Club"};
        c.days = {{kMonday, free + reserved("Jones", "Art") + free}};
        c.hours = 2;  // 90 minutes
        c.capacity = 2;
        c.activities = {"Block Scheduled Time=0", "Art=0"};
        c.users = {"Club=0.666667", "Jones=0.833333"};
        QTest::newRow("custom 40 50 45") << c;
    }
    {
        Case c;  // an empty length line moves the later lengths up a position
        c.timetable = {"local", "Custom", "A", "40", "B", "", "C", "45"};
        c.days = {{kMonday, free + reserved("Jones", "") + reserved("Jones", "")}};
        c.hours = 1;  // 45 + 0 minutes
        c.capacity = 1;
        c.activities = {"Block Scheduled Time=0"};
        c.users = {"Jones=0.75"};
        QTest::newRow("custom length line empty") << c;
    }
    {
        Case c;  // the last Times block (3:00 - 3:25) counts a full block length
        c.timetable = {"local", "Times", "30", "8:30:00 AM", "3:25:00 PM"};
        QStringList lines;
        for (int i = 0; i < 13; ++i)
            lines << free;
        c.days = {{kMonday, lines + reserved("Ann", "")}};
        c.hours = 0;  // half an hour goes to the even 0
        c.capacity = 6;
        c.activities = {"Block Scheduled Time=0"};
        c.users = {"Ann=0.5"};
        QTest::newRow("times last block") << c;
    }
    {
        Case c;  // a recurring entry over an old holder: the holder and activity count nothing
        c.timetable = periods(60, 1, 3);
        c.recurring = {"0:1:Club"};
        c.days = {{kMonday, reserved("Smith", "Math") + reserved("Jones", "Art") + free}};
        c.hours = 2;
        c.capacity = 3;
        c.activities = {"Block Scheduled Time=1", "Math=1"};
        c.users = {"Club=1", "Smith=1"};
        QTest::newRow("recurring over old holder") << c;
    }
    {
        Case c;  // Friday to Sunday: Saturday listed inactive counts for users only, Sunday is active
        c.timetable = periods(60, 1, 2);
        c.recurring = {"5:0:Club", "6:1:Band"};
        c.inactive = {"", "3/8/2025", "  "};
        c.days = {{kMonday.addDays(4), reserved("Jones", "Art") + free},
                  {kMonday.addDays(5), free + reserved("Smith", "Math")}};
        c.start = kMonday.addDays(4);
        c.end = kMonday.addDays(6);
        c.hours = 2;
        c.capacity = 4;
        c.activities = {"Block Scheduled Time=1", "Art=1"};
        c.users = {"Jones=1", "Club=1", "Smith=1", "Band=1"};
        QTest::newRow("inactive weekend") << c;
    }
    {
        Case c;  // names compared trimmed and without regard to case, reported as first met
        c.timetable = periods(60, 1, 5);
        c.days = {{kMonday, QStringList{"Smith", "?Math", " SMITH ", "? math ", "smith", "?Block Scheduled Time", "Lee",
                                        "?MATH", "lee", "?Choose Activity..."}}};
        c.hours = 5;
        c.capacity = 5;
        c.activities = {"Block Scheduled Time=0", "Math=3", "Block Scheduled Time=1", "Choose Activity...=1"};
        c.users = {"Smith=3", "Lee=2"};
        QTest::newRow("case variants") << c;
    }
    {
        // An activity line before any holder belongs to no block; a second one
        // replaces the first; a free block's activity still counts; a holder
        // past the day's blocks counts a block length; a bare "?" nothing.
        Case c;
        c.timetable = periods(60, 1, 3);
        c.days = {{kMonday, QStringList{"?Stray", "Smith", "Jones", "?Art", "?Music", "  --AVAILABLE--  ", "?Math",
                                        "Extra", "?"}}};
        c.hours = 3;
        c.capacity = 3;
        c.activities = {"Block Scheduled Time=0", "Music=1", "Math=1"};
        c.users = {"Smith=1", "Jones=1", "Extra=1"};
        QTest::newRow("stray and extra lines") << c;
    }
    {
        Case c;  // a day file shorter than the day: the rest is free
        c.timetable = periods(60, 1, 6);
        c.days = {{kMonday, QStringList{"Smith"}}, {kMonday.addDays(1), QStringList{}}};
        c.end = kMonday.addDays(1);
        c.hours = 1;
        c.capacity = 12;
        c.activities = {"Block Scheduled Time=0"};
        c.users = {"Smith=1"};
        QTest::newRow("missing lines") << c;
    }
    {
        Case c;  // a record cut short keeps the entries it still holds
        c.timetable = periods(60, 1, 2);
        c.recurringBytes = shortRecord();
        c.hours = 1;
        c.capacity = 2;
        c.activities = {"Block Scheduled Time=1"};
        c.users = {"Club=1"};
        QTest::newRow("short recurring record") << c;
    }
    {
        Case c;  // a record of no known cycle gives no day type, so no recurring time
        c.timetable = periods(60, 1, 2);
        c.recurringBytes = damagedRecord();
        c.days = {{kMonday, reserved("Smith", "")}};
        c.hours = 1;
        c.capacity = 2;
        c.activities = {"Block Scheduled Time=0"};
        c.users = {"Smith=1"};
        QTest::newRow("damaged recurring record") << c;
    }
    {
        Case c;  // a range of one day takes only that day's file
        c.timetable = periods(60, 1, 2);
        c.days = {{kMonday.addDays(-1), reserved("Before", "")},
                  {kMonday.addDays(1), reserved("Smith", "Art") + reserved("Smith", "")},
                  {kMonday.addDays(2), reserved("After", "")}};
        c.start = c.end = kMonday.addDays(1);
        c.hours = 2;
        c.capacity = 2;
        c.activities = {"Block Scheduled Time=0", "Art=1"};
        c.users = {"Smith=2"};
        QTest::newRow("range of one day") << c;
    }
    {
        Case c;  // a start after the end covers no date
        c.timetable = periods(60, 1, 2);
        c.recurring = {"0:0:Club"};
        c.days = {{kMonday, reserved("Smith", "Art")}};
        c.start = kMonday.addDays(1);
        c.end = kMonday;
        c.activities = {"Block Scheduled Time=0"};
        QTest::newRow("start after end") << c;
    }
}

void TestUsageStats::gatherings() {
    QFETCH(Case, c);
    Fixture fx;
    writeCase(fx, c);
    Run run(fx.dir(), c.start, c.end);
    const int position = 3;
    QCOMPARE(run.GatherResourceHours(kLab, position).message, QString());
    QCOMPARE(run.GatherUserHours(kLab, position).message, QString());
    QCOMPARE(run.GatherActivityHours(kLab, position).message, QString());
    QCOMPARE(run.resourceHours(position), c.hours);
    QCOMPARE(run.resourceCapacity(position), c.capacity);
    QCOMPARE(activitiesOf(run, position), c.activities);
    QCOMPARE(usersOf(run, position), c.users);

    // Gathering the usage again gives the same figures.
    QCOMPARE(run.GatherResourceHours(kLab, position).message, QString());
    QCOMPARE(run.resourceHours(position), c.hours);
    QCOMPARE(run.resourceCapacity(position), c.capacity);
}

void TestUsageStats::failures() {
    Fixture fx;
    Case c;
    c.timetable = periods(60, 1, 2);
    writeCase(fx, c);
    fx.write("labs/Unset/labdata.res", QStringList(15, "----------"));
    fx.write("labs/No Length/labdata.res", {"local", "Times", "----------", "8:00 AM", "3:00 PM"});
    Run run(fx.dir(), kMonday, kMonday.addDays(6));

    // A resource whose folder is gone: its timetable is named.
    Outcome o = run.GatherResourceHours("Gone", 0);
    QCOMPARE(o.kind, Outcome::Kind::Unreadable);
    QVERIFY2(o.message.contains(QDir::toNativeSeparators(fx.path("labs/Gone/labdata.res"))), qPrintable(o.message));

    for (const QString& name : {QStringLiteral("Unset"), QStringLiteral("No Length")}) {
        o = run.GatherUserHours(name, 1);
        QCOMPARE(o.kind, Outcome::Kind::TimeTypeNotSet);
        QCOMPARE(o.message, kTimeTypeNotSet);
    }

    // An unset resource after a good one is still refused.
    QVERIFY(run.GatherActivityHours(kLab, 0).ok());
    QCOMPARE(run.GatherActivityHours("Unset", 1).kind, Outcome::Kind::TimeTypeNotSet);

    QVERIFY(QFile::remove(fx.path("resource/cal.res")));
    o = run.GatherResourceHours(kLab, 0);
    QCOMPARE(o.kind, Outcome::Kind::Unreadable);
    QVERIFY2(o.message.contains(QDir::toNativeSeparators(fx.path("resource/cal.res"))), qPrintable(o.message));
}

namespace {

// Two resources over two weeks, with recurring time, inactive dates and users
// and activities spread over both.
void writeTwoResources(const Fixture& fx) {
    Case a;
    a.timetable = periods(50, 1, 4);
    a.recurring = {"0:0:Club", "2:3:Band"};
    a.inactive = {"3/5/2025", "3/8/2025", "3/9/2025"};
    for (int i = 0; i < 14; ++i)
        a.days.append({kMonday.addDays(i), QStringList{"Smith", i % 2 ? "?Math" : "?Art", "--AVAILABLE--", "?",
                                                       i % 3 ? "Lee" : " lee", "?art", "Ann", "?"}});
    writeCase(fx, a);
    fx.write("labs/Cart/labdata.res", {"local", "Custom", "A", "40", "B", "50", "C", "45"});
    for (int i = 0; i < 14; i += 2)
        fx.write("labs/Cart/" + DayFile::fileName(kMonday.addDays(i)), {"ann", "?Robotics", "Zed", "?MATH"});
    // Spelt the other way: the day file of its date when it is the only one,
    // passed over beside the name the programs write.
    fx.write("labs/Cart/25-3-4.sch", {"Zed", "?Art"});
    fx.write("labs/Cart/25-3-5.sch", {"Nobody", "?"});
}

QStringList tables(const Run& run, const QList<UsageReport::Resource>& ticked) {
    QStringList out;
    for (const auto& r : ticked)
        out << QStringLiteral("%1: %2 of %3")
                   .arg(r.name)
                   .arg(run.resourceHours(r.position))
                   .arg(run.resourceCapacity(r.position))
            << activitiesOf(run, r.position) << usersOf(run, r.position);
    return out;
}

}  // namespace

void TestUsageStats::reportGatheringMatchesSeparateGatherings() {
    Fixture fx;
    writeTwoResources(fx);
    const QList<UsageReport::Resource> ticked{{kLab, 0}, {"Cart", 2}};
    const QDate start = kMonday, end = kMonday.addDays(13);

    Run separate(fx.dir(), start, end);
    for (const auto& r : ticked) {
        QVERIFY(separate.GatherResourceHours(r.name, r.position).ok());
        QVERIFY(separate.GatherUserHours(r.name, r.position).ok());
        QVERIFY(separate.GatherActivityHours(r.name, r.position).ok());
    }
    Run together(fx.dir(), start, end);
    UsageReport::Items all;
    for (UsageReport::Item item : UsageReport::allItems())
        all |= item;
    QVERIFY(UsageReport::gather(together, ticked, all).ok());

    QCOMPARE(tables(together, ticked), tables(separate, ticked));
    // Recurring entries before the day file's holders, day by day, resource by resource.
    QCOMPARE(together.userNames(), (QStringList{"Club", "lee", "Ann", "Smith", "Band", "Zed"}));
}

void TestUsageStats::eachDayFileReadOnce() {
    Fixture fx;
    writeTwoResources(fx);
    fx.write("labs/Cart/notes.txt", {"Zed"});
    fx.write("labs/Cart/2025-03-03.sch", {"Zed"});
    const QList<UsageReport::Resource> ticked{{kLab, 0}, {"Cart", 1}};

    QHash<QString, int> reads;
    Run run(fx.dir(), kMonday, kMonday.addDays(9));
    run.setLineReader([&](const QString& path) {
        ++reads[QFileInfo(path).absoluteFilePath()];
        return readLines(path);
    });
    UsageReport::Items all;
    for (UsageReport::Item item : UsageReport::allItems())
        all |= item;
    QVERIFY(UsageReport::gather(run, ticked, all).ok());

    QStringList read = reads.keys();
    read.sort();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QFileInfo(fx.path("labs/" + kLab + "/" + DayFile::fileName(kMonday.addDays(i)))).absoluteFilePath();
    for (int i = 0; i < 10; i += 2)
        expected << QFileInfo(fx.path("labs/Cart/" + DayFile::fileName(kMonday.addDays(i)))).absoluteFilePath();
    expected << QFileInfo(fx.path("labs/Cart/25-3-4.sch")).absoluteFilePath();
    expected.sort();
    QCOMPARE(read, expected);
    for (auto it = reads.cbegin(); it != reads.cend(); ++it)
        QCOMPARE(it.value(), 1);
}

QTEST_GUILESS_MAIN(TestUsageStats)
#include "tst_usagestats.moc"
