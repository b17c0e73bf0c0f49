/*
 * Loads, searches and replaces the policy lists, plain text files with one entry a line; entries
 * are kept as stored, and listed trims both sides when it compares.
 */
#include "school/Policies.h"

#include "core/TextFile.h"

namespace kelvo::Policies {

QString readList(const QString& path, QStringList& lines) {
    // Cleared first, so a failed read leaves no earlier entries.
    lines.clear();
    const ReadResult r = readLines(path);
    if (!r.ok && !r.missing)
        return r.error;
    for (const QString& l : r.lines)
        if (!l.trimmed().isEmpty())
            lines.append(l);
    return {};
}

bool listed(const QStringList& exclusions, const QString& bareName) {
    const QString wanted = bareName.trimmed();
    for (const QString& l : exclusions)
        if (l.trimmed() == wanted)
            return true;
    return false;
}

QString writeList(const QString& path, const QStringList& lines) {
    return writeLines(path, lines);
}

}  // namespace kelvo::Policies
