/*
 * Archives, deletes or restores the day files of one resource up to or from a cut-off date. runOne
 * checks the folders, lists the file names and hands them to the walk for the action, which takes
 * the date from each name, compares it with the cut-off, locks the live path and then moves or
 * removes the file. Trouble with a single file is noted in the Outcome and the walk goes on;
 * trouble with a folder is returned as text. completeMessage turns the Outcome into the closing
 * message.
 */
#include "DayArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "DataDir.h"
#include "DayFile.h"
#include "DaySave.h"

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
    // The names are collected before anything is moved, so the walks do not run over a folder
    // listing that changes under them.
    return QDir(folder).entryList({QStringLiteral("*.sch")}, QDir::Files | QDir::Hidden, QDir::Name);
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// True when the day file holds no reservation: empty, or every block free. The
// schedule screen and the monitor create such files whenever a date is shown.
bool holdsNothing(const QString& path, bool& readable) {
    // A file that cannot be read returns false with readable cleared, so the caller keeps it and
    // can tell this case from a file with reservations.
    QList<DayEntry> entries;
    readable = DayFile::read(path, entries).isEmpty();
    if (!readable)
        return false;
    for (const DayEntry& e : entries)
        if (!e.isFree())
            return false;
    return true;
}

// Carries what stays the same through one run. The Outcome is the caller's own, held by reference,
// so counts and skips add up over several resources.
struct Walk {
    QString resource;
    Outcome& out;
    int lockTimeoutMs;
    void skip(const QString& file, const QString& reason) { out.skipped.append({resource, file, reason}); }
};

// Moves the live files dated before the cut-off into the archive folder, which must already exist.
// Files on the other side of the cut-off are passed over without a report and without taking a
// lock.
void archive(Walk& w, const QString& folder, const QString& archiveFolder, const QStringList& names, const QDate& cutOff,
             const QDate& today) {
    for (const QString& name : names) {
        const QDate date = dateOfName(name, today);
        if (!date.isValid()) {
            w.skip(name, kNotADate);
            continue;
        }
        if (!isTaken(Action::Archive, date, cutOff))
            continue;
        const QString from = folder + u'/' + name;
        const QString to = archiveFolder + u'/' + name;
        // The lock object lives to the end of the loop step, so it covers the rename and the look
        // at the target after it.
        DayFileLock lock(from);
        if (!lock.acquire(w.lockTimeoutMs)) {
            w.skip(name, kLocked);
            continue;
        }
        // rename never replaces an existing file, so an archived copy of the
        // same day is never overwritten.
        if (QFile::rename(from, to))
            ++w.out.done;
        else
            w.skip(name, QFileInfo::exists(to) ? kAlreadyArchived : kNotMoved);
    }
}

// Removes files from the live folder alone; the listing does not go into subfolders, and archived
// copies are not touched.
void deleteOld(Walk& w, const QString& folder, const QStringList& names, const QDate& cutOff, const QDate& today) {
    for (const QString& name : names) {
        const QDate date = dateOfName(name, today);
        if (!date.isValid()) {
            w.skip(name, kNotADate);
            continue;
        }
        if (!isTaken(Action::Delete, date, cutOff))
            continue;
        const QString path = folder + u'/' + name;
        DayFileLock lock(path);
        if (!lock.acquire(w.lockTimeoutMs)) {
            w.skip(name, kLocked);
            continue;
        }
        if (QFile::remove(path))
            ++w.out.done;
        else
            w.skip(name, kNotDeleted);
    }
}

// The reverse of archive: the names come from the archive folder, and files dated after the
// cut-off go back to the live one. An existing live file gives way only when it holds no
// reservation.
void restore(Walk& w, const QString& folder, const QString& archiveFolder, const QStringList& names,
             const QDate& cutOff, const QDate& today) {
    const QStringList liveList = dayFilesIn(folder);
    // One listing spares a look at the live folder for each name. A live file created after it is
    // still kept, because the rename below then fails.
    const QSet<QString> live(liveList.cbegin(), liveList.cend());
    for (const QString& name : names) {
        const QDate date = dateOfName(name, today);
        if (!date.isValid()) {
            w.skip(name, kNotADate);
            continue;
        }
        if (!isTaken(Action::Restore, date, cutOff))
            continue;
        const QString from = archiveFolder + u'/' + name;
        const QString to = folder + u'/' + name;
        // The live path is the one saving locks.
        DayFileLock lock(to);
        if (!lock.acquire(w.lockTimeoutMs)) {
            w.skip(name, kLocked);
            continue;
        }
        // The check and the removal both happen under the lock, so a reservation saved in between
        // by a workstation that takes the same lock cannot be lost.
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
        // By now the live name is normally free. If the rename fails, the archived file stays
        // where it is.
        if (QFile::rename(from, to))
            ++w.out.done;
        else
            w.skip(name, QFileInfo::exists(to) ? kLiveInUse : kNotMoved);
    }
}

}  // namespace

QString notFoundMessage(const QString& bareName) {
    return QStringLiteral("Archived files not found for ") + bareName + u'.';
}

// Reads yy-M-d names, with one or two digits for month and day, and puts the two-digit year within
// 50 years of today. In 2025, 74 stays 2074, being 49 years ahead, while 75 would be 50 ahead and
// becomes 1975. In 2090, 10 starts as 2010, 80 years back, and becomes 2110. An impossible day
// such as 24-02-30 gives an invalid date, as a name that does not match does.
QDate dateOfName(const QString& fileName, const QDate& today) {
    static const QRegularExpression re(QStringLiteral("^([0-9]{2})-([0-9]{1,2})-([0-9]{1,2})\\.sch$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(fileName);
    if (!m.hasMatch())
        return {};
    const int thisYear = today.year();
    int year = thisYear - thisYear % 100 + m.captured(1).toInt();
    if (year - thisYear >= 50)
        year -= 100;
    else if (thisYear - year > 50)
        year += 100;
    return QDate(year, m.captured(2).toInt(), m.captured(3).toInt());
}

// Both comparisons are strict, so a file dated on the cut-off itself is left alone by all three
// actions. With a cut-off of January 1, archiving takes December 31 and restoring takes January 2.
bool isTaken(Action action, const QDate& fileDate, const QDate& cutOff) {
    return action == Action::Restore ? fileDate > cutOff : fileDate < cutOff;
}

// Returns a text when the resource could not be worked on at all. An empty result means that the
// walk ran, not that each file was handled: out.skipped has to be looked at as well.
QString runOne(const DataDir& dir, const QString& bareName, Action action, const QDate& cutOff, const QDate& today,
               Outcome& out, int lockTimeoutMs) {
    const QString folder = dir.labFolder(bareName);
    if (folder.isEmpty())
        return QStringLiteral("The resource name \"%1\" cannot be used as a folder name, so its files were left as "
                              "they are.")
            .arg(bareName);
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The folder of %1 was not found (%2), so nothing was done for it.")
            .arg(bareName, native(folder));
    const QString archiveFolder = dir.archiveFolder(bareName);
    Walk walk{bareName, out, lockTimeoutMs};
    switch (action) {
    case Action::Archive:
        // The folder must be there before the walk, since a rename does not create it. It is made
        // even when no file turns out to be old enough.
        if (!QFileInfo(archiveFolder).isDir() && !QDir().mkdir(archiveFolder))
            return QStringLiteral("Unable to create the folder %1, so the files of %2 were left as they are.")
                .arg(native(archiveFolder), bareName);
        archive(walk, folder, archiveFolder, dayFilesIn(folder), cutOff, today);
        return {};
    case Action::Delete:
        deleteOld(walk, folder, dayFilesIn(folder), cutOff, today);
        return {};
    case Action::Restore: {
        // A missing archive folder and one without day files give the same message.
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
    // Names the first kNamedSkips files and sums up the others: three files over that limit end
    // the text with "and 3 more."
    for (qsizetype i = 0; i < n && i < kNamedSkips; ++i) {
        const Skip& s = out.skipped[i];
        // The three values are filled in by one call, so a percent sign and digit inside a file
        // name is not taken for a placeholder.
        text += QStringLiteral("\n%1, %2: %3").arg(s.resource, s.file, s.reason);
    }
    if (n > kNamedSkips)
        text += QStringLiteral("\nand %1 more.").arg(n - kNamedSkips);
    return text;
}

}  // namespace kelvo::DayArchive
