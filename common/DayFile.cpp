#include "DayFile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

#include "DataDir.h"
#include "FolderWork.h"
#include "TextFile.h"

namespace kelvo::DayFile {

QString fileName(const QDate& date) {
    return date.toString(QStringLiteral("yy-MM-dd")) + QStringLiteral(".sch");
}

QDate dateOf(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{2})\\.sch$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return {};
    return QDate(2000 + m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QList<DayEntry> parse(const QStringList& lines) {
    QList<DayEntry> entries;
    for (const QString& line : lines) {
        if (line.startsWith(u'?')) {
            // An activity line before any holder belongs to no block.
            if (!entries.isEmpty())
                entries.last().activity = line.mid(1);
            continue;
        }
        const QString holder = line.trimmed();
        entries.append({holder == kAvailable ? QString() : holder, QString()});
    }
    return entries;
}

QStringList compose(const QList<DayEntry>& entries) {
    QStringList lines;
    lines.reserve(entries.size() * 2);
    for (const DayEntry& e : entries) {
        // A holder line beginning with "?" would read back as the activity of
        // the block before it and move every later block up one; a leading
        // blank keeps it a holder line, and reading trims the blank away.
        if (e.isFree())
            lines << kAvailable;
        else
            lines << (e.holder.startsWith(u'?') ? u' ' + e.holder : e.holder);
        lines << u'?' + e.activity.trimmed();
    }
    return lines;
}

QString read(const QString& path, QList<DayEntry>& entries, bool* missing) {
    const ReadResult r = readLines(path);
    if (missing)
        *missing = r.missing;
    entries.clear();
    if (!r.ok && !r.missing)
        return r.error;
    entries = parse(r.lines);
    return {};
}

QStringList createMissing(const DataDir& dir, const QStringList& bareNames, const QDate& date) {
    // On a file server each look is a round trip: the resources are looked
    // at together, and only the rare missing file is created one at a time.
    std::vector<char> present(bareNames.size(), 0);
    {
        FolderWork work(int(bareNames.size()), kRequestsInFlight);
        for (qsizetype i = 0; i < bareNames.size(); ++i)
            work.add(int(i), [&, i] {
                const QString path = dir.dayFile(bareNames[i], date);
                present[i] = path.isEmpty() || QFileInfo::exists(path);
            });
        work.wait();
    }
    QStringList errors;
    for (qsizetype i = 0; i < bareNames.size(); ++i) {
        const QString& name = bareNames[i];
        const QString path = dir.dayFile(name, date);
        if (present[i])
            continue;
        // A resource whose folder is gone has nowhere to keep its days.
        if (!QFileInfo(dir.labFolder(name)).isDir())
            continue;
        if (QString err = ensureFileExists(path); !err.isEmpty())
            errors << err;
    }
    return errors;
}

}  // namespace kelvo::DayFile
