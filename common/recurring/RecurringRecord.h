#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace kelvo {

class DataDir;

// The recurring schedule of one resource: its standing reservations by day
// type and time block, kept in labs/<bare name>/newblocked.res as one record of
// fixed layout (all integers little-endian, texts Windows-1252):
//   0    20 bytes  cycle kind ("week" or "rotating", space-padded)
//   20   2 bytes   cycle length, signed 16-bit
//   22   8 bytes   first rotation day, IEEE double, days since 30 December 1899
//   30   20 bytes  reserved text 1
//   50   20 bytes  reserved text 2
//   70   7 day tables of 51 entries of 20 bytes; entry i of table d at 70 + 1020 d + 20 i
// Bytes after the record belong to nobody and are kept on save.
class RecurringRecord {
public:
    static constexpr int kRecordSize = 7210;
    static constexpr int kDayTables = 7;
    static constexpr int kEntriesPerTable = 51;
    static constexpr int kEntryWidth = 20;
    static constexpr int kTextWidth = 20;

    static constexpr int kKindOffset = 0;
    static constexpr int kLengthOffset = 20;
    static constexpr int kFirstDayOffset = 22;
    static constexpr int kReserved1Offset = 30;
    static constexpr int kReserved2Offset = 50;
    static constexpr int kTablesOffset = 70;
    static constexpr int kTableSize = kEntriesPerTable * kEntryWidth;

    // The kind of a resource that has no newblocked.res; never written.
    static inline const QString kNoKind = QStringLiteral("none");

    // A resource without a recurring schedule: kind "none", length 0, first
    // rotation day 0, reserved texts and every entry zero bytes (never assigned).
    RecurringRecord();

    // The cycle kind as held, padding included when it was read from a file.
    QString kind() const { return m_kind; }
    // Readers compare the kind with its trailing spaces removed.
    QString kindTrimmed() const;
    // Longer text is cut to its first 20 characters.
    void setKind(const QString& kind);
    // False only for the "none" of a resource without newblocked.res.
    bool exists() const;

    qint16 cycleLength() const { return m_length; }
    void setCycleLength(qint16 length) { m_length = length; }

    // The stored double, kept bit for bit so a loaded record is saved unchanged.
    double firstRotationDayValue() const;
    void setFirstRotationDayValue(double value);
    quint64 firstRotationDayBits() const { return m_firstDayBits; }
    // The calendar date of the stored value; its time-of-day fraction is ignored.
    // Invalid when the value is not a date (not finite, or out of range).
    QDate firstRotationDay() const;
    // Stores the whole number of days since 30 December 1899; an invalid date stores 0.
    void setFirstRotationDay(const QDate& date);

    // Never read or written by anyone; carried through unchanged.
    QByteArray reservedText1() const { return m_reserved1; }
    QByteArray reservedText2() const { return m_reserved2; }
    // Cut or padded with zero bytes to 20 bytes.
    void setReservedText1(const QByteArray& bytes);
    void setReservedText2(const QByteArray& bytes);

    // Entry `block` (0 to 50) of day table `dayType` (0 to 6). Out-of-range
    // indices read as empty and are not written.
    QByteArray rawEntry(int dayType, int block) const;
    // Cut or padded with zero bytes to 20 bytes.
    void setRawEntry(int dayType, int block, const QByteArray& bytes);
    // The whole 20-character field, padding included.
    QString entry(int dayType, int block) const;
    // Stored left-aligned, cut or padded with spaces to 20 characters.
    void setEntry(int dayType, int block, const QString& text);
    // 20 spaces: an entry that was cleared.
    void clearEntry(int dayType, int block);
    // Every entry of every table back to zero bytes (never assigned).
    void clearAllEntries();

    // An entry holds a reservation only if it is not empty after trimming
    // spaces and its first character is not code 0.
    bool entryCounts(int dayType, int block) const;
    // The label of the entry trimmed of spaces; empty when the day type is not
    // 0 to 6, the block not 0 to 50, the resource has no recurring schedule or
    // the entry does not count.
    QString recurringEntry(int dayType, int block) const;

    // The day type of a date in this record's cycle (8 when it has none); the
    // first overload reads the calendar's inactive dates for a rotating cycle.
    int dayTypeOf(const QDate& date, const DataDir& dir) const;
    int dayTypeOf(const QDate& date, const QList<QDate>& inactive) const;

    // The 7210 bytes of the record. A kind of "none" is written as it stands;
    // save() refuses such a record.
    QByteArray toBytes() const;
    // Reads the record from the start of `bytes`; bytes missing at the end read as zero.
    static RecurringRecord fromBytes(const QByteArray& bytes);

    // Reads labs/<bare name>/newblocked.res. A missing file is no error: `out`
    // is then a record of kind "none". Returns an error text naming the file
    // (out is then of kind "none" too), or empty.
    [[nodiscard]] static QString load(const DataDir& dir, const QString& bareName, RecurringRecord& out);
    // Writes the record as the first 7210 bytes of newblocked.res, keeping any
    // bytes after it, atomically. Returns an error text naming the file, or empty.
    [[nodiscard]] static QString save(const DataDir& dir, const QString& bareName, const RecurringRecord& record);
    // Deletes newblocked.res. Returns an error text naming the file, or empty.
    [[nodiscard]] static QString remove(const DataDir& dir, const QString& bareName);

    static bool validIndex(int dayType, int block);

private:
    int entryOffset(int dayType, int block) const;

    QString m_kind;
    qint16 m_length = 0;
    quint64 m_firstDayBits = 0;
    QByteArray m_reserved1;
    QByteArray m_reserved2;
    QByteArray m_tables;  // 7 x 51 x 20 bytes as stored
};

}  // namespace kelvo
