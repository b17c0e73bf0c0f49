#include "days/DaySave.h"
#include "days/DayFileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include "core/ShareFile.h"
#include "core/TextFile.h"
#include "days/DayArchive.h"

namespace kelvo {

namespace DaySave {

DayEntry mergeBlock(const SaveBlock& b, const DayEntry& current, bool* conflict) {
    *conflict = false;
    // Recurring entries are never stored in day files.
    if (b.recurring)
        return {};
    if (b.onScreen == b.shown)
        return current;
    if (current == b.shown || current == b.onScreen)
        return b.onScreen;
    *conflict = true;
    return current;
}

namespace {

// A save whose lock was taken over while it was slow starts again this often.
constexpr int kSaveAttempts = 3;

// The blocks this save changed, laid over the day as the file holds it now.
void merge(const QList<SaveBlock>& blocks, const QList<DayEntry>& now, SaveOutcome& out) {
    out.written.clear();
    out.conflicts.clear();
    out.written.reserve(blocks.size());
    for (int i = 0; i < blocks.size(); ++i) {
        bool conflict = false;
        out.written.append(mergeBlock(blocks[i], i < now.size() ? now[i] : DayEntry(), &conflict));
        if (conflict)
            out.conflicts.append(i);
    }
}

// A client may keep, for a moment, the size a file had before another
// workstation replaced it, and give its bytes only up to that size: the soak
// on a real share once saw a day file's last line cut short, and the save
// wrote it back so. A day file is always written whole, its last line ended;
// one that ends inside a line is read again once the client has let go of
// the old size (it keeps a file's details about a second).
constexpr int kWholeReadLooks = 4;
constexpr unsigned long kClientDetailsMs = 1100;

QString readUnderLock(const QString& path, QList<DayEntry>& now) {
    for (int look = 1;; ++look) {
        QByteArray bytes;
        if (look < kWholeReadLooks && QFileInfo(path).isFile() && ShareFile::readAll(path, bytes)) {
            if (bytes.isEmpty() || bytes.endsWith('\n')) {
                now = DayFile::parse(splitLines(decodeCp1252(bytes)));
                return {};
            }
            QThread::msleep(kClientDetailsMs);
            continue;
        }
        // Missing, unreadable, or a file that ends inside a line however
        // often it is read: read as every reader reads it.
        return DayFile::read(path, now);
    }
}

}  // namespace

SaveOutcome save(const QString& path, const QList<SaveBlock>& blocks, const KeepWaiting& keepWaiting,
                 const ChangeAuthor& author) {
    SaveOutcome out;
    DayFileLock lock(path);
    for (int attempt = 1;; ++attempt) {
        const bool locked = lock.acquire(keepWaiting);
        out.lockWaitMs += lock.waitedMs();
        if (!locked) {
            out.error = lock.error();
            out.cancelled = lock.cancelled();
            return out;
        }
        QList<DayEntry> now;
        if (QString err = readUnderLock(path, now); !err.isEmpty()) {
            out.error = err;
            return out;
        }
        merge(blocks, now, out);
        // By way of the lock's own file: its rename is the check that the
        // lock is still this save's, and no file of the save's own is made.
        const ShareFile::ReplaceOutcome replaced =
            lock.replaceThrough(path, linesToBytes(DayFile::compose(out.written)));
        if (replaced.result == ShareFile::Replaced::Done) {
            // Still under the lock, so no other save adds to the history at once.
            ChangeAuthor by = author;
            if (!by.date.isValid())
                by.date = DayArchive::dateOfName(QFileInfo(path).fileName(), QDate::currentDate());
            out.historyError =
                DayHistory::append(path, DayHistory::changesOf(by, now, out.written, QDateTime::currentDateTimeUtc()));
            return out;
        }
        out.written.clear();
        out.conflicts.clear();
        if (replaced.result == ShareFile::Replaced::Failed) {
            out.error = replaced.error;
            return out;
        }
        // Taken over while this save was slow: what the file holds now may
        // have changed, so the save starts again from the read.
        lock.release();
        if (attempt == kSaveAttempts) {
            out.error = QStringLiteral(
                            "Unable to save %1: another workstation took over its lock while the save "
                            "was under way.")
                            .arg(QDir::toNativeSeparators(path));
            return out;
        }
    }
}

}  // namespace DaySave

}  // namespace kelvo
