#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kelvo {

class DataDir;

// A day file labs/<bare name>/<yy-mm-dd>.sch: two lines per time block, the
// holder ("--AVAILABLE--" when free) and "?" followed by the activity.
inline const QString kAvailable = QStringLiteral("--AVAILABLE--");

struct DayEntry {
    QString holder;    // trimmed; empty when free
    QString activity;  // without its "?"

    bool isFree() const { return holder.isEmpty(); }
    bool operator==(const DayEntry& o) const {
        return holder == o.holder && activity.trimmed() == o.activity.trimmed();
    }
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

// A day file is replaced whole by a rename over it, and on some file-server
// clients it is missing for a moment while that happens. So a reader that does
// not hold the day file's lock takes a day file for missing only when a second
// look, a moment later, does not find it either; read() and createMissing()
// below do so, and the scans that list folders do it through secondLookWait().
constexpr int kSecondLookMs = 50;

// The moment between the two looks at the day files `paths`, found missing at
// the first. Called from several threads at once.
void secondLookWait(const QStringList& paths);
// Puts a wait of the caller's in place of the real one (empty: the real one
// again), so a test can end a replace while it lasts.
using SecondLookWait = std::function<void(const QStringList& paths)>;
void setSecondLookWait(SecondLookWait wait);

// Reads a day file; a file missing at both looks reads as a day with every
// block free. Returns an error text naming the file, or empty.
[[nodiscard]] QString read(const QString& path, QList<DayEntry>& entries, bool* missing = nullptr);

// Creates the day file of a date in each resource folder where it is missing
// at both looks, never replacing one. Returns the error texts of the files that
// could not be created.
[[nodiscard]] QStringList createMissing(const DataDir& dir, const QStringList& bareNames, const QDate& date);

}  // namespace DayFile

}  // namespace kelvo
