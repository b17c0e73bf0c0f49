/*
 * Holds one resource's recurring schedule in memory and moves it to and from its fixed-layout
 * file. Reading goes from load() through fromBytes(), saving from toBytes() through save(), and
 * both directions depend on fields having exactly their stored width. The entry methods all
 * address one flat byte array by day type and block, and check the indices before touching it.
 * Whether an entry is a real reservation is decided in entryCounts(), which recurringEntry() asks
 * before it produces a label. Failures come back as a text, with an empty one meaning success.
 */
#include "recurring/RecurringRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <cstring>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "school/Calendar.h"

namespace kelvo {

namespace {

// Day 0 of the stored date value.
const QDate kDayZero(1899, 12, 30);
// The span of dates the stored value can name: 1 January 100 to 31 December 9999.
constexpr double kFirstDayValue = -657434.0;
constexpr double kLastDayValue = 2958465.0;

// Returns exactly `width` bytes, cutting at the end or padding there. The offsets of the record
// hold only because stored fields of the wrong length pass through here first.
QByteArray fitted(const QByteArray& bytes, int width, char pad) {
    QByteArray out = bytes.left(width);
    if (out.size() < width)
        out.append(width - out.size(), pad);
    return out;
}

// Only spaces are padding; other blanks are part of a label.
QString trimSpaces(const QString& text) {
    // The second loop stops at `begin`, so a text of nothing but spaces gives an empty result.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString unsafeNameError(const QString& bareName) {
    return QStringLiteral("The resource name \"%1\" cannot name a folder.").arg(bareName);
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

// The byte fields get their full size here because toBytes() appends them without padding and
// setRawEntry() overwrites in place.
RecurringRecord::RecurringRecord()
    : m_kind(kNoKind), m_reserved1(kTextWidth, '\0'), m_reserved2(kTextWidth, '\0'),
      m_tables(kDayTables * kTableSize, '\0') {}

// Only trailing spaces go: "week" and 16 spaces gives "week", while zero bytes at the end would
// stay and keep the kind from matching.
QString RecurringRecord::kindTrimmed() const {
    qsizetype end = m_kind.size();
    while (end > 0 && m_kind[end - 1] == u' ')
        --end;
    return m_kind.left(end);
}

// No padding is added here; toBytes() fills the field with spaces when the record is written.
void RecurringRecord::setKind(const QString& kind) {
    m_kind = kind.left(kTextWidth);
}

// The comparison is deliberately with the untrimmed kind. One read from a file keeps its
// 20-character width, so it cannot equal the four-character "none", even if the file spells that
// word.
bool RecurringRecord::exists() const {
    return m_kind != kNoKind;
}

double RecurringRecord::firstRotationDayValue() const {
    double value;
    static_assert(sizeof(value) == sizeof(m_firstDayBits));
    // Copying the bytes reinterprets them without converting the number, so even a NaN pattern
    // stays in m_firstDayBits untouched.
    std::memcpy(&value, &m_firstDayBits, sizeof(value));
    return value;
}

void RecurringRecord::setFirstRotationDayValue(double value) {
    std::memcpy(&m_firstDayBits, &value, sizeof(value));
}

QDate RecurringRecord::firstRotationDay() const {
    const double value = firstRotationDayValue();
    if (!std::isfinite(value))
        return {};
    // The whole part is the day, also before day 0: -1.25 is 29 December 1899, 6 AM.
    const double day = std::trunc(value);
    // Tested after truncation, so any time on the last day still passes, and before the cast,
    // since converting a double too large for qint64 is undefined. A value of 2.5 becomes 2, which
    // is 1 January 1900.
    if (day < kFirstDayValue || day > kLastDayValue)
        return {};
    return kDayZero.addDays(static_cast<qint64>(day));
}

// The 0 stored for an invalid date reads back as 30 December 1899, a valid date, so the invalid
// state does not survive a round trip.
void RecurringRecord::setFirstRotationDay(const QDate& date) {
    setFirstRotationDayValue(date.isValid() ? static_cast<double>(kDayZero.daysTo(date)) : 0.0);
}

void RecurringRecord::setReservedText1(const QByteArray& bytes) {
    m_reserved1 = fitted(bytes, kTextWidth, '\0');
}

void RecurringRecord::setReservedText2(const QByteArray& bytes) {
    m_reserved2 = fitted(bytes, kTextWidth, '\0');
}

// Both limits matter: block 51 of day 0 would land at offset 1020, which is block 0 of day 1.
bool RecurringRecord::validIndex(int dayType, int block) {
    return dayType >= 0 && dayType < kDayTables && block >= 0 && block < kEntriesPerTable;
}

// Counts from the start of m_tables, not of the file: day 2, block 3 is 2 * 1020 + 3 * 20 = 2100,
// or byte 2170 of the record. Callers check the indices first.
int RecurringRecord::entryOffset(int dayType, int block) const {
    return dayType * kTableSize + block * kEntryWidth;
}

QByteArray RecurringRecord::rawEntry(int dayType, int block) const {
    if (!validIndex(dayType, block))
        return QByteArray(kEntryWidth, '\0');
    return m_tables.mid(entryOffset(dayType, block), kEntryWidth);
}

void RecurringRecord::setRawEntry(int dayType, int block, const QByteArray& bytes) {
    if (!validIndex(dayType, block))
        return;
    // Replacing 20 bytes with exactly 20 keeps the later entries in place and the array at 7140
    // bytes.
    m_tables.replace(entryOffset(dayType, block), kEntryWidth, fitted(bytes, kEntryWidth, '\0'));
}

QString RecurringRecord::entry(int dayType, int block) const {
    return decodeCp1252(rawEntry(dayType, block));
}

// Padding with spaces happens here because setRawEntry() would pad with zero bytes. An empty text
// therefore stores the same 20 spaces as clearEntry().
void RecurringRecord::setEntry(int dayType, int block, const QString& text) {
    // Cut after encoding, so a character the code page lacks still takes one place.
    setRawEntry(dayType, block, fitted(encodeCp1252(text), kEntryWidth, ' '));
}

void RecurringRecord::clearEntry(int dayType, int block) {
    setRawEntry(dayType, block, QByteArray(kEntryWidth, ' '));
}

void RecurringRecord::clearAllEntries() {
    m_tables.fill('\0');
}

// A zero first byte rules the entry out whatever follows it. Otherwise one byte other than a space
// is enough.
bool RecurringRecord::entryCounts(int dayType, int block) const {
    if (!validIndex(dayType, block))
        return false;
    const QByteArray raw = rawEntry(dayType, block);
    if (raw.at(0) == '\0')
        return false;
    for (char c : raw)
        if (c != ' ')
            return true;
    return false;
}

QString RecurringRecord::recurringEntry(int dayType, int block) const {
    if (!exists() || !entryCounts(dayType, block))
        return {};
    // A label padded with zero bytes (a record written short) ends at its
    // first zero byte, as a label padded with spaces ends at its blanks.
    QString text = entry(dayType, block);
    // The cut comes before the trim, because blanks in front of the zero byte become trailing
    // blanks only once the rest is gone.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return trimSpaces(text);
}

// The kind and length are handed over as stored, with the padding still on the kind and no range
// check on the length.
int RecurringRecord::dayTypeOf(const QDate& date, const DataDir& dir) const {
    if (!exists())
        return Calendar::kNoDayType;
    return Calendar::dayType(date, m_kind, m_length, firstRotationDay(), dir);
}

int RecurringRecord::dayTypeOf(const QDate& date, const QList<QDate>& inactive) const {
    if (!exists())
        return Calendar::kNoDayType;
    return Calendar::dayType(date, m_kind, m_length, firstRotationDay(), inactive);
}

// The order of the appends is the file layout: 20 + 2 + 8 + 20 + 20 + 7140 = 7210 bytes. It must
// stay in step with the offsets fromBytes() uses.
QByteArray RecurringRecord::toBytes() const {
    QByteArray out;
    out.reserve(kRecordSize);
    out += fitted(encodeCp1252(m_kind), kTextWidth, ' ');
    char length[2];
    qToLittleEndian<qint16>(m_length, length);
    out.append(length, sizeof(length));
    char day[8];
    qToLittleEndian<quint64>(m_firstDayBits, day);
    out.append(day, sizeof(day));
    out += m_reserved1;
    out += m_reserved2;
    out += m_tables;
    Q_ASSERT(out.size() == kRecordSize);
    return out;
}

// Padding first makes the fixed offsets readable for any input length. With 100 bytes, block 0 of
// day 0 is complete (bytes 70 to 89), block 1 has its first 10 bytes, and the rest is zero. Even
// empty input gives a record that exists(), since its kind is not "none".
RecurringRecord RecurringRecord::fromBytes(const QByteArray& bytes) {
    const QByteArray b = fitted(bytes, kRecordSize, '\0');
    const char* p = b.constData();
    RecurringRecord r;
    r.m_kind = decodeCp1252(b.mid(kKindOffset, kTextWidth));
    r.m_length = qFromLittleEndian<qint16>(p + kLengthOffset);
    r.m_firstDayBits = qFromLittleEndian<quint64>(p + kFirstDayOffset);
    r.m_reserved1 = b.mid(kReserved1Offset, kTextWidth);
    r.m_reserved2 = b.mid(kReserved2Offset, kTextWidth);
    r.m_tables = b.mid(kTablesOffset, kDayTables * kTableSize);
    return r;
}

QString RecurringRecord::load(const DataDir& dir, const QString& bareName, RecurringRecord& out) {
    // Reset before anything can fail, so no early return leaves the caller's previous record in
    // place.
    out = RecurringRecord();
    const QString path = dir.recurringFile(bareName);
    if (path.isEmpty())
        return unsafeNameError(bareName);
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (info.isDir())
        return QStringLiteral("Unable to read %1: a folder stands where the file should be.").arg(shown(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Unable to read %1: %2").arg(shown(path), f.errorString());
    // A file shorter than the record is accepted, so the error state, not the byte count, tells a
    // failed read.
    const QByteArray bytes = f.read(kRecordSize);
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("Unable to read %1: %2").arg(shown(path), f.errorString());
    out = fromBytes(bytes);
    return {};
}

QString RecurringRecord::save(const DataDir& dir, const QString& bareName, const RecurringRecord& record) {
    const QString path = dir.recurringFile(bareName);
    if (path.isEmpty())
        return unsafeNameError(bareName);
    // Checked before the disk is touched: once written, the file would make the resource count as
    // having a schedule.
    if (!record.exists())
        return QStringLiteral("Unable to save %1: the recurring schedule has no cycle kind.").arg(shown(path));
    QByteArray bytes = record.toBytes();
    const QFileInfo info(path);
    if (info.exists() && !info.isDir()) {
        // Whatever follows the record in an existing file is not ours to drop.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("Unable to save %1: %2").arg(shown(path), f.errorString());
        // A file of 7300 bytes keeps its last 90 and is written back at 7300; one of the record's
        // size or shorter has no tail to carry over.
        if (f.size() > kRecordSize) {
            if (!f.seek(kRecordSize))
                return QStringLiteral("Unable to save %1: %2").arg(shown(path), f.errorString());
            const QByteArray tail = f.readAll();
            // readAll() reports a failure only through error(), and saving with an incomplete tail
            // would drop the bytes it was meant to keep.
            if (f.error() != QFileDevice::NoError)
                return QStringLiteral("Unable to save %1: %2").arg(shown(path), f.errorString());
            bytes += tail;
        }
    }
    return writeBytes(path, bytes);
}

// Unlike load(), a file that is not there is an error here, because QFile::remove() fails on it.
QString RecurringRecord::remove(const DataDir& dir, const QString& bareName) {
    const QString path = dir.recurringFile(bareName);
    if (path.isEmpty())
        return unsafeNameError(bareName);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("Unable to delete %1: a folder stands where the file should be.").arg(shown(path));
    QFile f(path);
    if (!f.remove())
        return QStringLiteral("Unable to delete %1: %2").arg(shown(path), f.errorString());
    return {};
}

}  // namespace kelvo
