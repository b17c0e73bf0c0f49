#include "recurring/LegacyConversion.h"

#include <QFile>
#include <QFileInfo>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "resources/ResourceList.h"

namespace kelvo {

namespace {

constexpr QChar kLabelEnd = u'`';

bool isBlank(const QString& line) {
    for (QChar c : line)
        if (c != u' ')
            return false;
    return true;
}

}  // namespace

std::optional<RecurringRecord> convertLegacyLines(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines)
        if (!isBlank(line))
            kept.append(line);
    if (kept.size() > RecurringRecord::kEntriesPerTable)
        return std::nullopt;

    // Days without a label stay never assigned (zero bytes), as in a new record.
    RecurringRecord record;
    record.setKind(QStringLiteral("week"));
    record.setCycleLength(7);
    for (int block = 0; block < kept.size(); ++block) {
        QString line = kept[block];
        if (!line.endsWith(kLabelEnd))
            line.append(kLabelEnd);
        int day = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i < line.size() && day < RecurringRecord::kDayTables; ++i) {
            if (line[i] != kLabelEnd)
                continue;
            record.setEntry(day, block, line.mid(start, i - start));
            ++day;
            start = i + 1;
        }
    }
    return record;
}

LegacyConversionResult convertLegacyRecurringFiles(const DataDir& dir) {
    LegacyConversionResult result;
    QList<ResourceEntry> resources;
    if (!ResourceList::read(dir, resources).isEmpty()) {
        result.ended = true;
        return result;
    }

    for (const ResourceEntry& resource : resources) {
        // A name that cannot name a folder has neither file.
        const QString legacyPath = dir.legacyRecurringFile(resource.bareName);
        const QString newPath = dir.recurringFile(resource.bareName);
        if (legacyPath.isEmpty() || newPath.isEmpty())
            continue;
        if (!QFileInfo(legacyPath).isFile() || QFileInfo(newPath).isFile())
            continue;

        bool written = false;
        const ReadResult read = readLines(legacyPath);
        if (read.ok) {
            if (const auto record = convertLegacyLines(read.lines))
                written = RecurringRecord::save(dir, resource.bareName, *record).isEmpty();
        }
        if (!written) {
            ++result.failed;
            // Before the first success of the pass a failure ends it.
            if (result.converted == 0) {
                result.ended = true;
                return result;
            }
            continue;
        }
        ++result.converted;
        // The old file left behind is harmless: with both files present the
        // resource is no longer converted.
        QFile::remove(legacyPath);
    }
    return result;
}

}  // namespace kelvo
