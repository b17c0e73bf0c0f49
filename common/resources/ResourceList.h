#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// One line of the resource list labs/lab names.res. A leading "*" (or "+")
// marks a locked resource; the bare name is the rest, trimmed, and names the
// resource everywhere, its folder included.
struct ResourceEntry {
    QString entry;  // as stored, lock marker included
    QString bareName;
    bool locked = false;
};

namespace ResourceList {

QString bareName(const QString& entry);
bool isLocked(const QString& entry);
ResourceEntry parse(const QString& entry);

// The non-blank entries in file order. Returns an error text naming the file
// (also when it is missing; `missing` tells that case apart), or empty.
[[nodiscard]] QString read(const DataDir& dir, QList<ResourceEntry>& entries, bool* missing = nullptr);

// Writes every entry, one per line, replacing the file.
[[nodiscard]] QString write(const DataDir& dir, const QStringList& entries);

}  // namespace ResourceList

}  // namespace kelvo
