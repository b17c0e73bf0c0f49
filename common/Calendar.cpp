/*
 * Reads the first and last day of the school year from the calendar file, writing a default
 * calendar when there is none, and converts dates to and from their text form.
 */
#include "Calendar.h"

#include <QRegularExpression>

#include "DataDir.h"
#include "TextFile.h"

namespace kelvo::Calendar {

QDate parseDate(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The pattern checks digits alone; a date such as 13/40/2024 gets this far and comes out
    // invalid.
    return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
}

QString formatDate(const QDate& date) {
    return QStringLiteral("%1/%2/%3")
        .arg(date.month())
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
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
    // A missing or unreadable line gives an invalid date and no error, so callers must check both
    // dates. On an error return, year is left untouched.
    year.first = parseDate(lines.value(0));
    year.last = parseDate(lines.value(1));
    return {};
}

}  // namespace kelvo::Calendar
