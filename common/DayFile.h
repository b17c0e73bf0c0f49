#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// A day file labs/<bare name>/<yy-mm-dd>.sch: two lines per time block, the
// holder ("--AVAILABLE--" when free) and "?" followed by the activity.
inline const QString kAvailable = QStringLiteral("--AVAILABLE--");

struct DayEntry {
    QString holder;    // trimmed; empty when free
    QString activity;  // without its "?"

    bool isFree() const { return holder.isEmpty(); }
    bool operator==(const DayEntry& o) const { return holder == o.holder && activity.trimmed() == o.activity.trimmed(); }
};

namespace DayFile {

// "yy-mm-dd.sch"
QString fileName(const QDate& date);
// The date a day file name stands for; invalid for any other name.
QDate dateOf(const QString& fileName);

// Pairs holder and activity lines: a line beginning with "?" belongs to the
// holder line before it, every other line starts the next block.
QList<DayEntry> parse(const QStringList& lines);

// Two lines per entry: the holder ("--AVAILABLE--" when free), then "?" and the
// activity with surrounding blanks removed.
QStringList compose(const QList<DayEntry>& entries);

// Reads a day file; a missing file reads as a day with every block free.
// Returns an error text naming the file, or empty.
[[nodiscard]] QString read(const QString& path, QList<DayEntry>& entries, bool* missing = nullptr);

// Creates the day file of a date in each resource folder where it is missing.
// Returns the error texts of the files that could not be created.
[[nodiscard]] QStringList createMissing(const DataDir& dir, const QStringList& bareNames, const QDate& date);

}  // namespace DayFile

}  // namespace kelvo
