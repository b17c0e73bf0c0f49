/*
 * Tests the Calendar functions that read and write resource/cal.res, parse its dates and work out
 * which day of a cycle a date falls on. The file holds the first and last day of the year, five
 * filler lines, then the inactive dates, and calendarWith() builds that layout. Where files are
 * needed, a Fixture supplies the data directory that is passed to Calendar. dayType() is checked
 * by a table whose results count from 0, with 8 for a date that has no day type.
 */
#include <QTest>

#include "Fixture.h"
#include "school/Calendar.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QStringList kFillers{"----------", "----------", "----------", "----------", "----------"};

QStringList calendarWith(const QStringList& inactive) {
    return QStringList{"8/28/2006", "6/15/2007"} + kFillers + inactive;
}

}  // namespace

class TestCalendar : public QObject {
    Q_OBJECT
private slots:
    void parseDate_data();
    void parseDate();
    void dayType_data();
    void dayType();
    void readSkipsFillersAndBlankLines();
    void writeKeepsListOrder();
    void weekendsInactive();
};

void TestCalendar::parseDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("one digit month and day") << "9/5/2006" << QDate(2006, 9, 5);
    QTest::newRow("two digits") << "09/05/2006" << QDate(2006, 9, 5);
    QTest::newRow("default form") << "3/03/2025" << QDate(2025, 3, 3);
    // QDate() is an invalid date, and two invalid dates compare equal, so these rows expect a
    // refusal.
    QTest::newRow("filler") << "----------" << QDate();
    QTest::newRow("no such day") << "2/30/2025" << QDate();
    QTest::newRow("two-digit year") << "9/5/06" << QDate();
    QTest::newRow("words") << "next monday" << QDate();
}

void TestCalendar::parseDate() {
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(Calendar::parseDate(text), date);
}

void TestCalendar::dayType_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QStringList>("inactive");  // empty list; "missing": no calendar file
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("expected");

    const QDate monday(2006, 9, 4);
    const QStringList weekend{"9/9/2006", "9/10/2006"};
    const QStringList missing{"missing"};
    // For "week" the result is the weekday, Monday 0 to Sunday 6. Neither the first rotation day,
    // invalid here, nor the calendar, missing in the next rows, plays a part.
    QTest::newRow("week: Monday") << "week" << 7 << QDate() << weekend << QDate(2006, 9, 11) << 0;
    QTest::newRow("week: Sunday, calendar missing") << "week" << 7 << QDate() << missing << QDate(2006, 9, 17) << 6;
    QTest::newRow("week with trailing blanks") << "week      " << 7 << QDate() << missing << QDate(2006, 9, 13) << 2;
    // For "rotating" the result is the days since the first day, less the inactive dates between,
    // modulo the length. From 4 to 11 September is 7 days, less 2 for the weekend gives 5; a day
    // later 8 - 2 = 6, and 6 modulo 6 starts again at 0.
    QTest::newRow("worked example: Monday after weekend")
        << "rotating" << 6 << monday << weekend << QDate(2006, 9, 11) << 5;
    QTest::newRow("worked example: Tuesday") << "rotating" << 6 << monday << weekend << QDate(2006, 9, 12) << 0;
    QTest::newRow("worked example without inactive dates")
        << "rotating" << 6 << monday << QStringList() << QDate(2006, 9, 11) << 1;
    QTest::newRow("first rotation day itself") << "rotating" << 6 << monday << weekend << monday << 0;
    QTest::newRow("day before the first") << "rotating" << 6 << monday << weekend << monday.addDays(-1) << 8;
    QTest::newRow("calendar missing") << "rotating" << 6 << monday << missing << QDate(2006, 9, 12) << 8;
    // Only inactive dates strictly between the first day and the date count, so neither this row
    // nor the next lowers the 2 days passed.
    QTest::newRow("inactive date equal to first day")
        << "rotating" << 3 << monday << QStringList{"9/4/2006"} << QDate(2006, 9, 6) << 2;
    QTest::newRow("inactive date equal to the date")
        << "rotating" << 3 << monday << QStringList{"9/6/2006"} << QDate(2006, 9, 6) << 2;
    // 5 September is 1 day on, and its own entry does not count, so the result is 1. For 6
    // September the entry does count: 2 - 1 is 1 again.
    QTest::newRow("inactive date itself takes the next day's type")
        << "rotating" << 3 << monday << QStringList{"9/5/2006"} << QDate(2006, 9, 5) << 1;
    QTest::newRow("strictly between lowers by one")
        << "rotating" << 3 << monday << QStringList{"9/5/2006"} << QDate(2006, 9, 6) << 1;
    // Entries are counted, not distinct dates: 4 days less 2 gives 2.
    QTest::newRow("a date listed twice counts twice")
        << "rotating" << 7 << monday << QStringList{"9/5/2006", "9/5/2006"} << QDate(2006, 9, 8) << 2;
    // Weekends are skipped only if listed: 7 days modulo 5 gives 2.
    QTest::newRow("unlisted weekend days are rotation days")
        << "rotating" << 5 << monday << QStringList() << QDate(2006, 9, 11) << 2;
    QTest::newRow("inactive lines that are not dates")
        << "rotating" << 6 << monday << QStringList{"holiday", ""} << QDate(2006, 9, 11) << 1;
    QTest::newRow("unknown kind") << "monthly" << 7 << monday << weekend << QDate(2006, 9, 11) << 8;
    // A length of 0 has to be caught before the modulo, which would divide by zero.
    QTest::newRow("length below 1") << "rotating" << 0 << monday << weekend << QDate(2006, 9, 11) << 8;
}

void TestCalendar::dayType() {
    QFETCH(QString, kind);
    QFETCH(int, length);
    QFETCH(QDate, first);
    QFETCH(QStringList, inactive);
    QFETCH(QDate, date);
    QFETCH(int, expected);

    Fixture f;
    // The marker leaves the file unwritten, whereas an empty list still writes a calendar with its
    // year and fillers.
    if (inactive != QStringList{"missing"})
        f.write(QStringLiteral("resource/cal.res"), calendarWith(inactive));
    QCOMPARE(Calendar::dayType(date, kind, length, first, f.dir()), expected);
}

void TestCalendar::readSkipsFillersAndBlankLines() {
    Fixture f;
    f.write(QStringLiteral("resource/cal.res"), calendarWith({"9/5/2006", "   ", "", "10/2/2006", "not a date"}));
    Calendar::CalendarData cal;
    QCOMPARE(Calendar::read(f.dir(), cal), QString());
    QCOMPARE(cal.first, QDate(2006, 8, 28));
    QCOMPARE(cal.last, QDate(2007, 6, 15));
    // Blank lines are dropped from both lists, but a text that is no date stays in inactiveTexts
    // only. With three texts and two dates, an index into one list does not fit the other.
    QCOMPARE(cal.inactiveTexts, (QStringList{"9/5/2006", "10/2/2006", "not a date"}));
    QCOMPARE(cal.inactive, (QList<QDate>{QDate(2006, 9, 5), QDate(2006, 10, 2)}));

    bool missing = false;
    Fixture empty;
    QVERIFY(!Calendar::read(empty.dir(), cal, &missing).isEmpty());
    QVERIFY(missing);
}

void TestCalendar::writeKeepsListOrder() {
    Fixture f;
    f.write(QStringLiteral("resource/cal.res"), calendarWith({"1/1/2001"}));
    // The file already there is replaced, so 1/1/2001 must be gone. Dates are written without
    // leading zeros, and lines end in CRLF.
    QCOMPARE(Calendar::write(f.dir(), QDate(2006, 8, 28), QDate(2007, 6, 5), {"10/2/2006", "9/5/2006"}), QString());
    QCOMPARE(f.readBytes(QStringLiteral("resource/cal.res")),
             QByteArray("8/28/2006\r\n6/5/2007\r\n----------\r\n----------\r\n----------\r\n----------\r\n"
                        "----------\r\n10/2/2006\r\n9/5/2006\r\n"));
}

void TestCalendar::weekendsInactive() {
    // A weekend inside the year listed already, one outside it, a weekday and a non-date.
    const QStringList before{"9/9/2006", "12/25/2005", "9/5/2006", "holiday"};
    // Weekend dates are taken out and those within the range appended in order, both ends
    // included. So 9/9/2006 moves behind "holiday", and 12/25/2005, a Sunday before the range,
    // disappears.
    const QStringList after = Calendar::withWeekendsInactive(before, QDate(2006, 9, 4), QDate(2006, 9, 17));
    QCOMPARE(after, (QStringList{"9/5/2006", "holiday", "9/9/2006", "9/10/2006", "9/16/2006", "9/17/2006"}));
    // Twice gives no duplicates.
    QCOMPARE(Calendar::withWeekendsInactive(after, QDate(2006, 9, 4), QDate(2006, 9, 17)), after);
}

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
