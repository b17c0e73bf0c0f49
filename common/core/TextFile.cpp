/*
 * Turns Windows-1252 text files into lists of lines and back. Reading takes the bytes through
 * ShareFile::readAll, decodes them and then splits them; writing joins the lines into one byte
 * array and hands it to ShareFile::replace. The two directions are not exact mirrors: reading
 * accepts CR, LF or CRLF, while writing ends each line with CRLF and puts "?" for what the code
 * page lacks. Failures come back as text for the person, and a missing file is reported apart from
 * an unreadable one.
 */
#include "core/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/ShareFile.h"

namespace kelvo {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. Unassigned bytes map to
// the C1 control of the same value, as Windows itself does.
constexpr char16_t kHighTable[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The reverse of the table lookup in decodeCp1252: U+20AC sits at index 0 and so becomes byte
// 0x80. U+0080 itself has no slot and becomes "?", whereas U+0081 is in the table and survives a
// round trip.
char encodeChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHighTable[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QString decodeCp1252(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed, so without the cast a byte such as 0x93 could turn negative
        // and miss the table range.
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHighTable[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray encodeCp1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is two code units but one "?".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // After a surrogate pair, i stands on the low half, which is not in the table and so
        // yields the single "?".
        out += encodeChar(text[i]);
    }
    return out;
}

// "a\r\n\nb" gives "a", "" and "b". Empty text gives no lines, and a break at the very end adds no
// empty line after it.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

ReadResult readLines(const QString& path) {
    ReadResult r;
    QFileInfo info(path);
    if (!info.exists()) {
        r.missing = true;
        return r;
    }
    if (info.isDir()) {
        r.error = QStringLiteral("Unable to read %1: a folder stands where the file should be.")
                      .arg(QDir::toNativeSeparators(path));
        return r;
    }
    QByteArray bytes;
    QString why;
    if (!ShareFile::readAll(path, bytes, &why)) {
        // Gone while it was being read: replaced by a client that removes
        // the old file before renaming the new one.
        if (!QFileInfo::exists(path)) {
            r.missing = true;
            return r;
        }
        r.error = QStringLiteral("Unable to read %1: %2").arg(QDir::toNativeSeparators(path), why);
        return r;
    }
    r.ok = true;
    r.lines = splitLines(decodeCp1252(bytes));
    return r;
}

QString writeBytes(const QString& path, const QByteArray& bytes) {
    return ShareFile::replace(path, bytes).error;
}

QByteArray linesToBytes(const QStringList& lines) {
    QByteArray bytes;
    qsizetype total = 0;
    for (const QString& l : lines)
        total += l.size() + 2;
    // An upper bound, two bytes being for CRLF: a surrogate pair counts as two here but is written
    // as one.
    bytes.reserve(total);
    for (const QString& l : lines) {
        bytes += encodeCp1252(l);
        bytes += "\r\n";
    }
    return bytes;
}

QString writeLines(const QString& path, const QStringList& lines) {
    return writeBytes(path, linesToBytes(lines));
}

QString ensureFileExists(const QString& path) {
    QFileInfo info(path);
    if (info.exists()) {
        if (info.isDir())
            return QStringLiteral("Unable to create %1: a folder stands where the file should be.")
                .arg(QDir::toNativeSeparators(path));
        return {};
    }
    // Created only if still missing at this very moment: a file another
    // workstation wrote since the check above is never replaced.
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    // Losing the race to another creator counts as success, since the file now exists.
    if (QFileInfo::exists(path) && !QFileInfo(path).isDir())
        return {};
    return QStringLiteral("Unable to create %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
}

// A run of breaks becomes one space, so "a\r\n\r\nb" gives "a b" and splitLines will not cut the
// value in two after a save.
QString oneLine(const QString& typed) {
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n]+"));
    return QString(typed).replace(breaks, QStringLiteral(" "));
}

}  // namespace kelvo
