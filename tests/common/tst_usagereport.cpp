/*
 * Checks the usage report's text output, from single figures up to the file on disk. The
 * spreadsheet tests write a small data directory through Fixture, open a Run over a date range,
 * gather hours into it and then build a sheet from it; gathering has to come first, since the
 * sheet takes its figures from the Run. Lines or a message are then compared with the row's
 * expectation. Number formats, field quoting and file writing are also tested directly, without a
 * Run.
 */
#include <QDir>
#include <QTest>

#include "Fixture.h"
#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"
#include "reports/ReportFormat.h"
#include "reports/UsageReport.h"
#include "reports/UsageSpreadsheet.h"
#include "reports/UsageStats.h"

using namespace kelvo;
using namespace kelvo::test;
using UsageReport::Item;

namespace {

// The other dates of the tested week are counted from here, so it has to stay a Monday: addDays(4)
// is the Friday.
const QDate kMonday(2025, 3, 3);
// A resource name that needs quoting in a spreadsheet line. Resource names
// hold no quotation mark (no Windows folder can), so doubled quotes are
// checked through a user's name below.
const QString kCart = QStringLiteral("Cart, Big");
const QString kCartField = QStringLiteral("\"Cart, Big\"");

// Four resources over Monday to Friday, in list order:
//   North Lab  6 blocks of 60 a day, 12 hours by one user: 7 of Math, 5 of the placeholder activity
//   Cart       8 blocks a day, 30 hours by "Lee, Ann", no activities
//   Empty      2 blocks a day, nothing
//   Club Room  2 blocks a day, 2 hours of recurring time
const QStringList kNames{"North Lab", kCart, "Empty", "Club Room"};

void writeSchool(const Fixture& fx) {
    fx.write("resource/cal.res",
             {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------", "----------"});
    // Blocks run from 1 to last and are 60 minutes long, so one reserved block is one hour and the
    // expected hours can be counted as blocks.
    auto periods = [&](const QString& name, int last) {
        fx.write("labs/" + name + "/labdata.res", {"local", "Periods", "60", "1", QString::number(last)});
    };
    periods(kNames[0], 6);
    periods(kNames[1], 8);
    periods(kNames[2], 2);
    periods(kNames[3], 2);

    const QString sam = QStringLiteral("Sam \"Coach\" Smith");
    // Indexed by day from Monday, one entry per reserved block. Math has 3 + 2 + 1 + 0 + 1 = 7
    // hours, the placeholder 0 + 1 + 1 + 2 + 1 = 5.
    const QList<QStringList> northActivities{{"Math", "Math", "Math"},
                                             {"Math", "Math", "Choose Activity..."},
                                             {"Math", "Choose Activity..."},
                                             {"Choose Activity...", "Choose Activity..."},
                                             {"Math", "Choose Activity..."}};
    for (int day = 0; day < 5; ++day) {
        QStringList north;
        // Each block takes two lines, the holder and then "?" with the activity. The file stops
        // after the reserved blocks, and the rest of the day counts as free.
        for (const QString& activity : northActivities[day])
            north << sam << u'?' + activity;
        fx.write("labs/North Lab/" + DayFile::fileName(kMonday.addDays(day)), north);
        QStringList cart;
        // Six of the eight blocks over five days give 30 of 40 hours. The bare "?" names no
        // activity, which is why Cart adds to user totals but not to activity totals.
        for (int b = 0; b < 6; ++b)
            cart << "Lee, Ann"
                 << "?";
        fx.write("labs/" + kCart + "/" + DayFile::fileName(kMonday.addDays(day)), cart);
    }
    QVERIFY(QDir().mkpath(fx.path("labs/Empty")));

    RecurringRecord record;
    record.setKind("week");
    // The arguments are day type, block and label. Day types 0 and 1 each hold block 0 for an
    // hour, so the week gets 2 recurring hours.
    record.setEntry(0, 0, "Club");
    record.setEntry(1, 0, "Club");
    // An empty string from save means success; otherwise it is the error text.
    QCOMPARE(RecurringRecord::save(fx.dir(), kNames[3], record), QString());
}

// Joins the listed items into one flag set. The inner call needs its UsageReport:: qualifier, or
// it would name this function again.
UsageReport::Items allItems() {
    UsageReport::Items all;
    for (Item item : UsageReport::allItems())
        all |= item;
    return all;
}

}  // namespace

// Lets Item be a test data column, which is stored through Qt's meta-type system. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(kelvo::UsageReport::Item)

class TestUsageReport : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by name: the slot ending in _data runs first, then the
    // test runs once for each row. Renaming one means renaming the other.
    void formats_data();
    void formats();
    void spreadsheet_data();
    void spreadsheet();
    void writtenFile();
    void namesThatLookLikeFormulas_data();
    void namesThatLookLikeFormulas();
};

void TestUsageReport::formats_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");

    // In this pattern no digit is required, but the point stays: 25 gives "25.", 0.5 gives ".5"
    // and zero only ".".
    const char* const hashes = "###.##";
    QTest::newRow("###.## whole") << hashes << 25.0 << QDate() << "25.";
    QTest::newRow("###.## half") << hashes << 0.5 << QDate() << ".5";
    QTest::newRow("###.## zero") << hashes << 0.0 << QDate() << ".";
    QTest::newRow("###.## rounds away to zero") << hashes << 0.004 << QDate() << ".";
    QTest::newRow("###.## third") << hashes << 100.0 / 3 << QDate() << "33.33";
    QTest::newRow("###.## two thirds") << hashes << 200.0 / 3 << QDate() << "66.67";
    // The double nearest 1.005 lies just below it, so rounding the binary value would give 1.00.
    // Expecting 1.01 demands rounding on the decimal digits.
    QTest::newRow("###.## decimal half up") << hashes << 1.005 << QDate() << "1.01";
    // 0.125 is exact in binary, a true tie: half to even would give .12, and half up gives .13.
    QTest::newRow("###.## binary half up") << hashes << 0.125 << QDate() << ".13";
    QTest::newRow("###.## one decimal") << hashes << 12.5 << QDate() << "12.5";
    QTest::newRow("###.## carries") << hashes << 99.995 << QDate() << "100.";
    QTest::newRow("###.## negative") << hashes << -0.5 << QDate() << "-.5";
    QTest::newRow("0.00 zero") << "0.00" << 0.0 << QDate() << "0.00";
    QTest::newRow("0.00 whole") << "0.00" << 52.0 << QDate() << "52.00";
    QTest::newRow("0.00 half up") << "0.00" << 0.125 << QDate() << "0.13";
    QTest::newRow("0.00 negative") << "0.00" << -1.234 << QDate() << "-1.23";
    QTest::newRow("0.0 zero") << "0.0" << 0.0 << QDate() << "0.0";
    // 208 minutes are 3.4667 hours, rounded to 3.5.
    QTest::newRow("0.0 fraction") << "0.0" << 208.0 / 60 << QDate() << "3.5";
    QTest::newRow("0.0 half up") << "0.0" << 0.25 << QDate() << "0.3";
    QTest::newRow("0.0 carries") << "0.0" << 12.96 << QDate() << "13.0";
    QTest::newRow("date one digit day") << "mmmm d, yyyy" << 0.0 << QDate(2024, 9, 3) << "September 3, 2024";
    QTest::newRow("date two digit day") << "mmmm d, yyyy" << 0.0 << QDate(2025, 12, 25) << "December 25, 2025";
    QTest::newRow("date invalid") << "mmmm d, yyyy" << 0.0 << QDate() << "";
}

void TestUsageReport::formats() {
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QDate, date);
    QString text;
    // The pattern only selects the function to call. Any text not matched here goes to longDate,
    // so a new number pattern needs its own branch.
    if (pattern == u"###.##")
        text = ReportFormat::upToTwoDecimals(value);
    else if (pattern == u"0.00")
        text = ReportFormat::twoDecimals(value);
    else if (pattern == u"0.0")
        text = ReportFormat::oneDecimal(value);
    else
        text = ReportFormat::longDate(date);
    QTEST(text, "text");
}

void TestUsageReport::spreadsheet_data() {
    QTest::addColumn<QList<int>>("ticked");  // positions in the list
    QTest::addColumn<Item>("item");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    const QList<int> firstThree{0, 1, 2};
    QTest::newRow("total hours") << QList<int>{0, 1} << Item::TotalHours
                                 << QStringList{"Lab Name,Total Hours Scheduled", "North Lab,12", kCartField + ",30",
                                                " ", "TOTALS:,42"}
                                 << QString();
    // 42 of 80 is 52.5 %: the total goes to the even 52.
    QTest::newRow("usage vs capacity")
        << firstThree << Item::UsageVsCapacity
        << QStringList{"Lab Name,Total Hours Scheduled,Capacity Hours,Percentage Capacity Used",
                       "North Lab,12,30,40%",
                       kCartField + ",30,40,75%",
                       "Empty,0,10,0%",
                       " ",
                       "TOTALS:,42,80,52.00%"}
        << QString();
    // Shares are of the ticked total: 12 of 42 is 28.57 %, 30 of 42 is 71.43 %. A zero share comes
    // out as ".%", as in the "###.##" pattern.
    QTest::newRow("usage comparison") << firstThree << Item::UsageComparison
                                      << QStringList{"Lab Name,Total Hours Scheduled,Comparison",
                                                     "North Lab,12,28.57%",
                                                     kCartField + ",30,71.43%",
                                                     "Empty,0,.%",
                                                     " ",
                                                     "TOTALS:,42,100%"}
                                      << QString();
    // With a total of 0 there is nothing to divide by: the share is still ".%" and the totals line
    // still says 100%.
    QTest::newRow("usage comparison of nothing")
        << QList<int>{2} << Item::UsageComparison
        << QStringList{"Lab Name,Total Hours Scheduled,Comparison", "Empty,0,.%", " ", "TOTALS:,0,100%"} << QString();
    // Commas leave user names; a quote is kept, in a quoted field.
    QTest::newRow("user totals") << firstThree << Item::UserTotals
                                 << QStringList{"Teacher Name,Total Hours Scheduled,Percentage of Total",
                                                "\"Sam \"\"Coach\"\" Smith\",12.0,28.6%", "Lee Ann,30.0,71.4%"}
                                 << QString();
    QTest::newRow("user totals, none") << QList<int>{2} << Item::UserTotals << QStringList{}
                                       << UsageSpreadsheet::kNoUsers;
    // Only North Lab counts here, so the shares are of 12 hours, not 42: 7 of 12 is 58.33 %. The
    // placeholder activity is written as Unspecified, and Block Scheduled Time keeps its line at
    // 0.
    QTest::newRow("activity totals") << firstThree << Item::ActivityTotals
                                     << QStringList{"Activity Type,Total Hours Scheduled,Comparison",
                                                    "Block Scheduled Time,0,.%",
                                                    "Math,7,58.33%",
                                                    "Unspecified,5,41.67%",
                                                    " ",
                                                    "TOTALS:,12,100%"}
                                     << QString();
    QTest::newRow("activity totals, recurring only")
        << QList<int>{3} << Item::ActivityTotals
        << QStringList{"Activity Type,Total Hours Scheduled,Comparison", "Block Scheduled Time,2,100.%", " ",
                       "TOTALS:,2,100%"}
        << QString();
    // Cart has 30 reserved hours but no activity names, so the result is the message and no lines,
    // not a table of zeros.
    QTest::newRow("activity totals, none")
        << QList<int>{1, 2} << Item::ActivityTotals << QStringList{} << UsageSpreadsheet::kNoActivityTotals;
    // A resource with neither activities nor recurring time shows N/A. Club Room has recurring
    // time, so its other columns show 0. Each line ends in a comma.
    QTest::newRow("activity by resource")
        << QList<int>{0, 1, 2, 3} << Item::ActivityByResource
        << QStringList{",Block Scheduled Time,Math,Unspecified,", "North Lab,0,7,5,", kCartField + ",N/A,N/A,N/A,",
                       "Empty,N/A,N/A,N/A,", "Club Room,2,0,0,"}
        << QString();
    QTest::newRow("activity by resource, none")
        << QList<int>{2} << Item::ActivityByResource << QStringList{} << UsageSpreadsheet::kNoResourceActivity;
}

void TestUsageReport::spreadsheet() {
    QFETCH(QList<int>, ticked);
    QFETCH(Item, item);
    Fixture fx;
    writeSchool(fx);
    QList<UsageReport::Resource> resources;
    // The position is the index in the full list, not among the ticked ones: ticking only Club
    // Room gives position 3.
    for (int position : ticked)
        resources.append({kNames[position], position});

    // All six items gathered give the figures of the item alone.
    for (const UsageReport::Items items : {UsageReport::Items(item), allItems()}) {
        // Each pass gets a new Run, so hours gathered for the single item cannot leak into the
        // pass with all items. Both end dates count, which gives five days.
        UsageStats::Run run(fx.dir(), kMonday, kMonday.addDays(4));
        // This message reports a failed gathering and stays empty even for rows with nothing to
        // show; that notice comes from the sheet.
        QCOMPARE(UsageReport::gather(run, resources, items).message, QString());
        const UsageSpreadsheet::Sheet sheet = UsageSpreadsheet::build(run, resources, item);
        QTEST(sheet.lines, "lines");
        QTEST(sheet.message, "message");
    }
}

void TestUsageReport::writtenFile() {
    Fixture fx;
    fx.write("temp.csv", {"old", "lines", "of a longer file"});
    const QStringList lines{"Activity Type,Total Hours Scheduled,Comparison",
                            UsageSpreadsheet::field("Caf\u00e9, Art") + ",3,100.%", " ", "TOTALS:,3,100%"};
    QCOMPARE(UsageSpreadsheet::write(fx.dir(), lines), QString());
    // Compared as bytes to pin down the encoding and line ends: é is the single byte E9, not the
    // two of UTF-8, and the last line also ends in CR LF.
    QCOMPARE(fx.readBytes("temp.csv"), QByteArray("Activity Type,Total Hours Scheduled,Comparison\r\n"
                                                  "\"Caf\xe9, Art\",3,100.%\r\n"
                                                  " \r\n"
                                                  "TOTALS:,3,100%\r\n"));

    // A folder in the way: the error names the file, nothing is left half-written.
    Fixture blocked;
    QVERIFY(QDir().mkpath(blocked.path("temp.csv")));
    const QString error = UsageSpreadsheet::write(blocked.dir(), lines);
    QVERIFY2(error.contains(QDir::toNativeSeparators(blocked.path("temp.csv"))), qPrintable(error));
}

void TestUsageReport::namesThatLookLikeFormulas_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("equals") << "=1+2"
                            << "'=1+2";
    QTest::newRow("plus") << "+Science"
                          << "'+Science";
    QTest::newRow("minus") << "-Ann"
                           << "'-Ann";
    QTest::newRow("at") << "@SUM(1)"
                        << "'@SUM(1)";
    // The apostrophe goes in front of the name before quoting, so it ends up inside the outer
    // quotes, with the inner quotes doubled.
    QTest::newRow("guarded and quoted") << "=HYPERLINK(\"x\", \"y\")"
                                        << "\"'=HYPERLINK(\"\"x\"\", \"\"y\"\")\"";
    // Only the first character decides: a minus or equals sign further on leaves the name
    // unchanged.
    QTest::newRow("sign later in the name") << "Ann-Marie = Jo"
                                            << "Ann-Marie = Jo";
    QTest::newRow("empty") << ""
                           << "";
}

// User and activity names come from the day files, so anyone can make one up;
// a name that a spreadsheet would run is written as text. Figures are left alone.
void TestUsageReport::namesThatLookLikeFormulas() {
    QFETCH(QString, name);
    QFETCH(QString, written);
    QCOMPARE(UsageSpreadsheet::field(name), written);

    // The checks below search the sheets for the name, so the empty row ends with the direct call.
    if (name.isEmpty())
        return;
    Fixture fx;
    fx.write("resource/cal.res",
             {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------", "----------"});
    fx.write("labs/Lab/labdata.res", {"local", "Periods", "60", "1", "2"});
    // The name serves as both holder and activity of the first block. The second block uses "-Bo"
    // and "-1", so each user has 1 of 2 hours, or 50.0%.
    fx.write("labs/Lab/" + DayFile::fileName(kMonday), {name, u'?' + name, "-Bo", "?-1"});
    const QList<UsageReport::Resource> lab{{QStringLiteral("Lab"), 0}};
    UsageStats::Run run(fx.dir(), kMonday, kMonday);
    QCOMPARE(UsageReport::gather(run, lab, allItems()).message, QString());
    const QString users = UsageSpreadsheet::build(run, lab, Item::UserTotals).lines.join(u'\n');
    // User names lose their commas, so the expected text does too, on a copy because remove
    // changes the string in place. The leading line break ties the match to the start of a line.
    QVERIFY2(users.contains(u'\n' + QString(written).remove(u',') + ",1.0,50.0%\n'-Bo,1.0,50.0%"), qPrintable(users));
    const QString activities = UsageSpreadsheet::build(run, lab, Item::ActivityTotals).lines.join(u'\n');
    // Activity names keep their commas, so the field is expected exactly as written.
    QVERIFY2(activities.contains(u'\n' + written + ",1,"), qPrintable(activities));
    // An activity called "-1" is guarded although it reads as a number, because it is a name; the
    // hours after it are not.
    QVERIFY2(activities.contains("\n'-1,1,"), qPrintable(activities));
}

// Supplies a main without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestUsageReport)
#include "tst_usagereport.moc"
