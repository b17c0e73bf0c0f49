/*
 * Composes printed schedules from a small school written to disk and checks the paragraphs, fonts,
 * outcome kinds and day files that result. Each test builds its own Fixture, fills it with
 * writeSchool(), describes the print job with request() and hands both to
 * ScheduleDocument::compose(). Block lines are then picked out with linesOf() or read by paragraph
 * index, and changes on disk are found through the fixture. The expected texts and indexes are
 * traced from the data in writeSchool(), so a change there shifts the results of several tests.
 */
#include <QDir>
#include <QLocale>
#include <QTest>

#include "Fixture.h"
#include "recurring/RecurringRecord.h"
#include "reports/ScheduleDocument.h"

using namespace kelvo;
using namespace kelvo::test;
using Kind = ScheduleDocument::Outcome::Kind;

namespace {

// Lab One and Cart have day files for this date, named 25-03-03.sch. Tests reach the inactive
// Tuesday with addDays(1) and the rotation's second day with addDays(2).
const QDate kMonday(2025, 3, 3);
const QString kList = QStringLiteral("labs/lab names.res");

// Builds the left column of a block line, the label followed by dots up to 45 characters: "Period
// 1" has 8, so it gets 37 dots. A label of 45 characters or more comes back unchanged, because
// QString makes an empty string from a count of zero or less.
QString padded(const QString& label) {
    return label + QString(45 - label.size(), u'.');
}

// Three resources: periods 1 to 3, a half-hour cart with a weekly standing
// reservation on Monday's second block, and a room on a two-day rotation that
// starts on Monday, with Tuesday inactive.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"Ann"});
    // The last entry makes Tuesday inactive. Without it Wednesday would be the third day counted
    // from Monday, which in a two-day rotation is Day A again, and the rotation row of
    // blockLines() would fail.
    f.write(QStringLiteral("resource/cal.res"), {"9/01/2024", "6/30/2025", "----------", "----------", "----------",
                                                 "----------", "----------", "3/4/2025"});
    // The request names the resources without the blank entry and without the asterisk, and Cart's
    // folder below has no asterisk either.
    f.write(kList, {"Lab One", "", "*Cart", "Room Three"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "3"});
    // An hour cut into 30-minute steps gives two blocks, expected in print as 9:00 - 9:30 and 9:30
    // - 10:00, without seconds or AM.
    f.write(QStringLiteral("labs/Cart/labdata.res"), {"local", "Times", "30", "9:00:00 AM", "10:00:00 AM"});
    f.write(QStringLiteral("labs/Room Three/labdata.res"), {"local", "Custom", "First", "60", "Second", "60"});

    RecurringRecord weekly;
    weekly.setKind(QStringLiteral("week"));
    weekly.setCycleLength(7);
    // Both numbers count from 0: day 0 of the cycle, then block 1, which is 9:30 to 10:00.
    weekly.setEntry(0, 1, QStringLiteral("Math Club"));
    // An empty result means the record was saved. On failure QVERIFY leaves the function with a
    // plain return, so this helper has to return void.
    QVERIFY(RecurringRecord::save(f.dir(), QStringLiteral("Cart"), weekly).isEmpty());

    RecurringRecord rotating;
    rotating.setKind(QStringLiteral("rotating"));
    rotating.setCycleLength(2);
    // The rotation counts from this date: Monday is day 0 with Day A and, as Tuesday is skipped,
    // Wednesday is day 1 with Day B.
    rotating.setFirstRotationDay(kMonday);
    rotating.setEntry(0, 0, QStringLiteral("Day A"));
    rotating.setEntry(1, 0, QStringLiteral("Day B"));
    QVERIFY(RecurringRecord::save(f.dir(), QStringLiteral("Room Three"), rotating).isEmpty());

    // Two lines for each block, the holder and then a question mark with the activity. The blanks
    // around Research must not reach the print, and Bob's "Choose Activity..." must print as no
    // activity.
    f.write(QStringLiteral("labs/Lab One/25-03-03.sch"),
            {"Ann", "? Research ", "--AVAILABLE--", "?", "Bob", "?Choose Activity..."});
    // The second pair, Ann with Research, lies on the block that Math Club holds, so the recurring
    // row shows which of the two is printed.
    f.write(QStringLiteral("labs/Cart/25-03-03.sch"), {"Bob", "?Typing", "Ann", "?Research"});
}

// Lists the three resources whatever is chosen, because missing day files are created for the
// listed ones and not just the printed ones. The activity and paper saver options keep their
// defaults; oneDayIsLaidOut() relies on activities being printed by default.
ScheduleDocument::Request request(const QStringList& chosen, const QDate& from, const QDate& to) {
    ScheduleDocument::Request r;
    r.from = from;
    r.to = to;
    r.listed = {"Lab One", "Cart", "Room Three"};
    r.chosen = chosen;
    r.schoolName = QStringLiteral("Hill School");
    return r;
}

// The paragraphs after the resource's heading up to the blank line that ends its blocks.
QList<Paragraph> linesOf(const ComposedDocument& doc, const QString& resource) {
    const QList<Paragraph>& ps = doc.paragraphs();
    QList<Paragraph> out;
    qsizetype i = 0;
    // Stops at the first match, so for a document of several dates only the blocks under the first
    // such heading are returned.
    while (i < ps.size() && ps[i].text() != resource)
        ++i;
    // The first step passes over the heading itself. If no heading matched, i already equals the
    // size, the loop does not run and the list stays empty.
    for (++i; i < ps.size() && !ps[i].text().isEmpty(); ++i)
        out << ps[i];
    return out;
}

// The flags come in the order bold, italic, underline, so style(times, 18, true, false, true) is
// bold and underlined.
CharStyle style(const QString& family, int points, bool bold = false, bool italic = false, bool underline = false) {
    return CharStyle{family, points, bold, italic, underline, kBlack};
}

}  // namespace

// Qt Test calls the private slots in their declared order and runs one with a _data partner once
// for each row. The class has no fields, so nothing is carried from one row or test to the next.
class TestScheduleDocument : public QObject {
    Q_OBJECT
private slots:
    void blockLines_data();
    void blockLines();
    void oneDayIsLaidOut();
    void datesAndResourcesRepeat();
    void nothingToPrint_data();
    void nothingToPrint();
    void stopsBeforeWritingAnything_data();
    void stopsBeforeWritingAnything();
    void calendarOnlyForARotatingCycle_data();
    void calendarOnlyForARotatingCycle();
};

// The column names and types must match the QFETCH calls in blockLines(). The lines and bold lists
// run in parallel, one entry for each block.
void TestScheduleDocument::blockLines_data() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("activity");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<bool>>("bold");

    // The same text marks a free block in the day file and in print, and it is also expected where
    // there is no day file.
    const QString free = QStringLiteral("--AVAILABLE--");
    QTest::newRow("holders and activities")
        << "Lab One" << kMonday << true
        << QStringList{padded("Period 1") + "Ann  (Research)", padded("Period 2") + free, padded("Period 3") + "Bob"}
        << QList<bool>{false, false, false};
    // Leaving activities out also removes the two blanks before the bracket: "Ann  (Research)"
    // becomes "Ann".
    QTest::newRow("activities left out") << "Lab One" << kMonday << false
                                         << QStringList{padded("Period 1") + "Ann", padded("Period 2") + free,
                                                        padded("Period 3") + "Bob"}
                                         << QList<bool>{false, false, false};
    // The standing reservation keeps its 20-character field and wins over the
    // day file's holder and activity.
    QTest::newRow("recurring entry") << "Cart" << kMonday << true
                                     << QStringList{padded("9:00 - 9:30") + "Bob  (Typing)",
                                                    padded("9:30 - 10:00") + "Math Club           "}
                                     << QList<bool>{false, true};
    // This is the inactive Tuesday. Lab One has no recurring cycle and still prints its three
    // periods, each of them free.
    QTest::newRow("no day file") << "Lab One" << kMonday.addDays(1) << true
                                 << QStringList{padded("Period 1") + free, padded("Period 2") + free,
                                                padded("Period 3") + free}
                                 << QList<bool>{false, false, false};
    // Tuesday is inactive, so Wednesday is the rotation's second day, not its first.
    QTest::newRow("rotation skips an inactive day")
        << "Room Three" << kMonday.addDays(2) << true
        << QStringList{padded("First") + "Day B               ", padded("Second") + free} << QList<bool>{true, false};
}

void TestScheduleDocument::blockLines() {
    QFETCH(QString, resource);
    QFETCH(QDate, date);
    QFETCH(bool, activity);
    QFETCH(QStringList, lines);
    QFETCH(QList<bool>, bold);
    Fixture f;
    writeSchool(f);
    ScheduleDocument::Request r = request({resource}, date, date);
    r.includeActivity = activity;
    // compose() may create day files as well as read them, so the file checks at the end have to
    // follow this call.
    const ScheduleDocument::Outcome out = ScheduleDocument::compose(f.dir(), r);
    QCOMPARE(out.kind, Kind::Ok);
    QStringList texts;
    QList<bool> bolds;
    for (const Paragraph& p : linesOf(out.document, resource)) {
        texts << p.text();
        // value(0) gives a default run for a paragraph without runs, where an index would be out
        // of range.
        bolds << p.runs.value(0).style.bold;
    }
    QCOMPARE(texts, lines);
    QCOMPARE(bolds, bold);
    // A printed resource without a day file has the date's missing files
    // created, empty, for every listed resource; on Monday the printed ones
    // have theirs, so nothing is created.
    for (const QString& lab : r.listed) {
        const QString file = QStringLiteral("labs/%1/%2").arg(lab, DayFile::fileName(date));
        // False for one case, Room Three on Monday: it has no day file and no Monday row prints
        // it. For Tuesday and Wednesday each of the three files must exist.
        QCOMPARE(f.exists(file), date != kMonday || lab != u"Room Three");
        if (date != kMonday)
            QCOMPARE(f.read(file), QStringList());
    }
}

// Fonts, sizes and styles of one date with a resource without and one with a
// standing reservation: only the second gets the note.
void TestScheduleDocument::oneDayIsLaidOut() {
    Fixture f;
    writeSchool(f);
    ScheduleDocument::Request r = request({"Lab One", "Cart"}, kMonday, kMonday);
    r.paperSaver = true;
    const ScheduleDocument::Outcome out = ScheduleDocument::compose(f.dir(), r);
    QCOMPARE(out.kind, Kind::Ok);
    const QString times = QStringLiteral("Times New Roman");
    const QString courier = QStringLiteral("Courier New");
    const QList<Paragraph>& ps = out.document.paragraphs();

    QStringList texts;
    for (const Paragraph& p : ps)
        texts << p.text();
    const QString title = "Schedules for " + QLocale().toString(kMonday, QLocale::LongFormat);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The index checks below follow this list: 3 and 8 are the resource headings, 10 is
    // the Math Club block and 12 the note.
    QCOMPARE(texts,
             (QStringList{title, "Hill School", "", "Lab One", padded("Period 1") + "Ann  (Research)",
                          padded("Period 2") + "--AVAILABLE--", padded("Period 3") + "Bob", "", "Cart",
                          padded("9:00 - 9:30") + "Bob  (Typing)", padded("9:30 - 10:00") + "Math Club           ", "",
                          "*Recurring scheduled times marked in bold", "", ""}));

    QCOMPARE(ps[0].alignment, Alignment::Centre);
    QCOMPARE(ps[0].runs.value(0).style, style(times, 18, true, false, true));
    QCOMPARE(ps[1].alignment, Alignment::Centre);
    QCOMPARE(ps[1].runs.value(0).style, style(times, 14, true));
    QCOMPARE(ps[2].alignment, Alignment::Left);
    // A blank paragraph has no text to carry a style, so its font is checked through its mark.
    QCOMPARE(ps[2].mark, style(times, 12));
    QCOMPARE(ps[3].runs.value(0).style, style(times, 12, true, false, true));
    QCOMPARE(ps[4].alignment, Alignment::Left);
    QCOMPARE(ps[4].runs.value(0).style, style(courier, 8));
    QCOMPARE(ps[10].runs.value(0).style, style(courier, 8, true));
    QCOMPARE(ps[12].runs.value(0).style, style(courier, 8, false, true));
    QCOMPARE(ps[13].mark, style(courier, 8));

    // Without the paper saver only the block lines grow.
    r.paperSaver = false;
    const ScheduleDocument::Outcome large = ScheduleDocument::compose(f.dir(), r);
    QCOMPARE(large.document.paragraphs()[0].runs.value(0).style.points, 18);
    QCOMPARE(large.document.paragraphs()[3].runs.value(0).style.points, 12);
    QCOMPARE(large.document.paragraphs()[4].runs.value(0).style, style(courier, 12));
}

void TestScheduleDocument::datesAndResourcesRepeat() {
    Fixture f;
    writeSchool(f);
    // Three dates with two resources give nine headings, each date's title before its resources.
    // The inactive Tuesday is printed like the others.
    const ScheduleDocument::Outcome out =
        ScheduleDocument::compose(f.dir(), request({"Lab One", "Room Three"}, kMonday, kMonday.addDays(2)));
    QCOMPARE(out.kind, Kind::Ok);
    QStringList headings;
    for (const Paragraph& p : out.document.paragraphs())
        if (p.text().startsWith(u"Schedules for ") || p.text() == u"Lab One" || p.text() == u"Room Three")
            headings << p.text();
    QStringList expected;
    for (int i = 0; i < 3; ++i)
        expected << "Schedules for " + QLocale().toString(kMonday.addDays(i), QLocale::LongFormat) << "Lab One"
                 << "Room Three";
    QCOMPARE(headings, expected);
}

void TestScheduleDocument::nothingToPrint_data() {
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<int>("days");  // from the first date to the last
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("paragraphs");
    // An empty choice still returns a document of four paragraphs beside its message, while
    // reversed dates count as Ok and leave a single paragraph.
    QTest::newRow("no resource ticked") << QStringList() << 0 << Kind::NothingChosen << 4;
    QTest::newRow("dates the wrong way round") << QStringList{"Lab One"} << -1 << Kind::Ok << 1;
}

void TestScheduleDocument::nothingToPrint() {
    QFETCH(QStringList, chosen);
    QFETCH(int, days);
    QFETCH(Kind, kind);
    QFETCH(int, paragraphs);
    Fixture f;
    writeSchool(f);
    const QStringList before = f.snapshot();
    // The first date is Tuesday, which has no day files, so one created by mistake would change
    // the snapshot. With days at -1 the last date is Monday, one day before the first.
    const ScheduleDocument::Outcome out =
        ScheduleDocument::compose(f.dir(), request(chosen, kMonday.addDays(1), kMonday.addDays(1 + days)));
    QCOMPARE(out.kind, kind);
    QCOMPARE(out.message, kind == Kind::NothingChosen ? ScheduleDocument::kNothingChosen : QString());
    QCOMPARE(out.document.paragraphs().size(), paragraphs);
    QCOMPARE(f.snapshot(), before);
}

void TestScheduleDocument::stopsBeforeWritingAnything_data() {
    QTest::addColumn<QString>("damage");  // a file replaced, or a folder where a file should be
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("named");
    // The named column stays empty here because the test compares this kind's whole message.
    QTest::newRow("time type not set on the last resource")
        << "labs/Room Three/labdata.res" << Kind::TimeTypeNotSet << QString();
    QTest::newRow("timetable unreadable") << "labs/Room Three/labdata.res/" << Kind::Unreadable << "labdata.res";
    QTest::newRow("calendar unreadable") << "resource/cal.res/" << Kind::Unreadable << "cal.res";
}

// Days are read before any is written: a fault in the last resource of the
// last date leaves every missing day file of the earlier dates uncreated.
void TestScheduleDocument::stopsBeforeWritingAnything() {
    QFETCH(QString, damage);
    QFETCH(Kind, kind);
    QFETCH(QString, named);
    Fixture f;
    writeSchool(f);
    // A trailing slash in the row asks for a folder. It is cut off here, so both forms give the
    // path of the file to replace.
    const QString file = damage.chopped(damage.endsWith(u'/') ? 1 : 0);
    // The file has to go first, since mkpath() cannot make a folder where a file stands.
    QVERIFY(QFile::remove(f.path(file)));
    if (damage.endsWith(u'/'))
        QVERIFY(QDir().mkpath(f.path(file)));
    else
        f.write(file, {"local", "----------"});
    // Taken after the damage, so a difference at the end can come only from compose().
    const QStringList before = f.snapshot();
    const ScheduleDocument::Outcome out =
        ScheduleDocument::compose(f.dir(), request({"Lab One", "Room Three"}, kMonday.addDays(1), kMonday.addDays(2)));
    QCOMPARE(out.kind, kind);
    if (kind == Kind::TimeTypeNotSet)
        QCOMPARE(out.message, QStringLiteral("Time Type (Periods, Times, or Custom) is not set correctly for this lab. "
                                             "Please go to Lab Setup-->Timetables and set before using."));
    else
        QVERIFY2(out.message.contains(named), qPrintable(out.message));
    QVERIFY(out.document.isEmpty());
    QCOMPARE(f.snapshot(), before);
}

void TestScheduleDocument::calendarOnlyForARotatingCycle_data() {
    // The test looks for "folder" alone; with "missing" the calendar is just removed.
    QTest::addColumn<QString>("damage");  // the calendar gone, or a folder in its place
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<bool>("printed");
    const QStringList plainAndWeekly{"Lab One", "Cart"};
    const QStringList withRotating{"Lab One", "Cart", "Room Three"};
    QTest::newRow("missing, no rotating cycle") << "missing" << plainAndWeekly << true;
    QTest::newRow("unreadable, no rotating cycle") << "folder" << plainAndWeekly << true;
    QTest::newRow("missing, a rotating cycle") << "missing" << withRotating << false;
    QTest::newRow("unreadable, a rotating cycle") << "folder" << withRotating << false;
}

// A weekly or plain schedule prints without a calendar; only a rotating
// cycle, which counts its days over the inactive dates, is refused, and the
// refusal names the calendar.
void TestScheduleDocument::calendarOnlyForARotatingCycle() {
    QFETCH(QString, damage);
    QFETCH(QStringList, chosen);
    QFETCH(bool, printed);
    Fixture f;
    writeSchool(f);
    const QString calendar = QStringLiteral("resource/cal.res");
    QVERIFY(QFile::remove(f.path(calendar)));
    if (damage == u"folder")
        QVERIFY(QDir().mkpath(f.path(calendar)));
    const ScheduleDocument::Outcome out = ScheduleDocument::compose(f.dir(), request(chosen, kMonday, kMonday));
    if (printed) {
        QCOMPARE(out.kind, Kind::Ok);
        QCOMPARE(out.message, QString());
        // The weekly standing reservation is on its Monday block all the same.
        const QList<Paragraph> cart = linesOf(out.document, QStringLiteral("Cart"));
        // Checked before cart[1] is read, as a shorter list would make that index invalid.
        QCOMPARE(cart.size(), 2);
        QVERIFY2(cart[1].text().contains(QStringLiteral("Math Club")), qPrintable(cart[1].text()));
    } else {
        QCOMPARE(out.kind, Kind::Unreadable);
        QVERIFY2(out.message.contains(QDir::toNativeSeparators(f.path(calendar))), qPrintable(out.message));
        QVERIFY(out.document.isEmpty());
    }
}

// The moc file is included because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestScheduleDocument)
#include "tst_scheduledocument.moc"
