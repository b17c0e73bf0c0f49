#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include "DayFile.h"

namespace kelvo {

// Saving one day on a shared folder. Several workstations may save the same
// day at once, so a save writes only the blocks its screen changed, and only
// where nobody else changed them since the day was shown; every other block
// is written as the file holds it now. The file is locked for the moment of
// the read and the write.
struct SaveBlock {
    DayEntry shown;     // what the day file held for the block when the day was shown
    DayEntry onScreen;  // what the screen holds now
    bool recurring = false;  // a recurring entry holds the block on this date: written free
};

struct SaveOutcome {
    QString error;              // names the file; empty when the day was written
    QList<DayEntry> written;    // the day as the file now holds it
    QList<int> conflicts;       // blocks whose change was not saved: another workstation changed them
    qint64 lockWaitMs = 0;      // how long the save waited for another workstation's save
};

namespace DaySave {

constexpr int kLockTimeoutMs = 5000;

[[nodiscard]] SaveOutcome save(const QString& dayFilePath, const QList<SaveBlock>& blocks, int lockTimeoutMs = kLockTimeoutMs);

// The lock file that guards the day files of one resource folder while one
// of them is rewritten, moved or deleted: one lock per folder, so that moving
// a whole year of day files takes it once, not once per file.
QString lockPathOf(const QString& dayFilePath);

// A lock this old belongs to a program that stopped in the middle of a save.
constexpr int kStaleLockMs = 15000;

}  // namespace DaySave

// Holds the short exclusive lock on the day files of one resource folder: a
// lock file in the folder, created atomically (it must not exist yet), holding
// the holder's process id and machine name, removed on release. A lock left
// behind by a program that stopped is taken over: at once when that program
// ran on this machine and has ended, otherwise once the file is older than
// kStaleLockMs. A lock that names no holder, left by a program stopped between
// making the file and writing it, is taken over once it has stayed unchanged
// for a moment well beyond that of any save. The lock is our own small file rather than a general-purpose
// lock, because it is taken for every save and every archived file on a
// network folder, where each extra round trip is felt.
class DayFileLock {
public:
    explicit DayFileLock(const QString& dayFilePath);
    ~DayFileLock();
    DayFileLock(const DayFileLock&) = delete;
    DayFileLock& operator=(const DayFileLock&) = delete;

    // False when another program held the lock for the whole timeout, or the
    // lock file could not be made; error() then says which.
    [[nodiscard]] bool acquire(int timeoutMs = DaySave::kLockTimeoutMs);
    // Gives the lock up before the end of the object's life, so that a long
    // run of moves can let a waiting save in between; acquire() takes it again.
    void release();
    bool isHeld() const { return m_held; }
    QString error() const { return m_error; }
    // How long the last acquire() waited, taken or not.
    qint64 waitedMs() const { return m_waitedMs; }

private:
    enum class Attempt { Taken, Busy, Failed };
    Attempt tryOnce();
    bool takeOverIfStale();
    bool leftUnwritten(const QByteArray& text, qint64 modifiedMs);

    QString lockError(const QString& why) const;

    QString m_dayFile;
    QString m_path;
    bool m_held = false;
    QString m_error;
    qint64 m_waitedMs = 0;
    // A lock seen naming no holder: as it was then, and since when.
    QByteArray m_unwrittenText;
    qint64 m_unwrittenModifiedMs = 0;
    QElapsedTimer m_unwrittenFor;
};

}  // namespace kelvo
