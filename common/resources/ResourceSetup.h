#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// The changes the resource setup screen makes to the resource list, the
// resource folders and the two exclusion lists. Each works on the screen's copy
// of the list entries (as stored, lock marker included), writes the list file
// itself, and changes `entries` only when everything succeeded; after a failure
// the files are as they were.
namespace ResourceSetup {

inline const QString kInvalidCharacter = QStringLiteral("Error: Lab name contains invalid character.");

// Adding refuses 17 characters; renaming allows the comma. A name beginning
// with "+" is refused as well: every reader takes that for a lock marker, so
// the entry would no longer name its own folder. So is any other character
// Windows refuses in a folder name (< > | ? and control characters): a school
// may mix Windows and Linux workstations on one share, and each must be able
// to open every resource's folder.
bool hasInvalidCharacter(const QString& name, bool commaAllowed);

struct Outcome {
    QString error;         // for the user; empty when nothing went wrong
    bool changed = false;  // the resource list file was rewritten
    int index = -1;        // where the affected entry stands afterwards, -1 for none
};

// `typed` is the answer of the input box; an empty answer (after trimming)
// changes nothing and reports nothing.
[[nodiscard]] Outcome add(const DataDir& dir, QStringList& entries, const QString& typed);
[[nodiscard]] Outcome rename(const DataDir& dir, QStringList& entries, int index, const QString& typed);
// Removes the resource's folder with everything in it.
[[nodiscard]] Outcome remove(const DataDir& dir, QStringList& entries, int index);

// Lock puts "*" before the entry; unlock takes the "*" away again.
[[nodiscard]] Outcome lock(const DataDir& dir, QStringList& entries, int index);
[[nodiscard]] Outcome unlock(const DataDir& dir, QStringList& entries, int index);

// The first entry cannot move up nor the last down: nothing changes then.
[[nodiscard]] Outcome moveUp(const DataDir& dir, QStringList& entries, int index);
[[nodiscard]] Outcome moveDown(const DataDir& dir, QStringList& entries, int index);

// Every non-blank line of an exclusion list, with each line equal to `oldName`
// after trimming replaced by `newName`, or left out when `newName` is empty.
QStringList rewriteExclusions(const QStringList& lines, const QString& oldName, const QString& newName);

}  // namespace ResourceSetup

}  // namespace kelvo
