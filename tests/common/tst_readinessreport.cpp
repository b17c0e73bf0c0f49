/*
 * Tests for the readiness report of one resource, in two halves that meet in a Facts value.
 * compose() turns Facts into a document: those tests change a few fields of a filled-in baseline,
 * then look up paragraphs by heading or cut out the recurring listing. gather() fills Facts from
 * the data folder: those tests write real files into a fixture, check what was read, and one of
 * them passes the result on to compose(). Texts and run styles are compared exactly, so a trailing
 * blank counts as much as a word.
 */
#include <QTest>

#include "Fixture.h"
#include "core/TextFile.h"
#include "recurring/RecurringRecord.h"
#include "reports/ReadinessReport.h"

using namespace kelvo;
using namespace kelvo::test;
using ReadinessReport::Facts;

namespace {

// The blank at the end is part of the heading. item() compares the whole first run with the string
// it is given, so without that blank the paragraph would not be found.
const QString kRecurringHeading = QStringLiteral("Recurring Scheduled Times for this Resource: ");
// Doubles as the end mark in listing(), because this item follows the recurring one in the report.
const QString kPendingHeading = QStringLiteral("Pending Time Limit for this Resource: ");

// Labels count from 1 while block indexes count from 0, so an entry for block 2 is listed as
// "Period 3".
QList<TimeBlock> periods(int count) {
    QList<TimeBlock> blocks;
    for (int n = 1; n <= count; ++n)
        blocks.append({QStringLiteral("Period %1").arg(n), 45});
    return blocks;
}

// A baseline with valid dates, a six-block timetable, no limit and no reporting. The recurring
// record is left as constructed, which the report treats as having no recurring file. Tests change
// only the fields they are about.
Facts someFacts() {
    Facts f;
    f.resource = QStringLiteral("North Lab");
    f.schoolName = QStringLiteral("Test School");
    f.firstDay = QDate(2024, 9, 1);
    f.lastDay = QDate(2025, 6, 30);
    f.enrolledUsers = 3;
    f.timeTypeLine = QStringLiteral("Periods");
    f.blocks = periods(6);
    f.limitModeLine = QStringLiteral("nolimit");
    f.activityLine = QStringLiteral("no use");
    return f;
}

// The paragraph that begins with a heading.
Paragraph item(const ComposedDocument& doc, const QString& heading) {
    // Matches on the first run alone, since heading and value are separate runs of one paragraph.
    // The empty check has to come first because first() needs a run to return.
    for (const Paragraph& p : doc.paragraphs())
        if (!p.runs.isEmpty() && p.runs.first().text == heading)
            return p;
    // A heading that is not in the document gives an empty paragraph, so the caller's text
    // comparison fails with a readable message.
    return {};
}

// The recurring listing: the paragraphs between its heading and the next one,
// without the blank lines.
QStringList listing(const ComposedDocument& doc) {
    // The order of the checks matters. The flag is set after the append, so the heading is left
    // out of its own listing, and the break comes first, so the next item's heading is left out
    // too.
    QStringList lines;
    bool inside = false;
    for (const Paragraph& p : doc.paragraphs()) {
        const QString text = p.text();
        if (text.startsWith(kPendingHeading))
            break;
        if (inside && !text.isEmpty())
            lines << text;
        if (text == kRecurringHeading)
            inside = true;
    }
    return lines;
}

// Day and block are 0-based indexes into the record: in a weekly record {2, 5, "Club"} is
// Wednesday, sixth block.
struct Entry {
    int day;
    int block;
    QString text;
};

// Builds the record in memory only. The length is stored apart from the entries, so a test can set
// an entry on a day beyond the cycle.
RecurringRecord record(const QString& kind, qint16 length, const QList<Entry>& entries) {
    RecurringRecord r;
    r.setKind(kind);
    r.setCycleLength(length);
    for (const Entry& e : entries)
        r.setEntry(e.day, e.block, e.text);
    return r;
}

// An expected entry line: ten blanks and a dash, then the 45 characters from listedLine(). Day
// headings have only five blanks, which is how recurringListing() tells the two apart.
QString line(const QString& label, const QString& entry) {
    return QStringLiteral("          -") + ReadinessReport::listedLine(label, entry);
}

}  // namespace

// Lets a RecurringRecord travel through a test data column, which stores its values by metatype.
Q_DECLARE_METATYPE(RecurringRecord)

class TestReadinessReport : public QObject {
    Q_OBJECT
private slots:
    void listedLine();
    void items_data();
    void items();
    void runs();
    void recurringListing_data();
    void recurringListing();
    void gatherReadsTheFilesAndChangesNothing();
    void gatherCallsAMissingTimetableNotSetUp();
};

// The label is filled with full stops to 25 characters and the entry with blanks to 20. "Period 1"
// has 8 characters and so gets 17 stops; "8:00 - 8:30" has 11 and gets 14.
void TestReadinessReport::listedLine() {
    // Every entry label starts at character 26 of the 45-character line.
    QCOMPARE(ReadinessReport::listedLine("Period 1", "Math"),
             QStringLiteral("Period 1.................Math                "));
    QCOMPARE(ReadinessReport::listedLine("8:00 - 8:30", "Team meeting long te"),
             QStringLiteral("8:00 - 8:30..............Team meeting long te"));
    // A label of 45 characters or more gets no full stops; its end gives way.
    const QString longLabel(50, u'L');
    // The line stays 50 characters long, as long as its label. The padded entry takes the last 20
    // of them, which leaves 30 of the label.
    QCOMPARE(ReadinessReport::listedLine(longLabel, "Club"), QString(30, u'L') + "Club" + QString(16, u' '));
}

// The first five columns go into the facts, the last three are the values expected behind their
// headings. The limit is 12 in each row.
void TestReadinessReport::items_data() {
    QTest::addColumn<QString>("limitMode");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QStringList>("pendingList");
    QTest::addColumn<QStringList>("usageList");
    QTest::addColumn<QString>("schoolName");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("reporting");
    QTest::addColumn<QString>("school");

    const QStringList none;
    QTest::newRow("no limit, reporting off") << "nolimit"
                                             << "no use" << none << none << "Test School"
                                             << "None "
                                             << "Disabled"
                                             << "     Test School";
    QTest::newRow("total limit, required") << "totlimit"
                                           << "req use" << none << none << "Test School"
                                           << "12 time blocks (Sum of pending time in all resources)"
                                           << "Required Activity Reporting"
                                           << "     Test School";
    // The activity line is recognised with blanks around it. An empty school name is replaced by
    // NOT SET, behind the same five blanks as a real name.
    QTest::newRow("per resource, voluntary, padded") << "perlimit"
                                                     << "  use " << none << none << ""
                                                     << "12 time blocks (Pending time in this resource)"
                                                     << "Activity Reporting Enabled (Voluntary)"
                                                     << "     NOT SET";
    // One trailing blank is enough to make the limit mode unknown, so unlike the activity line it
    // is compared untrimmed. The value is then a single blank, not "None ".
    QTest::newRow("unknown limit mode") << "perlimit "
                                        << "whatever" << none << none << "Test School"
                                        << " "
                                        << "Disabled"
                                        << "     Test School";
    // An exclusion wins over the settings: a total limit of 12 still gives "None " and required
    // reporting gives "Disabled". Blanks around a listed name are ignored.
    QTest::newRow("on both exclusion lists")
        << "totlimit"
        << "req use" << QStringList{"Cart", "  North Lab "} << QStringList{"NORTH lab"} << "Test School"
        << "None "
        << "Disabled"
        << "     Test School";
    // The pending list compares letter case; the activity list does not.
    QTest::newRow("pending list in other case")
        << "perlimit"
        << "use" << QStringList{"north lab"} << QStringList{"North Lab 2"} << "Test School"
        << "12 time blocks (Pending time in this resource)"
        << "Activity Reporting Enabled (Voluntary)"
        << "     Test School";
}

void TestReadinessReport::items() {
    QFETCH(QString, limitMode);
    QFETCH(QString, activity);
    QFETCH(QStringList, pendingList);
    QFETCH(QStringList, usageList);
    QFETCH(QString, schoolName);
    Facts f = someFacts();
    f.limitModeLine = limitMode;
    // Set for "nolimit" too, where the expected "None " shows that the number is ignored in that
    // mode.
    f.limit = 12;
    f.activityLine = activity;
    f.pendingExclusions = pendingList;
    f.activityExclusions = usageList;
    f.schoolName = schoolName;
    const ComposedDocument doc = ReadinessReport::compose(f);

    QFETCH(QString, pending);
    QFETCH(QString, reporting);
    QFETCH(QString, school);
    // text() joins the runs of the paragraph, so this checks wording only; the styles are left to
    // runs().
    QCOMPARE(item(doc, kPendingHeading).text(), kPendingHeading + pending);
    QCOMPARE(item(doc, "Activity Reporting for this Resource: ").text(),
             "Activity Reporting for this Resource: " + reporting);
    QCOMPARE(item(doc, "School Name: ").text(), "School Name: " + school);
    QCOMPARE(item(doc, "Calendar Start Date: ").text(), QStringLiteral("Calendar Start Date: 9/1/2024"));
    QCOMPARE(item(doc, "Number of enrolled users: ").text(), QStringLiteral("Number of enrolled users: 3"));
}

void TestReadinessReport::runs() {
    Facts f = someFacts();
    // The filler line as time type stands for a timetable that is not set up, and an invalid QDate
    // for a date that is not set. Both must come out as words, but only the first in red.
    f.timeTypeLine = kFillerLine;
    f.firstDay = QDate();
    const ComposedDocument doc = ReadinessReport::compose(f);

    const Paragraph title = doc.paragraphs().first();
    QCOMPARE(title.text(), QStringLiteral("Readiness Report for \"North Lab\""));
    QCOMPARE(title.runs.first().style.points, 14);
    QVERIFY(title.runs.first().style.bold && title.runs.first().style.underline);
    QCOMPARE(title.runs.first().style.family, QStringLiteral("Times New Roman"));

    CharStyle headingStyle;
    headingStyle.bold = true;
    headingStyle.underline = true;
    const CharStyle plain;
    CharStyle redBold;
    redBold.bold = true;
    redBold.colour = kRed;

    const Paragraph format = item(doc, "Time Format for this Resource: ");
    // Comparing the whole run list also fixes how the paragraph is split: exactly two runs, with
    // the heading's trailing blank in the first.
    QCOMPARE(format.runs, (QList<Run>{{"Time Format for this Resource: ", headingStyle}, {"NOT SETUP", redBold}}));
    // The red covers the value only: the items after it are black again.
    QCOMPARE(item(doc, "Recurring Scheduled Times for this Resource: ").runs,
             (QList<Run>{{kRecurringHeading, headingStyle}}));
    QCOMPARE(item(doc, kPendingHeading).runs, (QList<Run>{{kPendingHeading, headingStyle}, {"None ", plain}}));
    QCOMPARE(item(doc, "Calendar Start Date: ").runs,
             (QList<Run>{{"Calendar Start Date: ", headingStyle}, {"NOT SET", plain}}));
    // A timetable that is not set up has no blocks to list.
    QCOMPARE(listing(doc), QStringList{"None set for this lab"});

    // Two line breaks end each item, three the last.
    const QList<Paragraph>& all = doc.paragraphs();
    // One break ends the text line and each further one adds an empty paragraph. Two after the
    // title leave one empty paragraph; three at the end put the last item fourth from the end.
    QCOMPARE(all.at(1).text(), QString());
    QCOMPARE(all.at(all.size() - 1).text(), QString());
    QCOMPARE(all.at(all.size() - 3).text(), QString());
    QVERIFY(all.at(all.size() - 4).text().startsWith("Activity Reporting"));
}

void TestReadinessReport::recurringListing_data() {
    QTest::addColumn<RecurringRecord>("recurring");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no recurring file") << RecurringRecord() << QStringList{"None set for this lab"};
    // Tuesday has no entries and gets no heading, so the listing goes straight from Monday to
    // Wednesday.
    QTest::newRow("weekly, Monday and Wednesday")
        << record("week", 7, {{0, 0, "Math"}, {0, 2, "Science"}, {2, 5, "Club"}})
        << QStringList{"     Monday", line("Period 1", "Math"), line("Period 3", "Science"), "     Wednesday",
                       line("Period 6", "Club")};
    // Friday holds nothing but a closed entry, so its heading goes as well.
    QTest::newRow("closed in any case is left out")
        << record("week", 7, {{1, 0, "CLOSED"}, {1, 1, "  Closed "}, {1, 2, "Lunch"}, {4, 0, "closed"}})
        << QStringList{"     Tuesday", line("Period 3", "Lunch")};
    QTest::newRow("only closed entries") << record("week", 7, {{0, 0, "ClOsEd"}, {3, 3, "closed  "}})
                                         << QStringList{"None set for this lab"};
    // The listing goes by the entries present and not by the cycle length: day index 5 is outside
    // a cycle of 5 but still appears, as Rotation Day 6.
    QTest::newRow("cycle shortened with Day 6 still set")
        << record("rotating", 5, {{0, 1, "Band"}, {5, 0, "Old"}})
        << QStringList{"     Rotation Day 1", line("Period 2", "Band"), "     Rotation Day 6", line("Period 1", "Old")};
    // The baseline has blocks 0 to 5, so block 8 has no label to be listed under, and Sunday gets
    // no heading either.
    QTest::newRow("entry past the last block")
        << record("week", 7, {{6, 8, "Ghost"}}) << QStringList{"None set for this lab"};
}

void TestReadinessReport::recurringListing() {
    QFETCH(RecurringRecord, recurring);
    Facts f = someFacts();
    f.recurring = recurring;
    const ComposedDocument doc = ReadinessReport::compose(f);
    QFETCH(QStringList, expected);
    QCOMPARE(listing(doc), expected);

    // Day names are underlined, the lines under them are not.
    for (const Paragraph& p : doc.paragraphs()) {
        const QString text = p.text();
        // Five blanks but not ten means a day heading. Its blanks are a run of their own without
        // underline, hence the different checks on the first and last run.
        if (text.startsWith("     ") && !text.startsWith("          ")) {
            QVERIFY2(p.runs.last().style.underline, qPrintable(text));
            QVERIFY(!p.runs.first().style.underline);
        } else if (text.startsWith("          -")) {
            QVERIFY(!p.runs.first().style.underline && !p.runs.first().style.bold);
        }
    }
}

void TestReadinessReport::gatherReadsTheFilesAndChangesNothing() {
    Fixture fx;
    // The limit is written with blanks around it and must come back as the number 7, while the
    // empty school name stays empty until compose() words it.
    fx.write("resource/kvdata.dat", paddedSettings({{6, "totlimit"}, {7, " 7 "}, {12, " req use"}, {14, ""}}));
    // Three names and a blank line: every line counts.
    fx.write("resource/users.res", {"*Boss, Ann", "", "Lee, Tom", "+New, Kim"});
    fx.write("labs/North Lab/labdata.res", TimetableFile::newFile());
    RecurringRecord r = record("week", 7, {{0, 0, "Math"}});
    QVERIFY(RecurringRecord::save(fx.dir(), "North Lab", r).isEmpty());
    // gather() drops the blank line but keeps the leading blank of " North Lab". Trimming and
    // comparing names is left to compose().
    fx.write("resource/pending.res", {"Cart", "", " North Lab"});
    fx.write("resource/usage.res", {"north LAB"});
    // Taken after the last write and before gather(), so a file added or altered by reading would
    // show as a difference.
    const QStringList before = fx.snapshot();

    Facts f;
    QCOMPARE(ReadinessReport::gather(fx.dir(), "North Lab", QDate(2024, 9, 1), QDate(), f), QString());
    QCOMPARE(fx.snapshot(), before);
    QCOMPARE(f.enrolledUsers, 4);
    QCOMPARE(f.schoolName, QString());
    QCOMPARE(f.limitModeLine, QStringLiteral("totlimit"));
    QCOMPARE(f.limit, qint16(7));
    QCOMPARE(f.timeTypeLine, kFillerLine);
    QVERIFY(f.blocks.isEmpty());
    QCOMPARE(f.recurring.entry(0, 0).trimmed(), QStringLiteral("Math"));
    QCOMPARE(f.pendingExclusions, (QStringList{"Cart", " North Lab"}));
    QCOMPARE(f.activityExclusions, QStringList{"north LAB"});

    const ComposedDocument doc = ReadinessReport::compose(f);
    QCOMPARE(item(doc, "School Name: ").text(), QStringLiteral("School Name:      NOT SET"));
    QCOMPARE(item(doc, "Calendar End Date: ").text(), QStringLiteral("Calendar End Date: NOT SET"));
    // The settings say a total limit of 7, but the resource is on the pending exclusion list.
    QCOMPARE(item(doc, kPendingHeading).text(), kPendingHeading + "None ");
    // "Math" was read into the record, yet a timetable without blocks leaves nothing to list it
    // under.
    QCOMPARE(listing(doc), QStringList{"None set for this lab"});
}

void TestReadinessReport::gatherCallsAMissingTimetableNotSetUp() {
    Fixture fx;
    fx.writeSettings();
    Facts f;
    // No roster, timetable, recurring file or lists: nothing set up, nothing refused.
    QCOMPARE(ReadinessReport::gather(fx.dir(), "Cart", QDate(), QDate(), f), QString());
    QCOMPARE(f.enrolledUsers, 0);
    QCOMPARE(f.timeTypeLine, kFillerLine);
    QVERIFY(!f.recurring.exists());
    // Reading about a resource without a folder must not create that folder.
    QVERIFY(!fx.exists("labs/Cart"));

    // A settings file that is missing is said, naming it.
    Fixture empty;
    // An absent settings file is the one gap refused here; the lists, roster and timetable may be
    // absent.
    const QString error = ReadinessReport::gather(empty.dir(), "Cart", QDate(), QDate(), f);
    QVERIFY2(error.contains("kvdata.dat"), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestReadinessReport)
#include "tst_readinessreport.moc"
