/*
 * Turns the differences between two versions of a day's blocks into checked text records, adds
 * them to a log and reads them back. changesOf builds the list that append takes; append encodes
 * it through compose and line, and writes it to the path pathFor derives. In the other direction,
 * read cuts the log into lines and hands them to parseLine, which undoes line. Those two must
 * agree on field order, field count and check. Nothing is kept in memory between calls.
 */
#include "days/DayHistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

#include "core/ShareFile.h"

namespace kelvo::DayHistory {

namespace {

const QByteArray kMark = QByteArrayLiteral("K1");
constexpr int kFields = 12;  // the mark, ten values, the check
constexpr int kCheckLength = 8;

// A value never holds the characters that separate fields and records.
QByteArray field(const QString& value) {
    // Each separator becomes one space, so the original character cannot be recovered on reading.
    QString v = value;
    for (QChar& c : v)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return v.toUtf8();
}

// Keeps the first 8 hex digits of the SHA-1, that is 32 bits: enough to notice damage in a short
// line.
QByteArray checkOf(const QByteArray& body) {
    return QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex().left(kCheckLength);
}

// The order here is the order of the indexes in parseLine, f[0] to f[10], with the check as f[11].
// A field added on one side only makes parseLine refuse the line.
QByteArray line(const DayChange& c) {
    const QList<QByteArray> values{kMark,
                                   field(c.when.toUTC().toString(Qt::ISODateWithMs)),
                                   field(c.workstation),
                                   field(c.user),
                                   field(c.date.toString(Qt::ISODate)),
                                   QByteArray::number(c.block),
                                   field(c.blockTime),
                                   field(c.before.holder),
                                   field(c.before.activity),
                                   field(c.after.holder),
                                   field(c.after.activity)};
    const QByteArray body = values.join('\t');
    return body + '\t' + checkOf(body);
}

}  // namespace

QString folderOf(const QString& dayFolder) {
    return dayFolder + QStringLiteral("/history");
}

QString nameFor(const QString& dayFileName) {
    // Only the last suffix is replaced: "a.b.txt" gives "a.b.log".
    return QFileInfo(dayFileName).completeBaseName() + QStringLiteral(".log");
}

QString pathFor(const QString& dayFilePath) {
    const QFileInfo day(dayFilePath);
    return folderOf(day.path()) + u'/' + nameFor(day.fileName());
}

QList<DayChange> changesOf(const ChangeAuthor& author, const QList<DayEntry>& before, const QList<DayEntry>& after,
                           const QDateTime& when) {
    QList<DayChange> out;
    const qsizetype n = std::max(before.size(), after.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Past the end of a list, value() gives an empty entry, so lists of unequal length can be
        // compared. With 6 blocks before and 8 after, blocks 7 and 8 are recorded only if they
        // hold more than blanks.
        const DayEntry was = before.value(i);
        const DayEntry is = after.value(i);
        // Spaces at either end do not count as a change, and the recorded values are trimmed the
        // same way.
        if (was.holder.trimmed() == is.holder.trimmed() && was.activity.trimmed() == is.activity.trimmed())
            continue;
        DayChange c;
        c.when = when.toUTC();
        c.workstation = author.workstation.isEmpty() ? QSysInfo::machineHostName() : author.workstation;
        c.user = author.user;
        c.date = author.date;
        c.block = static_cast<int>(i) + 1;
        // Empty when the author has fewer labels than the day has blocks.
        c.blockTime = author.blockTimes.value(i).trimmed();
        c.before = {was.holder.trimmed(), was.activity.trimmed()};
        c.after = {is.holder.trimmed(), is.activity.trimmed()};
        out.append(c);
    }
    return out;
}

QByteArray compose(const QList<DayChange>& changes) {
    QByteArray bytes;
    for (const DayChange& c : changes)
        bytes += '\n' + line(c);
    return bytes;
}

bool parseLine(const QByteArray& text, DayChange& c) {
    QByteArray l = text;
    // No value can hold a carriage return, so one at the end came from outside the record and must
    // go before the check is compared.
    if (l.endsWith('\r'))
        l.chop(1);
    const QList<QByteArray> f = l.split('\t');
    if (f.size() != kFields || f[0] != kMark)
        return false;
    // Drops the check and the tab before it, leaving exactly the bytes that line hashed.
    const QByteArray body = l.left(l.size() - f.last().size() - 1);
    if (checkOf(body) != f.last())
        return false;
    bool numbered = false;
    c.when = QDateTime::fromString(QString::fromLatin1(f[1]), Qt::ISODate);
    c.workstation = QString::fromUtf8(f[2]);
    c.user = QString::fromUtf8(f[3]);
    c.date = QDate::fromString(QString::fromLatin1(f[4]), Qt::ISODate);
    c.block = f[5].toInt(&numbered);
    c.blockTime = QString::fromUtf8(f[6]);
    c.before = {QString::fromUtf8(f[7]), QString::fromUtf8(f[8])};
    c.after = {QString::fromUtf8(f[9]), QString::fromUtf8(f[10])};
    // Only the time and the block number can still refuse the line here; an unreadable date is
    // left invalid. By now the change is filled in, so a caller may use it only on true.
    return c.when.isValid() && numbered;
}

QString append(const QString& dayFilePath, const QList<DayChange>& changes) {
    if (changes.isEmpty())
        return {};
    const QString path = pathFor(dayFilePath);
    const QByteArray bytes = compose(changes);
    QString why = ShareFile::append(path, bytes);
    if (why.isEmpty())
        return {};
    // The first change of a resource: its history folder is made once, and
    // asked for only when adding failed, so a save pays nothing for it later.
    const QString folder = QFileInfo(path).path();
    // The folder is there, so making it cannot help and the first reason stands.
    if (QFileInfo(folder).isDir())
        return why;
    QString folderWhy;
    // A refused folder also reports the first reason, not folderWhy. Any other result leads to one
    // more try.
    if (ShareFile::createFolder(folder, folderWhy) == ShareFile::Created::Refused)
        return why;
    return ShareFile::append(path, bytes);
}

Read read(const QString& historyPath, qint64 atMost) {
    Read out;
    QFile file(historyPath);
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(historyPath), file.errorString());
        return out;
    }
    const qint64 size = file.size();
    if (size > atMost) {
        // With a limit of 100 and a file of 250 bytes, reading starts at 150.
        out.older = file.seek(size - atMost);
        if (!out.older) {
            out.error = QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(historyPath), file.errorString());
            return out;
        }
    }
    QByteArray bytes = file.read(atMost);
    // Read from the middle, the first line is a part of one: it is not a record.
    if (out.older) {
        // Drops everything through the first line break; a piece without a break holds no whole
        // record and gives nothing. If the cut falls right on a break, only that break is lost.
        const qsizetype firstBreak = bytes.indexOf('\n');
        bytes = firstBreak < 0 ? QByteArray() : bytes.mid(firstBreak + 1);
    }
    for (const QByteArray& l : bytes.split('\n')) {
        // Each save starts with a line break, so a log begins with an empty line; it must not
        // count as damaged.
        if (l.trimmed().isEmpty())
            continue;
        DayChange c;
        if (parseLine(l, c))
            out.changes.append(c);
        else
            ++out.damaged;
    }
    // Newest first; records of one save keep their block order.
    std::stable_sort(out.changes.begin(), out.changes.end(),
                     [](const DayChange& a, const DayChange& b) { return a.when > b.when; });
    return out;
}

}  // namespace kelvo::DayHistory
