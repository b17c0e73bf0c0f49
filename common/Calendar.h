#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// The school calendar resource/cal.res: line 1 the first day of the school
// year, line 2 the last, then the inactive dates; "----------" where no value
// has been stored yet.
namespace Calendar {

inline const QString kFillerLine = QStringLiteral("----------");

// "M/D/YYYY" with one- or two-digit month and day; an invalid date otherwise.
QDate parseDate(const QString& text);

// "M/dd/yyyy": month without a leading zero, two-digit day, four-digit year.
QString formatDate(const QDate& date);

// The seven lines of a new calendar: the given day, 365 days later, five fillers.
QStringList defaultLines(const QDate& today);

struct SchoolYear {
    QDate first;
    QDate last;
};

// Reads the first two lines; creates the default calendar when the file is
// missing. Returns an error text naming the file, or empty.
QString loadOrCreateSchoolYear(const DataDir& dir, const QDate& today, SchoolYear& year);

}  // namespace Calendar

}  // namespace kelvo
