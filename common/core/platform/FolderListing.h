#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A folder's entries with what tells a file read before from a changed one.
namespace kelvo::platform {

struct FolderEntry {
    enum class Kind { File, Folder, Other };
    QString name;
    bool described = false;  // kind, size and times are filled in
    Kind kind = Kind::Other;
    qint64 size = -1;
    qint64 modifiedNs = 0;  // nanoseconds since the epoch
    // The change time (a file put in place by a rename, or whose write time
    // was set back, has a new one).
    qint64 changedNs = 0;
};

// Every entry of a folder but "." and "..", in the order the folder lists
// them; false when the folder cannot be listed.
// Where the listing itself carries each entry's kind, size and times (on
// Windows: one round trip per folder on a share), every entry comes
// described. Where it carries names alone (POSIX), entries come undescribed:
// asking each is a round trip of its own, better spent only on the entries
// the caller chooses, with describeEntry().
[[nodiscard]] bool listFolder(const QString& folder, QList<FolderEntry>& entries);

// Fills in one entry's kind, size and times; false when it is not there.
[[nodiscard]] bool describeEntry(const QString& path, FolderEntry& entry);

}  // namespace kelvo::platform
