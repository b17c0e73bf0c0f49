#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "days/DaySave.h"

namespace kelvo {

class DataDir;

// Giving a user a new name, or deleting a user, reaches into every day file:
// the holder lines that name the user follow the new name, or become free.
// Every folder directly under labs/ is searched; archived day files keep the
// name they were archived with.
namespace UserRewrite {

// Whether a name can stand on a holder line and be read back as the same
// holder: not blank, not read as an activity line ("?"), not the free marker,
// and made only of characters the day files' code page can carry.
bool canBeHolder(const QString& name);

// The line-level changes, on the lines of one day file. Each returns whether
// any line changed.
// Every line exactly equal to the old name becomes the new name.
bool renameLines(QStringList& lines, const QString& oldName, const QString& newName);
// Every line exactly equal to the name becomes empty (a free block), and the
// activity line after it becomes "?". A holder line directly after it belongs
// to the next block and is kept.
bool deleteLines(QStringList& lines, const QString& name);

// Called before each day file is looked at: the folder's index under labs/
// (from 0, in name order), the file's position in it (from 1) and the number
// of day files in that folder.
using Progress = std::function<void(int folderIndex, int position, int fileCount)>;

struct Result {
    int folders = 0;   // resource folders searched
    int examined = 0;  // day files looked at
    int changed = 0;   // day files rewritten
    // One error text per day file that could not be read, locked or written;
    // each names the file. Those files were left as they were.
    QStringList failures;
};

// Only files that hold the name are rewritten: each under its day-file lock,
// read again under the lock, changed and replaced atomically, so a save from
// another workstation at that moment is neither lost nor overwritten. A file
// that fails is skipped and the rewrite goes on. Nothing is changed when
// either name could not stand on a holder line.
[[nodiscard]] Result renameUser(const DataDir& dir, const QString& oldName, const QString& newName,
                                const Progress& progress = {}, int lockTimeoutMs = kWaitAsLongAsItTakes);
[[nodiscard]] Result deleteUser(const DataDir& dir, const QString& name, const Progress& progress = {},
                                int lockTimeoutMs = kWaitAsLongAsItTakes);

}  // namespace UserRewrite

}  // namespace kelvo
