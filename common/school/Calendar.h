#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "core/TextFile.h"

namespace kelvo {

class DataDir;

// The school calendar resource/cal.res: line 1 the first day of the school
// year, line 2 the last, then the inactive dates; "----------" where no value
// has been stored yet.
namespace Calendar {

// "M/D/YYYY" with one- or two-digit month and day; an invalid date otherwise.
QDate parseDate(const QString& text);

// "M/dd/yyyy": month without a leading zero, two-digit day, four-digit year,
// the form of the default calendar written at start-up.
QString formatDate(const QDate& date);

// "M/D/YYYY" without leading zeros, the form the calendar screen writes.
QString dateText(const QDate& date);

// The seven lines of a new calendar: the given day, 365 days later, five fillers.
QStringList defaultLines(const QDate& today);

constexpr int kFillerCount = 5;
constexpr int kFirstInactiveLine = 8;

struct CalendarData {
    QString firstText;  // line 1 as stored
    QString lastText;   // line 2 as stored
    QDate first;
    QDate last;
    QStringList inactiveTexts;  // non-blank lines from line 8 on, as stored
    QList<QDate> inactive;      // those that are dates
};

// Reads the calendar file. Returns an error text naming the file (also when it
// is missing; `missing` tells that case apart), or empty.
[[nodiscard]] QString read(const DataDir& dir, CalendarData& out, bool* missing = nullptr);

// Line 1 the first day, line 2 the last day, five filler lines, then the dates.
[[nodiscard]] QString write(const DataDir& dir, const QDate& first, const QDate& last,
                            const QStringList& inactiveTexts);

// The day type of a date in a resource's cycle: 0 (Monday) to 6 (Sunday) for
// "week"; 0 to length - 1 for "rotating", counted from the first rotation day
// over the days that are not inactive; 8 when the date has no place in the cycle.
constexpr int kNoDayType = 8;
int dayType(const QDate& date, const QString& cycleKind, int cycleLength, const QDate& firstRotationDay,
            const DataDir& dir);
// The same with the inactive dates already read (a scan over many dates reads them once).
int dayType(const QDate& date, const QString& cycleKind, int cycleLength, const QDate& firstRotationDay,
            const QList<QDate>& inactive);

// The calendar screen's "Make all Weekends Inactive": drops every Saturday and
// Sunday from the list, wherever it falls, then adds those from first to last.
QStringList withWeekendsInactive(const QStringList& inactiveTexts, const QDate& first, const QDate& last);

struct SchoolYear {
    QDate first;
    QDate last;
};

// Reads the first two lines; creates the default calendar when the file is
// missing. Returns an error text naming the file, or empty.
[[nodiscard]] QString loadOrCreateSchoolYear(const DataDir& dir, const QDate& today, SchoolYear& year);

}  // namespace Calendar

}  // namespace kelvo
