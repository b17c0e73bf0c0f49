#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "TextFile.h"

namespace kelvo {

class DataDir;

// A resource's timetable labs/<bare name>/labdata.res:
//   line 1 scope ("global" or "local"), line 2 time type,
//   Times:   3 block length, 4 day start, 5 day end
//   Periods: 3 period length, 4 first period number, 5 last period number
//   Custom:  label and length of each block from line 3 on
// "----------" stands where no value is stored; a value beginning "--" is not set.
enum class TimeType { NotSet, Times, Periods, Custom };


struct CustomBlock {
    QString label;
    QString length;  // minutes, as typed
};

struct Timetable {
    QString scope;
    TimeType type = TimeType::NotSet;
    // Lines 3 to 5 as stored (Times and Periods).
    QString length;
    QString start;
    QString end;
    QList<CustomBlock> custom;
    QStringList lines;  // the whole file, so a writer can keep lines it does not own
};

struct TimeBlock {
    QString label;
    double minutes = 0;  // the block's length
};

namespace TimetableFile {

QString typeText(TimeType type);
TimeType typeOf(const QString& line2);

// True when a stored value is missing or begins with "--".
bool isUnset(const QString& value);

Timetable parse(const QStringList& lines);

// Returns an error text naming the file, or empty. A missing file is an error
// too; `missing` tells that case apart.
QString read(const DataDir& dir, const QString& bareName, Timetable& out, bool* missing = nullptr);

// Lines 1 to 5 for Times and Periods, keeping any later lines of `existing`;
// the whole file for Custom.
QStringList compose(const Timetable& t, const QStringList& existing);

// Writes a timetable, keeping the file's own lines after line 5 for Times and
// Periods. Returns an error text naming the file, or empty.
QString write(const DataDir& dir, const QString& bareName, const Timetable& t);

// A new resource's timetable: `count` filler lines.
QStringList fillerLines(int count);

}  // namespace TimetableFile

namespace ClockText {

// Minutes after midnight of a clock text: 12-hour with "AM"/"PM" ("8:30:00 AM",
// "12:05 PM") or 24-hour ("15:25"); seconds are ignored.
std::optional<int> parseMinutes(const QString& text);

// "8:30" for 8:30 and 20:30: the 12-hour hour without a leading zero (12 for 0
// and 12), two-digit minutes.
QString label(int minutes);

// "8:30:00 AM": the form timetable files store.
QString storedText(int minutes);

}  // namespace ClockText

// The time blocks of a timetable, in order; nothing when it is not set up
// (no valid time type, or values that give no usable day).
std::optional<QList<TimeBlock>> timeBlocks(const Timetable& t);

// The time blocks of the "Times" rule, also used by the timetable editor's preview.
QList<TimeBlock> timeRangeBlocks(int startMinutes, int endMinutes, int lengthMinutes);
QList<TimeBlock> periodBlocks(double first, double last, double lengthMinutes);

}  // namespace kelvo
