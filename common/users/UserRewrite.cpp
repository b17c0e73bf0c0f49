#include "users/UserRewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "core/DataDir.h"
#include "core/FolderWork.h"
#include "core/ShareFile.h"
#include "core/TextFile.h"
#include "core/WorkerThread.h"
#include "days/DayFile.h"
#include "days/DayFileLock.h"
#include "days/DayIndex.h"

namespace kelvo::UserRewrite {

namespace {

using Change = std::function<bool(QStringList&)>;

enum class Scan { Absent, Holds, Failed };

bool hasLine(const QStringList& lines, const QString& name) {
    for (const QString& l : lines)
        if (l == name)
            return true;
    return false;
}

// A first look without the lock: most day files do not name the user, and
// those are neither locked nor written. The bytes are searched before they are
// decoded, since a file that holds the line holds its encoded bytes.
Scan scan(const QString& path, const QString& name, const QByteArray& encoded, QString& error) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile f(path);
    // Thousands of files are opened here: the file is asked what it is only
    // when it cannot be opened.
    if (!f.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        if (!info.exists())
            return Scan::Absent;  // archived or deleted since the folder was listed
        error = info.isDir() ? QStringLiteral("Unable to read %1: a folder stands where the file should be.").arg(shown)
                             : QStringLiteral("Unable to read %1: %2").arg(shown, f.errorString());
        return Scan::Failed;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("Unable to read %1: %2").arg(shown, f.errorString());
        return Scan::Failed;
    }
    if (!bytes.contains(encoded))
        return Scan::Absent;
    return hasLine(splitLines(decodeCp1252(bytes)), name) ? Scan::Holds : Scan::Absent;
}

// Read again under the lock: a save from another workstation may have come
// between the first look and now, and its blocks must survive.
bool rewriteLocked(const QString& path, const Change& change, int lockTimeoutMs, QString& error) {
    DayFileLock lock(path);
    if (!lock.acquire(lockTimeoutMs)) {
        error = QStringLiteral("Unable to change %1: %2").arg(QDir::toNativeSeparators(path), lock.error());
        return false;
    }
    const ReadResult r = readLines(path);
    if (r.missing)
        return false;
    if (!r.ok) {
        error = r.error;
        return false;
    }
    QStringList lines = r.lines;
    if (!change(lines))
        return false;
    // Replaced only while the lock is still this program's: one taken over
    // while the share was slow leaves the file to its new holder.
    const ShareFile::ReplaceOutcome replaced =
        ShareFile::replace(path, linesToBytes(lines), [&] { return lock.stillMine(); });
    if (replaced.result == ShareFile::Replaced::NotAllowed)
        error = QStringLiteral("Unable to change %1: another workstation took over its lock meanwhile.")
                    .arg(QDir::toNativeSeparators(path));
    else
        error = replaced.error;
    return replaced.result == ShareFile::Replaced::Done;
}

// The names the folder listing above gives: "*.sch" in any case, not hidden.
bool listedAsDayFile(const QString& file) {
    return file.endsWith(QStringLiteral(".sch"), Qt::CaseInsensitive) && !file.startsWith(u'.');
}

// Rewrites a file found holding the name and records what came of it, with
// any error met while looking.
void settle(Scan s, const QString& path, const Change& change, int lockTimeoutMs, QString& error, Result& result) {
    if (s == Scan::Holds && rewriteLocked(path, change, lockTimeoutMs, error))
        ++result.changed;
    if (!error.isEmpty())
        result.failures.append(error);
}

// The same search with what this workstation remembers of the day files: a
// file whose remembered blocks do not hold the name cannot hold a line equal
// to it, since such a line is a holder line. Every other file goes through
// the first look and the locked rewrite as above, several folders at a time:
// each file is still changed under the day-file lock and read again under
// it, so the outcome of each file is what the one-at-a-time walk gives, and
// the outcomes are counted and reported in the walk's order.
Result rewriteIndexed(const DataDir& dir, const QString& name, const Change& change, const Progress& progress,
                      int lockTimeoutMs, const QByteArray& encoded, const QStringList& folders) {
    Result result;
    const QDir labs(dir.labsFolder());
    QStringList paths;
    for (const QString& f : folders)
        paths << labs.filePath(f);
    DayIndex index(dir);
    QList<DayIndex::Folder> scanned = index.scan(paths, listedAsDayFile);
    index.save();
    const QString holder = name.trimmed();

    // A file to look at again, and what came of it.
    struct Candidate {
        QString path;
        bool seenHolding = false;  // the scan just read it holding the name
        bool changed = false;
        QString error;
    };
    std::vector<Candidate> candidates;
    // For every day file in walk order: its candidate, or -1.
    QList<QList<qsizetype>> walk(scanned.size());
    for (int fi = 0; fi < scanned.size(); ++fi) {
        QList<DayIndex::Day>& days = scanned[fi].days;
        days.removeIf([](const DayIndex::Day& d) { return d.kind == DayIndex::Kind::Gone; });
        std::sort(days.begin(), days.end(),
                  [](const DayIndex::Day& a, const DayIndex::Day& b) { return a.name < b.name; });
        for (const DayIndex::Day& day : days) {
            const bool read = day.kind == DayIndex::Kind::File && day.ok;
            if (read && std::none_of(day.entries.cbegin(), day.entries.cend(),
                                     [&](const DayEntry& e) { return e.holder == holder; })) {
                walk[fi].append(-1);
                continue;
            }
            walk[fi].append(qsizetype(candidates.size()));
            Candidate c;
            c.path = scanned[fi].path + u'/' + day.name;
            c.seenHolding = read;
            candidates.push_back(std::move(c));
        }
    }

    // The files of one folder share its lock, so they are taken one after
    // the other; different folders' files are changed at once.
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done(candidates.size(), 0);
    FolderWork work(int(scanned.size()), kRequestsInFlight);
    for (int fi = 0; fi < walk.size(); ++fi) {
        QList<qsizetype> mine = walk[fi];
        mine.removeAll(-1);
        if (mine.isEmpty())
            continue;
        work.add(fi, [&, mine] {
            for (const qsizetype k : mine) {
                Candidate& c = candidates[k];
                // A file just seen holding the name goes straight to the locked
                // rewrite, which reads it again and changes only exact lines.
                const Scan s = c.seenHolding ? Scan::Holds : scan(c.path, name, encoded, c.error);
                c.changed = s == Scan::Holds && rewriteLocked(c.path, change, lockTimeoutMs, c.error);
                std::lock_guard lock(mutex);
                done[k] = 1;
                finished.notify_all();
            }
        });
    }
    WorkerThread runner([&work] { work.wait(); });

    // The progress follows the walk, here on the calling thread.
    for (int fi = 0; fi < walk.size(); ++fi) {
        ++result.folders;
        for (int i = 0; i < walk[fi].size(); ++i) {
            if (progress)
                progress(fi, i + 1, int(walk[fi].size()));
            ++result.examined;
            const qsizetype k = walk[fi][i];
            if (k < 0)
                continue;
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[k] != 0; });
            const Candidate& c = candidates[k];
            if (c.changed)
                ++result.changed;
            if (!c.error.isEmpty())
                result.failures.append(c.error);
        }
    }
    runner.join();
    return result;
}

Result rewrite(const DataDir& dir, const QString& name, const Change& change, const Progress& progress,
               int lockTimeoutMs) {
    Result result;
    if (!canBeHolder(name))
        return result;
    const QByteArray encoded = encodeCp1252(name);
    const QDir labs(dir.labsFolder());
    const QStringList folders = labs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (!dir.dayIndexFile().isEmpty())
        return rewriteIndexed(dir, name, change, progress, lockTimeoutMs, encoded, folders);
    for (int fi = 0; fi < folders.size(); ++fi) {
        const QDir folder(labs.filePath(folders[fi]));
        // Folders are listed too: one standing where a day file should be is
        // reported, since no save of that day can succeed either.
        const QStringList files =
            folder.entryList({QStringLiteral("*.sch")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        ++result.folders;
        for (int i = 0; i < files.size(); ++i) {
            if (progress)
                progress(fi, i + 1, files.size());
            const QString path = folder.filePath(files[i]);
            ++result.examined;
            QString error;
            const Scan s = scan(path, name, encoded, error);
            settle(s, path, change, lockTimeoutMs, error, result);
        }
    }
    return result;
}

}  // namespace

bool canBeHolder(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty() || t.startsWith(u'?') || t == kAvailable)
        return false;
    // A character the code page cannot carry is written as "?", and the name
    // read back would be another one.
    return decodeCp1252(encodeCp1252(name)) == name;
}

bool renameLines(QStringList& lines, const QString& oldName, const QString& newName) {
    bool changed = false;
    for (QString& l : lines) {
        if (l == oldName) {
            l = newName;
            changed = true;
        }
    }
    return changed;
}

bool deleteLines(QStringList& lines, const QString& name) {
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] != name)
            continue;
        lines[i].clear();
        changed = true;
        // Only an activity line is cleared; a holder line that follows starts
        // the next block, and overwriting it would shift every later block.
        if (i + 1 < lines.size() && lines[i + 1].startsWith(u'?'))
            lines[++i] = QStringLiteral("?");
    }
    return changed;
}

Result renameUser(const DataDir& dir, const QString& oldName, const QString& newName, const Progress& progress,
                  int lockTimeoutMs) {
    // A new name read back as an activity line or a free block would shift or
    // lose the blocks it was written into.
    if (!canBeHolder(newName))
        return {};
    return rewrite(
        dir, oldName, [&](QStringList& lines) { return renameLines(lines, oldName, newName); }, progress,
        lockTimeoutMs);
}

Result deleteUser(const DataDir& dir, const QString& name, const Progress& progress, int lockTimeoutMs) {
    return rewrite(
        dir, name, [&](QStringList& lines) { return deleteLines(lines, name); }, progress, lockTimeoutMs);
}

}  // namespace kelvo::UserRewrite
