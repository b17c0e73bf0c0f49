#include "days/DayArchive.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include "core/DataDir.h"
#include "core/ShareFile.h"
#include "days/DayFile.h"
#include "days/DayFileLock.h"
#include "days/DayHistory.h"
#include "days/DaySave.h"

namespace kelvo::DayArchive {

namespace {

const QString kNotADate = QStringLiteral("its name is not a date");
const QString kLocked = QStringLiteral("it could not be locked; another workstation may be saving it");
const QString kAlreadyArchived = QStringLiteral("a file of that name is already archived");
const QString kLiveInUse = QStringLiteral("the schedule of that date already holds reservations");
const QString kNotMoved = QStringLiteral("it could not be moved");
const QString kNotDeleted = QStringLiteral("it could not be deleted");
const QString kNotRead = QStringLiteral("the schedule of that date could not be read");

// The day files of one folder, listed once. Sorted, so the files named in
// the closing message come in a stable order.
QStringList dayFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.sch")}, QDir::Files | QDir::Hidden, QDir::Name);
}

using ShareFile::Moved;
using ShareFile::moveNoReplace;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// True when the day file holds no reservation: empty, or every block free. The
// schedule screen and the monitor create such files whenever a date is shown.
bool holdsNothing(const QString& path, bool& readable) {
    QList<DayEntry> entries;
    readable = DayFile::read(path, entries).isEmpty();
    if (!readable)
        return false;
    for (const DayEntry& e : entries)
        if (!e.isFree())
            return false;
    return true;
}

// The resource folder's lock, held across a run of moves and given up now and
// then, so that a save waiting on another workstation gets its turn within a
// moment rather than after the whole folder. A lock that cannot be had leaves
// the rest of the folder's files where they are at once: waiting again for
// each file would hold the screen for minutes.
class RunLock {
public:
    RunLock(const QString& folder, int timeoutMs) : m_lock(folder + QStringLiteral("/x.sch")), m_timeoutMs(timeoutMs) {}

    bool hold() {
        if (m_refused)
            return false;
        if (m_lock.isHeld() && m_held.elapsed() < kRunMs)
            return true;
        if (m_lock.isHeld()) {
            m_lock.release();
            QThread::msleep(kYieldMs);
        }
        if (!m_lock.acquire(m_timeoutMs)) {
            m_refused = true;
            return false;
        }
        m_held.start();
        return true;
    }

private:
    // A waiting save looks again at least every 50 ms.
    static constexpr int kRunMs = 500;
    static constexpr unsigned long kYieldMs = 60;

    DayFileLock m_lock;
    int m_timeoutMs;
    QElapsedTimer m_held;
    bool m_refused = false;
};

// The history files of a folder of day files, listed once.
QSet<QString> historiesIn(const QString& dayFolder) {
    const QStringList names =
        QDir(DayHistory::folderOf(dayFolder)).entryList({QStringLiteral("*.log")}, QDir::Files | QDir::Hidden);
    return {names.cbegin(), names.cend()};
}

// A day's history goes where its day file went. One already there (a day
// archived, restored and archived again) keeps its records and gains these:
// records carry their times, and readers order them.
void carryHistory(const QString& fromFolder, const QString& toFolder, const QString& dayName,
                  const QSet<QString>& histories) {
    const QString name = DayHistory::nameFor(dayName);
    if (!histories.contains(name))
        return;
    const QString from = DayHistory::folderOf(fromFolder) + u'/' + name;
    const QString toHistory = DayHistory::folderOf(toFolder);
    const QString to = toHistory + u'/' + name;
    QString why;
    if (!QFileInfo(toHistory).isDir())
        (void)ShareFile::createFolder(toHistory, why);
    if (moveNoReplace(from, to) != Moved::TargetExists)
        return;
    QByteArray bytes;
    if (ShareFile::readAll(from, bytes) && ShareFile::append(to, bytes).isEmpty())
        ShareFile::remove(from);
}

struct Walk {
    QString resource;
    Outcome& out;
    RunLock lock;
    QSet<QString> histories;  // of the folder the day files leave
    void skip(const QString& file, const QString& reason) { out.skipped.append({resource, file, reason}); }
};

// Whether the action takes this file now: its name is a date on the action's
// side of the cut-off and the folder's lock is held. A file it cannot take
// for a reason the user should hear of is reported.
bool takes(Walk& w, Action action, const QString& name, const QDate& cutOff, const QDate& today) {
    const QDate date = dateOfName(name, today);
    if (!date.isValid()) {
        w.skip(name, kNotADate);
        return false;
    }
    if (!isTaken(action, date, cutOff))
        return false;
    if (!w.lock.hold()) {
        w.skip(name, kLocked);
        return false;
    }
    return true;
}

void count(Walk& w, const QString& name, Moved moved, const QString& whyTargetExists) {
    switch (moved) {
        case Moved::Yes: ++w.out.done; break;
        case Moved::TargetExists: w.skip(name, whyTargetExists); break;
        case Moved::No: w.skip(name, kNotMoved); break;
    }
}

void archive(Walk& w, const QString& folder, const QString& archiveFolder, const QStringList& names,
             const QDate& cutOff, const QDate& today) {
    for (const QString& name : names) {
        // An archived copy of the same day is never overwritten.
        if (!takes(w, Action::Archive, name, cutOff, today))
            continue;
        const Moved moved = moveNoReplace(folder + u'/' + name, archiveFolder + u'/' + name);
        count(w, name, moved, kAlreadyArchived);
        if (moved == Moved::Yes)
            carryHistory(folder, archiveFolder, name, w.histories);
    }
}

void deleteOld(Walk& w, const QString& folder, const QStringList& names, const QDate& cutOff, const QDate& today) {
    for (const QString& name : names) {
        if (!takes(w, Action::Delete, name, cutOff, today))
            continue;
        if (QFile::remove(folder + u'/' + name)) {
            ++w.out.done;
            if (w.histories.contains(DayHistory::nameFor(name)))
                ShareFile::remove(DayHistory::folderOf(folder) + u'/' + DayHistory::nameFor(name));
        } else {
            w.skip(name, kNotDeleted);
        }
    }
}

void restore(Walk& w, const QString& folder, const QString& archiveFolder, const QStringList& names,
             const QDate& cutOff, const QDate& today) {
    const QStringList liveList = dayFilesIn(folder);
    const QSet<QString> live(liveList.cbegin(), liveList.cend());
    for (const QString& name : names) {
        // The live folder is the one saving locks.
        if (!takes(w, Action::Restore, name, cutOff, today))
            continue;
        const QString to = folder + u'/' + name;
        if (live.contains(name)) {
            bool readable = true;
            if (!holdsNothing(to, readable)) {
                w.skip(name, readable ? kLiveInUse : kNotRead);
                continue;
            }
            // An empty live file was made by merely looking at the date; the
            // archived one holds the day's record and takes its place.
            if (!QFile::remove(to)) {
                w.skip(name, kNotMoved);
                continue;
            }
        }
        const Moved moved = moveNoReplace(archiveFolder + u'/' + name, to);
        count(w, name, moved, kLiveInUse);
        if (moved == Moved::Yes)
            carryHistory(archiveFolder, folder, name, w.histories);
    }
}

}  // namespace

QString notFoundMessage(const QString& bareName) {
    return QStringLiteral("Archived files not found for ") + bareName + u'.';
}

QDate dateOfName(const QString& fileName, const QDate& today) {
    // "yy-m-d.sch" to "yy-mm-dd.sch", read by hand: the archive reads every
    // name of every resource folder.
    const qsizetype n = fileName.size();
    if (n < 10 || n > 12 || fileName.right(4).compare(QLatin1String(".sch"), Qt::CaseInsensitive) != 0)
        return {};
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (qsizetype k = 0; k < n - 4; ++k) {
        const QChar c = fileName[k];
        if (c == u'-') {
            if (++part > 2)
                return {};
        } else if (c >= u'0' && c <= u'9') {
            parts[part] = parts[part] * 10 + (c.unicode() - u'0');
            ++digits[part];
        } else {
            return {};
        }
    }
    if (part != 2 || digits[0] != 2 || digits[1] < 1 || digits[1] > 2 || digits[2] < 1 || digits[2] > 2)
        return {};
    const int thisYear = today.year();
    int year = thisYear - thisYear % 100 + parts[0];
    if (year - thisYear >= 50)
        year -= 100;
    else if (thisYear - year > 50)
        year += 100;
    return QDate(year, parts[1], parts[2]);
}

bool isTaken(Action action, const QDate& fileDate, const QDate& cutOff) {
    return action == Action::Restore ? fileDate > cutOff : fileDate < cutOff;
}

QString runOne(const DataDir& dir, const QString& bareName, Action action, const QDate& cutOff, const QDate& today,
               Outcome& out, int lockTimeoutMs) {
    const QString folder = dir.resourceFolder(bareName);
    if (folder.isEmpty())
        return QStringLiteral(
                   "The resource name \"%1\" cannot be used as a folder name, so its files were left as "
                   "they are.")
            .arg(bareName);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The folder of %1 was not found (%2), so nothing was done for it.")
            .arg(bareName, native(folder));
    const QString archiveFolder = dir.archiveFolder(bareName);
    Walk walk{bareName, out, RunLock(folder, lockTimeoutMs),
              historiesIn(action == Action::Restore ? archiveFolder : folder)};
    switch (action) {
        case Action::Archive:
            if (!QFileInfo(archiveFolder).isDir() && !QDir().mkdir(archiveFolder))
                return QStringLiteral("Unable to create the folder %1, so the files of %2 were left as they are.")
                    .arg(native(archiveFolder), bareName);
            archive(walk, folder, archiveFolder, dayFilesIn(folder), cutOff, today);
            return {};
        case Action::Delete: deleteOld(walk, folder, dayFilesIn(folder), cutOff, today); return {};
        case Action::Restore: {
            const QStringList archived = QFileInfo(archiveFolder).isDir() ? dayFilesIn(archiveFolder) : QStringList();
            if (archived.isEmpty())
                return notFoundMessage(bareName);
            restore(walk, folder, archiveFolder, archived, cutOff, today);
            return {};
        }
    }
    return {};
}

QString completeMessage(const Outcome& out) {
    if (out.skipped.isEmpty())
        return kComplete;
    const qsizetype n = out.skipped.size();
    QString text = kComplete + QStringLiteral("\n\n");
    text += n == 1 ? QStringLiteral("1 file was left where it was:")
                   : QStringLiteral("%1 files were left where they were:").arg(n);
    for (qsizetype i = 0; i < n && i < kNamedSkips; ++i) {
        const Skip& s = out.skipped[i];
        text += QStringLiteral("\n%1, %2: %3").arg(s.resource, s.file, s.reason);
    }
    if (n > kNamedSkips)
        text += QStringLiteral("\nand %1 more.").arg(n - kNamedSkips);
    return text;
}

}  // namespace kelvo::DayArchive
