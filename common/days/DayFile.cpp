#include "days/DayFile.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <mutex>
#include <vector>

#include "core/DataDir.h"
#include "core/FolderWork.h"
#include "core/TextFile.h"

namespace kelvo::DayFile {

QString fileName(const QDate& date) {
    return DataDir::dayFileName(date);
}

QDate dateOf(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{2})\\.sch$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return {};
    return QDate(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QList<DayEntry> parse(const QStringList& lines) {
    QList<DayEntry> entries;
    for (const QString& line : lines) {
        if (line.startsWith(u'?')) {
            // An activity line before any holder belongs to no block.
            if (!entries.isEmpty())
                entries.last().activity = line.mid(1);
            continue;
        }
        const QString holder = line.trimmed();
        entries.append({holder == kAvailable ? QString() : holder, QString()});
    }
    return entries;
}

QStringList compose(const QList<DayEntry>& entries) {
    QStringList lines;
    lines.reserve(entries.size() * 2);
    for (const DayEntry& e : entries) {
        // A holder line beginning with "?" would read back as the activity of
        // the block before it and move every later block up one; a leading
        // blank keeps it a holder line, and reading trims the blank away.
        if (e.isFree())
            lines << kAvailable;
        else
            lines << (e.holder.startsWith(u'?') ? u' ' + e.holder : e.holder);
        lines << u'?' + e.activity.trimmed();
    }
    return lines;
}

namespace {

std::mutex g_waitMutex;
SecondLookWait g_wait;

}  // namespace

void secondLookWait(const QStringList& paths) {
    SecondLookWait wait;
    {
        std::lock_guard lock(g_waitMutex);
        wait = g_wait;
    }
    if (wait)
        wait(paths);
    else
        QThread::msleep(kSecondLookMs);
}

void setSecondLookWait(SecondLookWait wait) {
    std::lock_guard lock(g_waitMutex);
    g_wait = std::move(wait);
}

QString read(const QString& path, QList<DayEntry>& entries, bool* missing) {
    ReadResult r = readLines(path);
    if (r.missing) {
        secondLookWait({path});
        r = readLines(path);
    }
    if (missing)
        *missing = r.missing;
    entries.clear();
    if (!r.ok && !r.missing)
        return r.error;
    entries = parse(r.lines);
    return {};
}

QStringList createMissing(const DataDir& dir, const QStringList& bareNames, const QDate& date) {
    // On a file server each look is a round trip: the resources are looked
    // at together.
    std::vector<char> present(bareNames.size(), 0);
    auto look = [&](const std::vector<qsizetype>& which) {
        FolderWork work(int(bareNames.size()), kRequestsInFlight);
        for (const qsizetype i : which)
            work.add(int(i), [&, i] {
                const QString path = dir.dayFile(bareNames[i], date);
                present[i] = path.isEmpty() || QFileInfo::exists(path);
            });
        work.wait();
    };
    std::vector<qsizetype> all(bareNames.size());
    for (qsizetype i = 0; i < bareNames.size(); ++i)
        all[i] = i;
    look(all);
    // A file created in the moment a replace leaves the name free would stand
    // in the replacing file's way: one wait for all the missing, then a
    // second look at them.
    std::vector<qsizetype> missing;
    QStringList missingPaths;
    for (const qsizetype i : all)
        if (!present[i]) {
            missing.push_back(i);
            missingPaths << dir.dayFile(bareNames[i], date);
        }
    if (!missing.empty()) {
        secondLookWait(missingPaths);
        look(missing);
    }
    // The morning's first opening finds a whole day missing: the files are
    // made together too, each a few round trips, their errors kept in list order.
    std::vector<QString> failed(bareNames.size());
    {
        FolderWork work(int(bareNames.size()), kRequestsInFlight);
        for (const qsizetype i : missing)
            if (!present[i])
                work.add(int(i), [&, i] {
                    // A resource whose folder is gone has nowhere to keep its days.
                    if (QFileInfo(dir.resourceFolder(bareNames[i])).isDir())
                        failed[i] = ensureFileExists(dir.dayFile(bareNames[i], date));
                });
        work.wait();
    }
    QStringList errors;
    for (const QString& err : failed)
        if (!err.isEmpty())
            errors << err;
    return errors;
}

}  // namespace kelvo::DayFile
