#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "core/TextFile.h"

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

    // Of a parsed file: whether it reaches the line of each value. A value past
    // its end was never stored, where an empty line stores an empty value.
    bool hasLength() const { return lines.size() >= 3; }
    bool hasStart() const { return lines.size() >= 4; }
    bool hasEnd() const { return lines.size() >= 5; }
};

// The values a timetable starts from: what the timetable editor shows before
// anything is loaded, and what it falls back on for a value a file has not set.
namespace TimetableDefaults {
inline constexpr int kBlockLength = 30;        // minutes
inline constexpr int kDayStart = 9 * 60 + 10;  // 9:10 AM
inline constexpr int kDayEnd = 15 * 60 + 25;   // 3:25 PM
inline constexpr int kFirstPeriod = 1;
inline constexpr int kLastPeriod = 6;
}  // namespace TimetableDefaults

struct TimeBlock {
    QString label;
    double minutes = 0;  // the block's length
};

namespace TimetableFile {

// A new timetable is this many filler lines, whoever creates it: a resource
// being added, or the editor finding a resource's file missing. Every reader
// takes it for a timetable that is not set up.
inline constexpr int kNewFileLines = 15;

QString typeText(TimeType type);
TimeType typeOf(const QString& line2);

// True when a stored value is missing or begins with "--".
bool isUnset(const QString& value);

Timetable parse(const QStringList& lines);

// Returns an error text naming the file, or empty. A missing file is an error
// too; `missing` tells that case apart.
[[nodiscard]] QString read(const DataDir& dir, const QString& bareName, Timetable& out, bool* missing = nullptr);

// Reads a timetable, first writing a missing file as a new timetable;
// `created` tells that case apart. Returns an error text naming the file, or empty.
[[nodiscard]] QString readOrCreate(const DataDir& dir, const QString& bareName, Timetable& out,
                                   bool* created = nullptr);

// Lines 1 to 5 for Times and Periods, keeping any later lines of `existing`;
// the whole file for Custom.
QStringList compose(const Timetable& t, const QStringList& existing);

// Writes a timetable, keeping the file's own lines after line 5 for Times and
// Periods. Returns an error text naming the file, or empty.
[[nodiscard]] QString write(const DataDir& dir, const QString& bareName, const Timetable& t);

// `count` filler lines.
QStringList fillerLines(int count);
// The lines of a new timetable: kNewFileLines filler lines.
QStringList newFile();
// Writes a new timetable for the resource, replacing any file there.
[[nodiscard]] QString writeNew(const DataDir& dir, const QString& bareName);

// One file's lines, composed before anything is written.
struct FileLines {
    QString path;
    QStringList lines;
};

// Appends to `out` the file of each resource of `bareNames` written with `t`,
// composed from the file as it is now, so Times and Periods keep each file's
// own lines after line 5. A name listed twice, or a file already in `out`, is
// composed once. Returns an error text (a name that cannot name a folder, a
// file that cannot be read), or empty.
[[nodiscard]] QString composeFor(const DataDir& dir, const QStringList& bareNames, const Timetable& t,
                                 QList<FileLines>& out);

// Appends to `out` every existing timetable of `bareNames` not yet in `out`
// whose scope line is not `scope`, with that line replaced. Missing files and
// names that cannot name a folder are passed over. Returns an error text, or empty.
[[nodiscard]] QString composeScope(const DataDir& dir, const QStringList& bareNames, const QString& scope,
                                   QList<FileLines>& out);

// Writes the files in order and stops at the first that fails, returning its
// error text; empty when all were written.
[[nodiscard]] QString writeAll(const QList<FileLines>& files);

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
