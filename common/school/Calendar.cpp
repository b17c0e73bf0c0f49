/*
 * Reads and writes the school calendar as plain lines and works out a date's place in a resource's
 * cycle. read parses the stored lines into dates and keeps the raw texts beside them. The dayType
 * that takes a DataDir calls read and passes the inactive dates on to the one that takes a list,
 * where the counting is done. loadOrCreateSchoolYear needs just the first two lines and puts a new
 * calendar where none exists, while read reports that case as an error. Nothing is cached, so each
 * call sees the file as it is at that moment.
 */
#include "school/Calendar.h"

#include <QDir>
#include <QRegularExpression>

#include "core/DataDir.h"
#include "core/TextFile.h"

namespace kelvo::Calendar {

QDate parseDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks only the shape, so 2/30/2024 gets this far; QDate makes an invalid date
    // of it, and callers need test only isValid.
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QString formatDate(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString dateText(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString read(const DataDir& dir, CalendarData& out, bool* missing) {
    // Emptied first, so a failed read leaves no dates from an earlier one.
    out = CalendarData();
    const ReadResult r = readLines(dir.calendarFile());
    if (missing)
        *missing = r.missing;
    if (r.missing)
        return QStringLiteral("The calendar %1 is missing.").arg(QDir::toNativeSeparators(dir.calendarFile()));
    if (!r.ok)
        return r.error;
    // value gives an empty text past the end, so a file that is too short yields invalid dates
    // here, not an error.
    out.firstText = r.lines.value(0);
    out.lastText = r.lines.value(1);
    out.first = parseDate(out.firstText);
    out.last = parseDate(out.lastText);
    for (int i = kFirstInactiveLine - 1; i < r.lines.size(); ++i) {
        if (r.lines[i].trimmed().isEmpty())
            continue;
        out.inactiveTexts.append(r.lines[i]);
        // A line that is not a date marks nothing inactive.
        if (const QDate d = parseDate(r.lines[i]); d.isValid())
            out.inactive.append(d);
    }
    return {};
}

QString write(const DataDir& dir, const QDate& first, const QDate& last, const QStringList& inactiveTexts) {
    QStringList lines{dateText(first), dateText(last)};
    for (int i = 0; i < kFillerCount; ++i)
        lines.append(kFillerLine);
    lines.append(inactiveTexts);
    return writeLines(dir.calendarFile(), lines);
}

int dayType(const QDate& date, const QString& cycleKind, int cycleLength, const QDate& firstRotationDay,
            const QList<QDate>& inactive) {
    const QString kind = cycleKind.trimmed();
    if (kind == u"week")
        return date.dayOfWeek() - 1;
    // A cycle length below 1 has to be turned away here, because the length is the divisor of the
    // remainder below.
    if (kind != u"rotating" || cycleLength < 1 || !firstRotationDay.isValid() || firstRotationDay > date)
        return kNoDayType;
    // With a length of 4 and a first rotation day of 9/2/2024, 9/9/2024 is 7 days on; inactive 9/7
    // and 9/8 take off two, and 5 % 4 gives day type 1.
    qint64 n = firstRotationDay.daysTo(date);
    for (const QDate& x : inactive)
        if (firstRotationDay < x && x < date)
            --n;
    return static_cast<int>(n % cycleLength);
}

int dayType(const QDate& date, const QString& cycleKind, int cycleLength, const QDate& firstRotationDay,
            const DataDir& dir) {
    const QString kind = cycleKind.trimmed();
    // The inactive dates matter only to a rotating cycle, so a "week" resource gets its day type
    // even when the calendar cannot be read.
    if (kind != u"rotating")
        return dayType(date, cycleKind, cycleLength, firstRotationDay, QList<QDate>());
    CalendarData cal;
    bool missing = false;
    // Without the inactive dates the count would be wrong, so a failed read gives no day type; the
    // error text is dropped.
    if (!read(dir, cal, &missing).isEmpty())
        return kNoDayType;
    return dayType(date, cycleKind, cycleLength, firstRotationDay, cal.inactive);
}

QStringList withWeekendsInactive(const QStringList& inactiveTexts, const QDate& first, const QDate& last) {
    auto isWeekend = [](const QDate& d) { return d.dayOfWeek() >= Qt::Saturday; };
    QStringList out;
    for (const QString& text : inactiveTexts) {
        const QDate d = parseDate(text);
        // Texts that are not dates are kept. Weekend dates go even when they lie inside the range,
        // or the loop below would list them twice.
        if (!d.isValid() || !isWeekend(d))
            out.append(text);
    }
    for (QDate d = first; d.isValid() && d <= last; d = d.addDays(1))
        if (isWeekend(d))
            out.append(dateText(d));
    return out;
}

QStringList defaultLines(const QDate& today) {
    QStringList lines{formatDate(today), formatDate(today.addDays(365))};
    for (int i = 0; i < 5; ++i)
        lines.append(kFillerLine);
    return lines;
}

QString loadOrCreateSchoolYear(const DataDir& dir, const QDate& today, SchoolYear& year) {
    const ReadResult r = readLines(dir.calendarFile());
    QStringList lines;
    if (r.missing) {
        lines = defaultLines(today);
        if (QString err = writeLines(dir.calendarFile(), lines); !err.isEmpty())
            return err;
    } else if (!r.ok) {
        return r.error;
    } else {
        lines = r.lines;
    }
    // A new calendar's lines take the same path as stored ones. year is filled before the check,
    // so after the error below it can hold an invalid date.
    year.first = parseDate(lines.value(0));
    year.last = parseDate(lines.value(1));
    // A damaged calendar is said to be damaged and left as it is: replacing it
    // by a fresh one would lose every inactive date the school entered.
    if (!year.first.isValid() || !year.last.isValid())
        return QStringLiteral(
                   "The school calendar %1 is damaged: its first two lines must be the first and last "
                   "day of the school year (month/day/year). Set them again on the calendar screen.")
            .arg(QDir::toNativeSeparators(dir.calendarFile()));
    return {};
}

}  // namespace kelvo::Calendar
