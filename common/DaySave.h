#pragma once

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
};

namespace DaySave {

constexpr int kLockTimeoutMs = 5000;

[[nodiscard]] SaveOutcome save(const QString& dayFilePath, const QList<SaveBlock>& blocks, int lockTimeoutMs = kLockTimeoutMs);

// The lock file that guards a day file while it is rewritten.
QString lockPathOf(const QString& dayFilePath);

}  // namespace DaySave

// Holds the short exclusive lock on one day file: a lock file beside it,
// created atomically, removed on release, and taken over when clearly stale
// (left behind by a program that stopped mid-save).
class DayFileLock {
public:
    explicit DayFileLock(const QString& dayFilePath);
    ~DayFileLock();
    DayFileLock(const DayFileLock&) = delete;
    DayFileLock& operator=(const DayFileLock&) = delete;

    // False when another program held the lock for the whole timeout, or the
    // lock file could not be made; error() then says which.
    [[nodiscard]] bool acquire(int timeoutMs = DaySave::kLockTimeoutMs);
    QString error() const { return m_error; }

private:
    struct Impl;
    Impl* m_impl;
    QString m_error;
};

}  // namespace kelvo
