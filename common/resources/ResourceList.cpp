/*
 * Reads the resource list into entries split into lock state and bare name, and writes it back
 * from the stored texts, markers included.
 */
#include "resources/ResourceList.h"

#include <QDir>

#include "core/DataDir.h"
#include "core/TextFile.h"

namespace kelvo::ResourceList {

bool isLocked(const QString& entry) {
    return entry.startsWith(u'*') || entry.startsWith(u'+');
}

QString bareName(const QString& entry) {
    // Just one marker in the first column is taken off: "* Lab 1" gives "Lab 1", "*+Lab" gives
    // "+Lab", and " *Lab" counts as unlocked with the bare name "*Lab".
    return (isLocked(entry) ? entry.mid(1) : entry).trimmed();
}

ResourceEntry parse(const QString& entry) {
    return {entry, bareName(entry), isLocked(entry)};
}

QString read(const DataDir& dir, QList<ResourceEntry>& entries, bool* missing) {
    entries.clear();
    const ReadResult r = readLines(dir.resourceList());
    if (missing)
        *missing = r.missing;
    if (r.missing)
        return QStringLiteral("The resource list %1 is missing.").arg(QDir::toNativeSeparators(dir.resourceList()));
    if (!r.ok)
        return r.error;
    for (const QString& line : r.lines)
        if (!line.trimmed().isEmpty())
            entries.append(parse(line));
    return {};
}

QString write(const DataDir& dir, const QStringList& entries) {
    return writeLines(dir.resourceList(), entries);
}

}  // namespace kelvo::ResourceList
