/*
 * Counts the blocks one user holds in each resource's day files between two dates, then turns the
 * result into lines for a panel. The scan adds one entry per bare name to the counts and to the
 * days, so both share their index with the list of names, and the panel step must be given that
 * same list. Read errors are collected beside the results and do not stop the scan.
 */
#include "PendingScan.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

#include "DataDir.h"
#include "DayFile.h"
#include "TextFile.h"

namespace kelvo {

PendingResult scanPending(const DataDir& dir, const QStringList& bareNames, const QString& user, const QDate& from,
                          const QDate& through) {
    PendingResult result;
    const QString wanted = user.trimmed();
    for (const QString& name : bareNames) {
        int count = 0;
        QList<PendingDay> days;
        const QString folder = dir.labFolder(name);
        // A blank user name is never searched for, because it would match every blank line.
        if (!folder.isEmpty() && !wanted.isEmpty()) {
            QList<QPair<QDate, QString>> inRange;
            const QStringList files =
                QDir(folder).entryList({QStringLiteral("*.sch")}, QDir::Files | QDir::Hidden);
            for (const QString& file : files) {
                const QDate d = DayFile::dateOf(file);
                if (d.isValid() && d >= from && d <= through)
                    inRange.append({d, file});
            }
            // Ordered by the date itself, so the days reach the panel oldest first.
            std::sort(inRange.begin(), inRange.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [date, file] : inRange) {
                const ReadResult r = readLines(folder + u'/' + file);
                if (!r.ok) {
                    // A file deleted between the listing and the read simply holds nothing.
                    if (!r.missing)
                        result.errors << r.error;
                    continue;
                }
                int onDay = 0;
                for (const QString& line : r.lines)
                    if (line.trimmed() == wanted)
                        ++onDay;
                if (onDay > 0) {
                    days.append({date, onDay});
                    count += onDay;
                }
            }
        }
        // Added even when the folder is unknown, which keeps the indexes in step.
        result.counts.append(count);
        result.total += count;
        result.days.append(days);
    }
    return result;
}

QStringList pendingPanelLines(const QStringList& bareNames, const PendingResult& result) {
    QStringList lines;
    const QLocale locale = QLocale::system();
    for (int i = 0; i < bareNames.size() && i < result.days.size(); ++i) {
        if (result.days[i].isEmpty())
            continue;
        if (!lines.isEmpty())
            lines << QStringLiteral("-------------");
        lines << bareNames[i];
        for (const PendingDay& d : result.days[i])
            lines << locale.toString(d.date, QLocale::LongFormat);
    }
    return lines;
}

}  // namespace kelvo
