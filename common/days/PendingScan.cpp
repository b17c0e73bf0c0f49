/*
 * Counts the blocks a user holds in each resource over a date range, and turns the result into
 * lines for a panel. scanPending goes through the day index when there is an index file and the
 * name can stand there as a holder; otherwise it reads the day files itself and compares their
 * lines. Both ways sort the days by date and tally them with FolderTally, which adds one entry per
 * folder, so pendingPanelLines can match results to names by position. pendingRemembered applies
 * the same conditions on name and index file before it answers yes.
 */
#include "days/PendingScan.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayFile.h"
#include "days/DayIndex.h"

namespace kelvo {

namespace {

// A holder line counts when it is the user's name with its blanks removed;
// the remembered blocks hold exactly those names. A name that reads as an
// activity line or a free block is not kept as a holder, so it is searched
// in the files themselves.
bool rememberedAsHolder(const QString& trimmedUser) {
    return !trimmedUser.startsWith(u'?') && trimmedUser != kAvailable;
}

// One resource's pending days, tallied in date order, then added to the result.
struct FolderTally {
    int count = 0;
    QList<PendingDay> days;

    // A day counts for the user when it holds at least one of their blocks.
    void add(const QDate& date, int onDay) {
        // Days without a block are dropped here, so a non-empty list of days means there is
        // pending time; pendingPanelLines relies on that to decide whether a resource gets a
        // heading.
        if (onDay <= 0)
            return;
        days.append({date, onDay});
        count += onDay;
    }
    // Appends even when nothing was found. Leaving out an empty folder would shift every later
    // resource under the wrong name. Tallies of 2, 0 and 3 give the counts 2, 0, 3 and a total of
    // 5.
    void addTo(PendingResult& result) const {
        result.counts.append(count);
        result.total += count;
        result.days.append(days);
    }
};

template <typename T>
void sortByDate(QList<QPair<QDate, T>>& days) {
    std::sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

PendingResult scanIndexed(const DataDir& dir, const QStringList& bareNames, const QString& wanted, const QDate& from,
                          const QDate& through, DayIndex::Trust trust) {
    const QList<DayIndex::Folder> scanned = DayIndex::scanDays(dir, bareNames, from, through, trust);

    PendingResult result;
    for (const DayIndex::Folder& folder : scanned) {
        // The pointers lead into `scanned`, which must stay alive and unchanged until the tally is
        // done; sorting them moves no entries.
        QList<QPair<QDate, const DayIndex::Day*>> inRange;
        for (const DayIndex::Day& day : folder.days)
            if (day.kind == DayIndex::Kind::File)
                inRange.append({DayFile::dateOf(day.name), &day});
        sortByDate(inRange);
        FolderTally tally;
        for (const auto& [date, day] : inRange) {
            // A day that could not be read adds its error but no blocks, so with errors present
            // the total may be too low.
            if (!day->ok) {
                result.errors << day->error;
                continue;
            }
            int onDay = 0;
            for (const DayEntry& e : day->entries)
                if (e.holder == wanted)
                    ++onDay;
            tally.add(date, onDay);
        }
        tally.addTo(result);
    }
    return result;
}

}  // namespace

bool pendingRemembered(const DataDir& dir, const QString& user) {
    const QString wanted = user.trimmed();
    if (dir.dayIndexFile().isEmpty() || wanted.isEmpty() || !rememberedAsHolder(wanted))
        return false;
    // The shared copy is asked for only when this workstation has no index file yet.
    return QFileInfo::exists(dir.dayIndexFile()) || DayIndex::adoptShared(dir);
}

PendingResult scanPending(const DataDir& dir, const QStringList& bareNames, const QString& user, const QDate& from,
                          const QDate& through, PendingTrust trust) {
    const QString wanted = user.trimmed();
    // `trust` matters only on this way through; the loop below reads the files whatever the caller
    // asked for.
    if (!dir.dayIndexFile().isEmpty() && !wanted.isEmpty() && rememberedAsHolder(wanted))
        return scanIndexed(dir, bareNames, wanted, from, through,
                           trust == PendingTrust::Remembered ? DayIndex::Trust::Remembered : DayIndex::Trust::Checked);
    PendingResult result;
    for (const QString& name : bareNames) {
        FolderTally tally;
        const QString folder = dir.resourceFolder(name);
        // With no folder or a blank name nothing is read, but the empty tally is still added below
        // to keep the positions.
        if (!folder.isEmpty() && !wanted.isEmpty()) {
            QList<QPair<QDate, QString>> inRange;
            const QStringList files = QDir(folder).entryList({QStringLiteral("*.sch")}, QDir::Files | QDir::Hidden);
            for (const QString& file : files) {
                const QDate d = DayFile::dateOf(file);
                // Both ends of the range count, and a file whose name gives no valid date is
                // passed over.
                if (d.isValid() && d >= from && d <= through)
                    inRange.append({d, file});
            }
            sortByDate(inRange);
            for (const auto& [date, file] : inRange) {
                const QString path = folder + u'/' + file;
                ReadResult r = readLines(path);
                if (r.missing) {
                    // Listed a moment ago: perhaps in the middle of a replace.
                    DayFile::secondLookWait({path});
                    r = readLines(path);
                }
                if (!r.ok) {
                    // A file still missing at the second look is taken as gone and adds nothing.
                    // Other failures are reported, and the scan goes on with the next day.
                    if (!r.missing)
                        result.errors << r.error;
                    continue;
                }
                int onDay = 0;
                for (const QString& line : r.lines)
                    if (line.trimmed() == wanted)
                        ++onDay;
                tally.add(date, onDay);
            }
        }
        tally.addTo(result);
    }
    return result;
}

QStringList pendingPanelLines(const QStringList& bareNames, const PendingResult& result) {
    QStringList lines;
    const QLocale locale = QLocale::system();
    // Stops at the shorter of the two lists, so a result with fewer entries than names is not read
    // past its end.
    for (int i = 0; i < bareNames.size() && i < result.days.size(); ++i) {
        if (result.days[i].isEmpty())
            continue;
        // The line goes between resources, not before the first. With days for the first and third
        // names only, the panel shows the first name and its dates, the line, then the third name
        // and its dates.
        if (!lines.isEmpty())
            lines << QStringLiteral("-------------");
        lines << bareNames[i];
        for (const PendingDay& d : result.days[i])
            lines << locale.toString(d.date, QLocale::LongFormat);
    }
    return lines;
}

}  // namespace kelvo
