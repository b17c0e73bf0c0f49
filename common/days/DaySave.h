#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/ShareLock.h"
#include "days/DayFile.h"
#include "days/DayHistory.h"

namespace kelvo {

// Saving one day on a shared folder. Several workstations may save the same
// day at once, so a save writes only the blocks its screen changed, and only
// where nobody else changed them since the day was shown; every other block
// is written as the file holds it now. The file is locked for the moment of
// the read and the write.
struct SaveBlock {
    DayEntry shown;          // what the day file held for the block when the day was shown
    DayEntry onScreen;       // what the screen holds now
    bool recurring = false;  // a recurring entry holds the block on this date: written free
};

struct SaveOutcome {
    QString error;            // names the file; empty when the day was written
    bool cancelled = false;   // the person stopped waiting for another workstation: nothing was written
    QList<DayEntry> written;  // the day as the file now holds it
    QList<int> conflicts;     // blocks whose change was not saved: another workstation changed them
    qint64 lockWaitMs = 0;    // how long the save waited for another workstation's save
    // The day was written, but its changes could not be added to its
    // history: why, naming the file.
    QString historyError;
};

namespace DaySave {
// The rule for one block: what a save writes over `current`, the block as
// the file holds it now. The screen's change wins only where nobody else
// changed the block since it was shown (or made the same change); otherwise
// `conflict` is set and the file's block stays. A screen that follows other
// workstations' saves applies the same rule to what it shows.
[[nodiscard]] DayEntry mergeBlock(const SaveBlock& block, const DayEntry& current, bool* conflict);

// Waits its turn for as long as the saves ahead of it take, unless
// keepWaiting says stop. The file is replaced only while the lock is still
// this save's own, and is read back before the lock is given up; then the
// blocks it changed are added to the day's history, in `author`'s name.
[[nodiscard]] SaveOutcome save(const QString& dayFilePath, const QList<SaveBlock>& blocks,
                               const KeepWaiting& keepWaiting = {}, const ChangeAuthor& author = {});

}  // namespace DaySave

}  // namespace kelvo
