#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kelvo {

// Stands in a data file where no value has been stored yet.
inline const QString kFillerLine = QStringLiteral("----------");

// Data files are single-byte Windows-1252 text shared with older workstations.
QString decodeCp1252(const QByteArray& bytes);
// Characters the code page cannot carry become "?".
QByteArray encodeCp1252(const QString& text);

struct ReadResult {
    bool ok = false;       // the file existed and was read
    bool missing = false;  // the file does not exist (not an error for most readers)
    QStringList lines;
    QString error;  // names the file when !ok && !missing
};

// Splits on CRLF, LF or CR; a final line break adds no line.
QStringList splitLines(const QString& text);

// A typed value that is stored as one line of a file: a line break pasted into
// a box would push every later value onto the wrong line.
QString oneLine(const QString& typed);

[[nodiscard]] ReadResult readLines(const QString& path);

// The bytes of a file of these lines: Windows-1252, each line ending with CRLF.
QByteArray linesToBytes(const QStringList& lines);

// Replaces the file whole and atomically; each line ends with CRLF. The new
// content is on the file server, read back, before this returns.
// Returns an empty string on success, otherwise a message that names the file.
[[nodiscard]] QString writeLines(const QString& path, const QStringList& lines);
[[nodiscard]] QString writeBytes(const QString& path, const QByteArray& bytes);

// Creates an empty file if none is there. Returns an error text naming the file, or empty.
[[nodiscard]] QString ensureFileExists(const QString& path);

}  // namespace kelvo
