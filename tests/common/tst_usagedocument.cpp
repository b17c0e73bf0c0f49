/*
 * Checks the usage report against a small school that writeSchool puts on disk, with figures small
 * enough to work out by hand. The helper document() makes a UsageStats::Run over Monday to Friday,
 * lets UsageReport::gather fill it for the ticked resources and items, and passes it to
 * UsageDocument::build. Gathering has to come first and with the same items, because build works
 * from that run. Some tests compare the paragraphs in memory; the later ones write the real files,
 * and two of them have an office program read the result back.
 */
#include <QDir>
#include <QTest>

#include "Fixture.h"
#include "LibreOffice.h"
#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"
#include "reports/UsageDocument.h"
#include "reports/UsageReport.h"
#include "reports/UsageSpreadsheet.h"
#include "reports/UsageStats.h"

using namespace kelvo;
using namespace kelvo::test;
using UsageReport::Item;

namespace {

const QDate kMonday(2025, 3, 3);
// kNames takes its value from this constant during start-up, so kCart has to stay defined above
// it.
const QString kCart = QStringLiteral("Computer Cart Number");  // 20 characters: cut in the comparison

// Three resources over Monday to Friday, in list order:
//   North Lab  6 blocks of 60 a day; each day Sam Smith holds 2 blocks (Math, none),
//              "Lee, Ann" 1 block of the placeholder activity: 15 hours of 30
//   the cart   4 blocks a day, a recurring "Club" on Monday's first block: 1 hour of 20
//   Quiet Room 2 blocks a day, one block held by Pat on Tuesday without an activity
const QStringList kNames{"North Lab", kCart, "Quiet Room"};

// A day file holds two lines for each block: the user, then a question mark followed by the
// activity, if there is one. North Lab's six lines therefore fill its first 3 blocks of 6. The
// hours and shares expected in the tests come from here, so changing one block moves figures in
// several rows.
void writeSchool(const Fixture& fx) {
    fx.write("resource/cal.res",
             {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------", "----------"});
    // Runs parallel to kNames. As the periods start at 1, the last period is also the number of
    // blocks a day.
    const QList<int> periods{6, 4, 2};
    for (int i = 0; i < kNames.size(); ++i)
        fx.write("labs/" + kNames[i] + "/labdata.res", {"local", "Periods", "60", "1", QString::number(periods[i])});
    for (int day = 0; day < 5; ++day)
        fx.write("labs/North Lab/" + DayFile::fileName(kMonday.addDays(day)),
                 {"Sam Smith", "?Math", "Lee, Ann", "?Choose Activity...", "Sam Smith", "?"});
    fx.write("labs/Quiet Room/" + DayFile::fileName(kMonday.addDays(1)), {"Pat", "?"});
    RecurringRecord record;
    // The cart gets no day file, so its single hour comes from this recurring record alone.
    record.setKind("week");
    record.setEntry(0, 0, "Club");
    QCOMPARE(RecurringRecord::save(fx.dir(), kCart, record), QString());
}

// The document for the resources at `positions`, after the run gathered what the items need.
ComposedDocument document(const Fixture& fx, const QList<int>& positions, UsageReport::Items items) {
    QList<UsageReport::Resource> ticked;
    for (int p : positions)
        ticked.append({kNames[p], p});
    UsageStats::Run run(fx.dir(), kMonday, kMonday.addDays(4));
    const UsageStats::Outcome outcome = UsageReport::gather(run, ticked, items);
    // QCOMPARE returns without a value when it fails, which a function with a result cannot do, so
    // a failed gathering ends the whole program here.
    if (!outcome.ok())
        qFatal("gathering failed: %s", qPrintable(outcome.message));
    return UsageDocument::build(run, ticked, items, {QStringLiteral("Maple School"), kMonday, kMonday.addDays(4)});
}

// The paragraphs after the title block (title, school, dates and two blank lines).
QStringList body(const ComposedDocument& doc) {
    QStringList texts;
    // Index i in the result is paragraph i + 5 of the document; tests that look at both have to
    // add the 5.
    for (qsizetype i = 5; i < doc.paragraphs().size(); ++i)
        texts << doc.paragraphs()[i].text();
    return texts;
}

// The flags are bold, italic and underline, in this order; the calls below pass them as bare true
// and false.
CharStyle style(const QString& family, int points, bool bold, bool italic, bool underline) {
    CharStyle s;
    s.family = family;
    s.points = points;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    return s;
}

// Text for failure messages only: Maple School in bold italics at 14 points reads [Maple
// School|Times New Roman 14bi].
QString describe(const Paragraph& p) {
    QStringList runs;
    for (const Run& r : p.runs)
        runs << QStringLiteral("[%1|%2 %3%4%5%6]")
                    .arg(r.text, r.style.family)
                    .arg(r.style.points)
                    .arg(r.style.bold ? "b" : "", r.style.italic ? "i" : "", r.style.underline ? "u" : "");
    return runs.join(u' ');
}

// Times is expected for headings and running text, Courier for the comparison and user lines,
// whose columns line up only when all characters are equally wide.
const QString kTimes = QStringLiteral("Times New Roman");
const QString kCourier = QStringLiteral("Courier New");

}  // namespace

// Lets Items travel through the table of items_data. It must stand outside any namespace and
// before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(kelvo::UsageReport::Items)

class TestUsageDocument : public QObject {
    Q_OBJECT

private slots:
    void title();
    void items_data();
    void items();
    void styles();
    void notesAloneAreItalic();
    void comparisonLabel_data();
    void comparisonLabel();
    void writtenFile();
    void wordProcessorReadsTheReport();
    void spreadsheetReadsTheReport();
};

void TestUsageDocument::title() {
    Fixture fx;
    writeSchool(fx);
    const ComposedDocument doc = document(fx, {0}, Item::TotalHours);
    const QList<Paragraph>& p = doc.paragraphs();
    QCOMPARE(p[0].runs, (QList<Run>{{"Scheduled Resources Report", style(kTimes, 20, true, false, true)}}));
    // The mark carries a style of its own, apart from the runs: the title's text has 20 points and
    // an underline, while its mark has 14 points and none.
    QCOMPARE(p[0].mark, style(kTimes, 14, true, false, false));
    QCOMPARE(p[1].runs, (QList<Run>{{"Maple School", style(kTimes, 14, true, true, false)}}));
    QCOMPARE(p[2].runs, (QList<Run>{{"March 3, 2025 through March 7, 2025", style(kTimes, 12, true, false, false)}}));
    QCOMPARE(p[3].text(), QString());
    QCOMPARE(p[4].text(), QString());
    for (const Paragraph& paragraph : p)
        QCOMPARE(paragraph.alignment, Alignment::Left);
}

// Rows give the exact paragraphs, blank ones included. The shares have different bases: comparison
// and users take the 16 hours of both resources, activity totals only the 11 hours left without
// North Lab's 5 blocks that have a bare question mark. Bars are cut, not rounded: 1 of 16 hours is
// 3.125 of 50 signs and shows 3. User shares are rounded to one decimal, so 5 of 16 hours, 31.25%,
// shows as 31.3%.
void TestUsageDocument::items_data() {
    QTest::addColumn<UsageReport::Items>("items");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("total hours") << UsageReport::Items(Item::TotalHours)
                                 << QStringList{"Total Scheduled Time for North Lab:  15 hours.", "",
                                                "Total Scheduled Time for " + kCart + ":  1 hours.", "", ""};
    // North Lab has 6 blocks on 5 days, 30 hours, so 15 are 50%. The cart has 4 on 5 days, 20
    // hours, so 1 is 5%.
    QTest::newRow("usage vs capacity") << UsageReport::Items(Item::UsageVsCapacity)
                                       << QStringList{
                                              "Usage vs. Capacity for North Lab:  15 / 30 hours (50% capacity).", "",
                                              "Usage vs. Capacity for " + kCart + ":  1 / 20 hours (5% capacity).", "",
                                              ""};
    // With both items ticked the lines are grouped by resource, with one blank after each pair and
    // one more at the end of the section.
    QTest::newRow("both resource items") << (Item::TotalHours | Item::UsageVsCapacity)
                                         << QStringList{
                                                "Total Scheduled Time for North Lab:  15 hours.",
                                                "Usage vs. Capacity for North Lab:  15 / 30 hours (50% capacity).",
                                                "",
                                                "Total Scheduled Time for " + kCart + ":  1 hours.",
                                                "Usage vs. Capacity for " + kCart + ":  1 / 20 hours (5% capacity).",
                                                "",
                                                ""};
    // 15 of 16 hours: 46 signs of 50; the long name loses its end to a colon.
    QTest::newRow("comparison") << UsageReport::Items(Item::UsageComparison)
                                << QStringList{"Resource Usage Comparison:",
                                               "North Lab:         " + QString(46, u'=') + "(93.75%)",
                                               "Computer Cart Num:===(6.25%)", ""};
    // The placeholder activity is "Unspecified"; shares of 11 hours.
    QTest::newRow("activity totals") << UsageReport::Items(Item::ActivityTotals)
                                     << QStringList{"",
                                                    "Resource Activity Usage Totals:",
                                                    "    Block Scheduled Time:  1 hours (9.09%)",
                                                    "    Math:  5 hours (45.45%)",
                                                    "    Unspecified:  5 hours (45.45%)",
                                                    ""};
    // Shares are taken within each resource here: Math is 5 of North Lab's 10 hours that count for
    // activities. Trailing zeros go but the point stays, hence 50.% and 100.%.
    QTest::newRow("activity by resource") << UsageReport::Items(Item::ActivityByResource)
                                          << QStringList{"",
                                                         "Activity Usage by Resource:",
                                                         "    North Lab:",
                                                         "        Math: 5 hours (50.%)",
                                                         "        Unspecified: 5 hours (50.%)",
                                                         "    " + kCart + ":",
                                                         "        Block Scheduled Time: 1 hours (100.%)",
                                                         ""};
    // Sorted by the whole line without regard to case; the comma stays in the name.
    QTest::newRow("user totals") << UsageReport::Items(Item::UserTotals)
                                 << QStringList{"",
                                                "Teacher Usage Totals:",
                                                "    Club:                1.0 hours (6.3%)",
                                                "    Lee, Ann:            5.0 hours (31.3%)",
                                                "    Sam Smith:           10.0 hours (62.5%)",
                                                ""};
}

void TestUsageDocument::items() {
    QFETCH(UsageReport::Items, items);
    Fixture fx;
    writeSchool(fx);
    QTEST(body(document(fx, {0, 1}, items)), "texts");
}

void TestUsageDocument::styles() {
    Fixture fx;
    writeSchool(fx);
    // Built from allItems, so an item added there is ticked here without a change to this test.
    UsageReport::Items all;
    for (Item item : UsageReport::allItems())
        all |= item;
    const ComposedDocument doc = document(fx, {0, 1}, all);
    const QList<Paragraph>& p = doc.paragraphs();
    // Sections in a fixed order whatever the order of the ticks.
    auto find = [&](const QString& start) {
        for (qsizetype i = 0; i < p.size(); ++i)
            if (p[i].text().startsWith(start))
                return i;
        return qsizetype(-1);
    };
    const qsizetype total = find("Total Scheduled Time for North Lab:");
    const qsizetype comparison = find("Resource Usage Comparison:");
    const qsizetype totals = find("Resource Activity Usage Totals:");
    const qsizetype byResource = find("Activity Usage by Resource:");
    const qsizetype users = find("Teacher Usage Totals:");
    // A section that is not found has index -1. The chain rises strictly from above 0, so this one
    // check covers both presence and order.
    QVERIFY(total > 0 && total < comparison && comparison < totals && totals < byResource && byResource < users);

    const CharStyle heading = style(kTimes, 12, true, false, true);
    const CharStyle plain = style(kTimes, 12, false, false, false);
    QCOMPARE(p[total].runs, (QList<Run>{{"Total Scheduled Time for North Lab:", heading}, {"  15 hours.", plain}}));
    QCOMPARE(p[comparison].runs, (QList<Run>{{"Resource Usage Comparison:", heading}}));
    QCOMPARE(p[comparison + 1].runs.constFirst().style, style(kCourier, 12, true, false, false));
    // Bold ends with the comparison: the blank line before the next section is not bold.
    QCOMPARE(p[comparison + 3].mark, style(kCourier, 12, false, false, false));
    QCOMPARE(p[totals].runs, (QList<Run>{{"Resource Activity Usage Totals:", heading}}));
    QCOMPARE(p[totals + 1].runs.constFirst().style, plain);
    QCOMPARE(p[byResource + 1].runs, (QList<Run>{{"    North Lab:", style(kTimes, 12, true, false, false)}}));
    QCOMPARE(p[byResource + 2].runs.constFirst().style, plain);
    QCOMPARE(p[users].runs, (QList<Run>{{"Teacher Usage Totals:", heading}}));
    QCOMPARE(p[users + 1].runs.constFirst().style, style(kCourier, 10, false, false, false));
}

void TestUsageDocument::notesAloneAreItalic() {
    Fixture fx;
    writeSchool(fx);
    // Quiet Room has a user but no activity at all.
    const ComposedDocument doc = document(fx, {2}, Item::ActivityTotals | Item::ActivityByResource | Item::UserTotals);
    // A note ends no line: the next section's heading follows on the next line.
    QCOMPARE(body(doc), (QStringList{"", UsageDocument::kNoActivity, UsageDocument::kNoActivity,
                                     "Teacher Usage Totals:", "    Pat:                 1.0 hours (100.0%)", ""}));
    const QList<Paragraph>& p = doc.paragraphs();
    // Index 6 is the first note: the title block takes 0 to 4, and 5 is the blank line before the
    // note.
    QVERIFY(p[6].runs.constFirst().style.italic);
    QVERIFY(p[7].runs.constFirst().style.italic);
    QVERIFY(!p[8].runs.constFirst().style.italic);
    QVERIFY(!p[9].runs.constFirst().style.italic);

    // A second school with a timetable but no day files, so nobody holds a block. The folder name
    // must equal kNames[2], because document() asks for the resource by that name.
    Fixture quiet;
    quiet.write("resource/cal.res", {"9/01/2024", "6/30/2025", "-", "-", "-", "-", "-"});
    quiet.write("labs/Quiet Room/labdata.res", {"local", "Periods", "60", "1", "2"});
    const ComposedDocument noUsers = document(quiet, {2}, Item::UserTotals);
    QCOMPARE(body(noUsers), (QStringList{"", UsageDocument::kNoUsers}));
    QVERIFY(noUsers.paragraphs().constLast().runs.constFirst().style.italic);
    // The italics must end with the note: the style the document is left with is upright.
    QVERIFY(!noUsers.style().italic);
}

// Up to 17 characters the label is the name and a colon, padded to 19. A name of 18 is used whole,
// with neither colon nor padding. A longer one keeps its first 17 characters and gets a colon,
// which makes 18.
void TestUsageDocument::comparisonLabel_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::newRow("short") << "Lab"
                           << "Lab:               ";
    QTest::newRow("17 characters") << "Seventeen Letters"
                                   << "Seventeen Letters: ";
    QTest::newRow("18 characters, no colon") << "Eighteen Letters 1"
                                             << "Eighteen Letters 1";
    QTest::newRow("19 characters, cut") << "Nineteen Letters 12"
                                        << "Nineteen Letters :";
}

void TestUsageDocument::comparisonLabel() {
    QFETCH(QString, name);
    QTEST(UsageDocument::comparisonLabel(name), "label");
}

void TestUsageDocument::writtenFile() {
    Fixture fx;
    writeSchool(fx);
    // The older report has to be replaced as a whole; if the new one were added behind it, the
    // file would not start with the RTF signature.
    fx.write("temp.rtf", {"an older report"});
    QCOMPARE(UsageDocument::write(fx.dir(), document(fx, {0}, Item::TotalHours)), QString());
    const QByteArray rtf = fx.readBytes("temp.rtf");
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(rtf.contains("Total Scheduled Time for North Lab:"));
}

// The real temp.rtf of every item, as a word processor reads it: each shown
// paragraph with its runs' text, fonts, sizes, bold, italics and underlining.
void TestUsageDocument::wordProcessorReadsTheReport() {
    KELVO_REQUIRE_OFFICE();
    Fixture fx;
    writeSchool(fx);
    UsageReport::Items all;
    for (Item item : UsageReport::allItems())
        all |= item;
    const ComposedDocument doc = document(fx, {0, 1}, all);
    QCOMPARE(UsageDocument::write(fx.dir(), doc), QString());

    const Converted odt = convertRtfToFlatOdt(fx.dir().reportDocument());
    QVERIFY2(odt.ok(), qPrintable(odt.error));
    QString error;
    QList<Paragraph> back = readFlatOdt(odt.bytes, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The word processor keeps a run of blanks as pairs of a narrow space
    // (U+2006) and a blank: as many blanks as were written.
    for (Paragraph& p : back)
        for (Run& r : p.runs)
            r.text.replace(QString::fromUtf16(u"\u2006 "), QStringLiteral(" "));
    // Checked before the loop, which runs over the paragraphs read back and uses the same index in
    // the document. Only shown paragraphs count, so the two lists need not be equally long.
    QCOMPARE(back.size(), doc.shownParagraphs());
    for (qsizetype i = 0; i < back.size(); ++i) {
        // The runs are compared but the paragraph marks are not. QVERIFY2 is used for its message,
        // which shows both paragraphs with text and style.
        QVERIFY2(back[i].runs == doc.paragraphs()[i].runs,
                 qPrintable(QStringLiteral("paragraph %1\n   read: %2\n wanted: %3")
                                .arg(i)
                                .arg(describe(back[i]), describe(doc.paragraphs()[i]))));
        QCOMPARE(back[i].alignment, Alignment::Left);
    }
}

// The real temp.csv, as the spreadsheet shows its cells.
void TestUsageDocument::spreadsheetReadsTheReport() {
    KELVO_REQUIRE_OFFICE();
    Fixture fx;
    writeSchool(fx);
    const QList<UsageReport::Resource> ticked{{kNames[0], 0}, {kCart, 1}};
    UsageStats::Run run(fx.dir(), kMonday, kMonday.addDays(4));
    QCOMPARE(UsageReport::gather(run, ticked, Item::UsageComparison).message, QString());
    const UsageSpreadsheet::Sheet sheet = UsageSpreadsheet::build(run, ticked, Item::UsageComparison);
    QCOMPARE(UsageSpreadsheet::write(fx.dir(), sheet.lines), QString());

    QString error;
    const QList<QStringList> cells = readCsvWithCalc(fx.dir().reportSpreadsheet(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Cells are joined with a bar, so that a row compares as one string and an empty cell still
    // shows.
    QStringList rows;
    for (const QStringList& row : cells)
        rows << row.join(u'|');
    // Of the 16 hours of both resources, 15 give 93.75% and 1 gives 6.25%. The cart's name is not
    // cut here, unlike in the document's comparison. The row before the totals has a single blank
    // in its first cell and nothing in the other two.
    QCOMPARE(rows, (QStringList{"Lab Name|Total Hours Scheduled|Comparison", "North Lab|15|93.75%", kCart + "|1|6.25%",
                                " ||", "TOTALS:|16|100.00%"}));
}

// The tests open no window themselves, so an application object without a GUI is enough. The moc
// file is included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestUsageDocument)
#include "tst_usagedocument.moc"
