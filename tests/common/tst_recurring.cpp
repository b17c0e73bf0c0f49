/*
 * Tests the recurring schedule record of a resource, a fixed binary layout of 7210 bytes, and the
 * conversion of the older text files into it. Helpers build expected records byte by byte from
 * offsets written out here, so load(), save() and convertLegacyLines() are held against the layout
 * and not against each other. In-memory tests cover dates, entry labels and the day type that
 * picks a day table. File tests work in a fixture created anew for each run and check what must
 * stay untouched as well as what is written.
 */
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTest>

#include <cmath>
#include <memory>

#include "Fixture.h"
#include "core/DataDir.h"
#include "recurring/LegacyConversion.h"
#include "recurring/RecurringRecord.h"
#include "school/Calendar.h"

using namespace kelvo;

namespace {

// The record layout written out by hand, so the tests do not lean on the code they check.
constexpr int kSize = 7210;
// The header takes 70 bytes: kind 20, cycle length 2, date 8, two reserved texts of 20. Seven day
// tables of 51 entries, 20 bytes each, follow. Entry (3, 10) is at 70 + 3060 + 200 = 3330; the
// last one, (6, 50), is at 7190 and ends at 7210, which is kSize.
int entryAt(int day, int block) {
    return 70 + 1020 * day + 20 * block;
}

// A 20-byte field: the text, then `pad` up to 20 bytes.
QByteArray field(const QByteArray& text, char pad = ' ') {
    // The text must not be longer than 20 bytes. Blanks mark a field that was assigned, zero bytes
    // one that was not, so the choice of pad matters to the comparisons.
    return text + QByteArray(20 - text.size(), pad);
}

// Replaces as many bytes as it inserts, so the record keeps its length and later offsets stay
// valid as long as the bytes fit inside it.
void put(QByteArray& record, int offset, const QByteArray& bytes) {
    record.replace(offset, bytes.size(), bytes);
}

// Low byte first: 6 becomes 06 00 and -2 becomes FE FF.
QByteArray le16(int v) {
    const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return QByteArray(b, 2);
}

// 38964.0 = Monday 4 September 2006, as a little-endian IEEE double.
const QByteArray kSept4th2006("\x00\x00\x00\x00\x80\x06\xE3\x40", 8);
// 38964.75: the same day at 6 PM.
const QByteArray kSept4th2006Evening("\x00\x00\x00\x00\x98\x06\xE3\x40", 8);

// A weekly record as the conversion writes it: "week", 7, date 0, reserved zero bytes.
QByteArray weeklyRecord() {
    // The entries stay zero bytes, meaning never assigned. Tests put the expected ones on top.
    QByteArray r(kSize, '\0');
    put(r, 0, field("week"));
    put(r, 20, le16(7));
    return r;
}

// The path is relative to the data folder; the fixture turns it into a full one where a test needs
// that.
QString labPath(const QString& name, const QString& file) {
    return QStringLiteral("labs/%1/%2").arg(name, file);
}

QString newFile(const QString& name) {
    return labPath(name, QStringLiteral("newblocked.res"));
}

QString oldFile(const QString& name) {
    return labPath(name, QStringLiteral("blocked.res"));
}

// Each line holds one label, closed by its back-quote, so line i becomes the Monday entry of block
// i. Counts of 51 and 52 lie on either side of what a record can hold.
QStringList numberedLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Block %1`").arg(i));
    return lines;
}

}  // namespace

class TestRecurring : public QObject {
    Q_OBJECT

private slots:
    void init();

    void loadReadsEveryFieldAtItsOffset();
    void saveWritesTheLayout();
    void loadThenSaveKeepsEveryByte_data();
    void loadThenSaveKeepsEveryByte();
    void shortFileLoadsWithZerosAndStaysAsIs();
    void missingFileMeansNoSchedule();
    void failuresNameTheFileAndWriteNothing();
    void removeDeletesTheFile();

    void firstRotationDay_data();
    void firstRotationDay();
    void entryCounts_data();
    void entryCounts();
    void setEntryCutsAndPads_data();
    void setEntryCutsAndPads();
    void recurringEntryOutsideTheRecord_data();
    void recurringEntryOutsideTheRecord();
    void dayTypeOf_data();
    void dayTypeOf();
    void dayTypeOfReadsTheCalendar();

    void convertLegacyLines_data();
    void convertLegacyLines();
    void convertedFileIsOneRecord();
    void bothFilesPresentAreLeftAlone();
    void conversionFailures_data();
    void conversionFailures();

private:
    // Replaced in init(), which Qt Test runs before each test function and again for each data
    // row, so no row sees the files of another.
    std::unique_ptr<test::Fixture> m_fx;
};

// The folder is made here because save() refuses to create one for a resource.
void TestRecurring::init() {
    m_fx = std::make_unique<test::Fixture>();
    QVERIFY(QDir().mkpath(m_fx->path(QStringLiteral("labs/Lab One"))));
}

// Entries are set at the first, a middle and the very last position. An error in the size of a
// table or an entry would shift at least one of them.
void TestRecurring::loadReadsEveryFieldAtItsOffset() {
    QByteArray bytes(kSize, '\0');
    put(bytes, 0, field("rotating"));
    put(bytes, 20, le16(6));
    put(bytes, 22, kSept4th2006);
    put(bytes, 30, field("res one", '\0'));
    // Reserved texts come back as raw bytes, so both the zero padding above and byte values that
    // are not plain text must survive.
    put(bytes, 50, field("\xFF\x01two"));
    put(bytes, entryAt(0, 0), field("Math 7"));
    put(bytes, entryAt(3, 10), field("Caf\xE9"));
    put(bytes, entryAt(6, 50), field("Last of all"));
    m_fx->writeBytes(newFile("Lab One"), bytes);

    RecurringRecord r;
    QCOMPARE(RecurringRecord::load(m_fx->dir(), QStringLiteral("Lab One"), r), QString());
    QVERIFY(r.exists());
    // kind() keeps the padding of the 20-byte field while kindTrimmed() drops it. entry() and
    // recurringEntry() differ in the same way further down.
    QCOMPARE(r.kind(), QStringLiteral("rotating            "));
    QCOMPARE(r.kindTrimmed(), QStringLiteral("rotating"));
    QCOMPARE(r.cycleLength(), qint16(6));
    QCOMPARE(r.firstRotationDayValue(), 38964.0);
    QCOMPARE(r.firstRotationDay(), QDate(2006, 9, 4));
    QCOMPARE(r.reservedText1(), field("res one", '\0'));
    QCOMPARE(r.reservedText2(), field("\xFF\x01two"));
    QCOMPARE(r.recurringEntry(0, 0), QStringLiteral("Math 7"));
    QCOMPARE(r.recurringEntry(3, 10), QStringLiteral(u"Caf\u00E9"));
    QCOMPARE(r.recurringEntry(6, 50), QStringLiteral("Last of all"));
    QCOMPARE(r.entry(6, 50), QStringLiteral("Last of all         "));
    QCOMPARE(r.recurringEntry(0, 1), QString());
    // An entry that was not assigned gives an empty label, but its raw bytes remain zeros and are
    // not turned into blanks.
    QCOMPARE(r.rawEntry(0, 1), QByteArray(20, '\0'));
}

void TestRecurring::saveWritesTheLayout() {
    RecurringRecord r;
    r.setKind(QStringLiteral("rotating"));
    r.setCycleLength(5);
    r.setFirstRotationDay(QDate(2006, 9, 4));
    r.setEntry(0, 0, QStringLiteral("Math 7"));
    // The euro sign is one byte, 0x80, in Windows-1252, so the text still takes one byte per
    // character.
    r.setEntry(4, 50, QStringLiteral(u"\u20AC and more"));
    // Clearing counts as assigning: the entry is written as 20 blanks, unlike its untouched
    // neighbours.
    r.clearEntry(1, 2);
    QCOMPARE(RecurringRecord::save(m_fx->dir(), QStringLiteral("Lab One"), r), QString());

    // Assigned entries and the kind are space-padded; all else stays zero bytes.
    QByteArray expected(kSize, '\0');
    put(expected, 0, field("rotating"));
    put(expected, 20, le16(5));
    put(expected, 22, kSept4th2006);
    put(expected, entryAt(0, 0), field("Math 7"));
    put(expected, entryAt(4, 50), field("\x80 and more"));
    put(expected, entryAt(1, 2), field(""));
    QCOMPARE(m_fx->readBytes(newFile("Lab One")), expected);
}

void TestRecurring::loadThenSaveKeepsEveryByte_data() {
    QTest::addColumn<QByteArray>("bytes");

    // Every byte value in every field, including ones no writer of ours produces.
    QByteArray patterned(kSize, '\0');
    // 7 and 256 have no common factor, so each run of 256 bytes holds every value once: 3, 10, 17
    // and so on. A byte altered on the way shows up at its own position.
    for (int i = 0; i < kSize; ++i)
        patterned[i] = char((i * 7 + 3) & 0xFF);
    QTest::newRow("patterned record") << patterned;
    // The length 13 is given because the tail contains a zero byte, at which the literal would
    // otherwise be cut off. Bytes beyond 7210 have to be kept too.
    QTest::newRow("patterned record with bytes after it") << patterned + QByteArray("tail \x00\xFF bytes", 13);

    QByteArray odd = weeklyRecord();
    put(odd, 0, field("week", '\0'));
    put(odd, 20, le16(-2));
    // Moving such a value through floating-point code can set its quiet bit, so the field survives
    // only if its bytes are kept as they are.
    put(odd, 22, QByteArray("\x01\x00\x00\x00\x00\x00\xF0\x7F", 8));  // a signalling NaN
    // These five values have no character in Windows-1252, so decoding the field and encoding it
    // again could lose them.
    put(odd, 30, field("\x81\x8D\x8F\x90\x9D"));
    put(odd, entryAt(2, 7), field("  lead and trail  "));
    QTest::newRow("zero-padded kind, negative length, NaN date") << odd;
}

void TestRecurring::loadThenSaveKeepsEveryByte() {
    QFETCH(QByteArray, bytes);
    const QString name = QStringLiteral("Lab One");
    m_fx->writeBytes(newFile(name), bytes);

    RecurringRecord r;
    QCOMPARE(RecurringRecord::load(m_fx->dir(), name, r), QString());
    QCOMPARE(RecurringRecord::save(m_fx->dir(), name, r), QString());
    QCOMPARE(m_fx->readBytes(newFile(name)), bytes);

    // Changing one entry changes its 20 bytes and nothing else.
    r.setEntry(2, 5, QStringLiteral("Changed"));
    QCOMPARE(RecurringRecord::save(m_fx->dir(), name, r), QString());
    QByteArray expected = bytes;
    // Entry (2, 5) covers bytes 2210 to 2229. In the row with a tail, the bytes after the record
    // must outlast the edit as well.
    put(expected, entryAt(2, 5), field("Changed"));
    QCOMPARE(m_fx->readBytes(newFile(name)), expected);
}

void TestRecurring::shortFileLoadsWithZerosAndStaysAsIs() {
    // 100 bytes: the header, entry 0 of Monday and half of entry 1.
    QByteArray bytes;
    bytes += field("week");
    bytes += le16(7);
    bytes += QByteArray(8, '\0');
    bytes += field("r1");
    bytes += field("r2");
    bytes += field("Math");
    bytes += QByteArray("Science   ");
    // 70 bytes of header, 20 for "Math" and 10 for the half entry.
    QCOMPARE(bytes.size(), 100);
    m_fx->writeBytes(newFile("Lab One"), bytes);

    RecurringRecord r;
    QCOMPARE(RecurringRecord::load(m_fx->dir(), QStringLiteral("Lab One"), r), QString());
    QCOMPARE(r.kindTrimmed(), QStringLiteral("week"));
    QCOMPARE(r.cycleLength(), qint16(7));
    QCOMPARE(r.reservedText2(), field("r2"));
    QCOMPARE(r.recurringEntry(0, 0), QStringLiteral("Math"));
    // The ten bytes that were there are kept and the rest of the entry is filled with zeros, in
    // memory only.
    QCOMPARE(r.rawEntry(0, 1), QByteArray("Science   ") + QByteArray(10, '\0'));
    QCOMPARE(r.rawEntry(0, 2), QByteArray(20, '\0'));
    QCOMPARE(r.rawEntry(6, 50), QByteArray(20, '\0'));
    QVERIFY(!r.entryCounts(6, 50));
    // Loading must not bring the file up to full length.
    QCOMPARE(m_fx->readBytes(newFile("Lab One")), bytes);
}

void TestRecurring::missingFileMeansNoSchedule() {
    // A resource folder without the file, and a resource without a folder.
    for (const QString& name : {QStringLiteral("Lab One"), QStringLiteral("Lab Nowhere")}) {
        RecurringRecord r;
        // The record is filled first, so the checks show that load() clears earlier content and
        // does not just leave it when there is no file.
        r.setKind(QStringLiteral("week"));
        r.setEntry(0, 0, QStringLiteral("Stale"));
        QCOMPARE(RecurringRecord::load(m_fx->dir(), name, r), QString());
        // Four characters without padding, unlike a kind read from a file, which is 20 long.
        QCOMPARE(r.kind(), QStringLiteral("none"));
        QVERIFY(!r.exists());
        QCOMPARE(r.rawEntry(0, 0), QByteArray(20, '\0'));
        QCOMPARE(r.recurringEntry(0, 0), QString());
        QCOMPARE(r.dayTypeOf(QDate(2006, 9, 11), m_fx->dir()), Calendar::kNoDayType);
    }
    QVERIFY(!m_fx->exists(newFile("Lab One")));
    QVERIFY(!m_fx->exists(QStringLiteral("labs/Lab Nowhere")));
}

void TestRecurring::failuresNameTheFileAndWriteNothing() {
    RecurringRecord weekly;
    weekly.setKind(QStringLiteral("week"));
    weekly.setCycleLength(7);

    // A folder where the file should be: no read, no write.
    QVERIFY(QDir().mkpath(m_fx->path(newFile("Lab Two"))));
    RecurringRecord r;
    QString err = RecurringRecord::load(m_fx->dir(), QStringLiteral("Lab Two"), r);
    QVERIFY2(err.contains(QStringLiteral("newblocked.res")), qPrintable(err));
    QVERIFY(!r.exists());
    err = RecurringRecord::save(m_fx->dir(), QStringLiteral("Lab Two"), weekly);
    QVERIFY2(err.contains(QStringLiteral("newblocked.res")), qPrintable(err));
    QVERIFY(QFileInfo(m_fx->path(newFile("Lab Two"))).isDir());

    // A resource folder that does not exist is not created.
    err = RecurringRecord::save(m_fx->dir(), QStringLiteral("Lab Nowhere"), weekly);
    QVERIFY2(err.contains(QStringLiteral("newblocked.res")), qPrintable(err));
    QVERIFY(!m_fx->exists(QStringLiteral("labs/Lab Nowhere")));

    // "none" only marks a missing file; writing it would make the file lie.
    err = RecurringRecord::save(m_fx->dir(), QStringLiteral("Lab One"), RecurringRecord());
    QVERIFY(!err.isEmpty());
    QVERIFY(!m_fx->exists(newFile("Lab One")));

    // Names that would lead out of labs/ build no path at all.
    m_fx->writeBytes(QStringLiteral("newblocked.res"), weeklyRecord());
    for (const QString& name : {QStringLiteral(".."), QStringLiteral("../labs"), QStringLiteral("a\\b")}) {
        QVERIFY(!RecurringRecord::load(m_fx->dir(), name, r).isEmpty());
        QVERIFY(!r.exists());
        QVERIFY(!RecurringRecord::save(m_fx->dir(), name, weekly).isEmpty());
        QVERIFY(!RecurringRecord::remove(m_fx->dir(), name).isEmpty());
    }
    // The file is still there, so the remove of ".." did not reach it.
    QCOMPARE(m_fx->readBytes(QStringLiteral("newblocked.res")), weeklyRecord());
}

void TestRecurring::removeDeletesTheFile() {
    m_fx->writeBytes(newFile("Lab One"), weeklyRecord());
    QCOMPARE(RecurringRecord::remove(m_fx->dir(), QStringLiteral("Lab One")), QString());
    QVERIFY(!m_fx->exists(newFile("Lab One")));
    QVERIFY(m_fx->exists(QStringLiteral("labs/Lab One")));

    // Removing twice is an error, whereas load() accepts an absent file as "no schedule".
    const QString err = RecurringRecord::remove(m_fx->dir(), QStringLiteral("Lab One"));
    QVERIFY2(err.contains(QStringLiteral("newblocked.res")), qPrintable(err));
}

void TestRecurring::firstRotationDay_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QDate>("date");

    // The value counts days from 30 December 1899, with the time of day as its fraction.
    QTest::newRow("4 September 2006") << 38964.0 << QDate(2006, 9, 4);
    QTest::newRow("time of day ignored") << 38964.75 << QDate(2006, 9, 4);
    QTest::newRow("0, never set") << 0.0 << QDate(1899, 12, 30);
    // The fraction is cut off towards zero: -1.25 becomes -1, the day before day 0. Rounding down
    // would give -2 and 28 December.
    QTest::newRow("before day 0, fraction is the time") << -1.25 << QDate(1899, 12, 29);
    // Values that stand for no date give an invalid QDate, so callers have to check isValid().
    QTest::newRow("NaN") << std::nan("") << QDate();
    QTest::newRow("infinity") << HUGE_VAL << QDate();
    QTest::newRow("beyond year 9999") << 1e12 << QDate();
}

void TestRecurring::firstRotationDay() {
    QFETCH(double, value);
    QFETCH(QDate, date);
    RecurringRecord r;
    r.setFirstRotationDayValue(value);
    QCOMPARE(r.firstRotationDay(), date);
    // Writing the date back drops the time: 38964.75 returns as 38964.0 and -1.25 as -1.0. Rows
    // with an invalid date have nothing to write back.
    if (date.isValid()) {
        r.setFirstRotationDay(date);
        QCOMPARE(r.firstRotationDay(), date);
        QCOMPARE(r.firstRotationDayValue(), std::trunc(value));
    }
}

// An entry counts if its first byte is not zero and something is left once the blanks at both ends
// are trimmed. The label is empty in the rows where it does not count.
void TestRecurring::entryCounts_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("counts");
    QTest::addColumn<QString>("label");

    QTest::newRow("20 spaces, cleared") << field("") << false << QString();
    QTest::newRow("20 zero bytes, never assigned") << QByteArray(20, '\0') << false << QString();
    QTest::newRow("space-padded label") << field("Math 7") << true << QStringLiteral("Math 7");
    QTest::newRow("leading spaces trimmed") << field("   Science") << true << QStringLiteral("Science");
    QTest::newRow("inner spaces kept") << field("Room 101  A") << true << QStringLiteral("Room 101  A");
    // The explicit length keeps the text after the zero byte, which the literal alone would lose.
    // That leading zero voids the whole entry, whatever follows it.
    QTest::newRow("code 0 then text") << field(QByteArray("\0Math", 5)) << false << QString();
    QTest::newRow("code 0 then spaces") << field(QByteArray("\0", 1)) << false << QString();
    // A full entry has neither padding nor an end mark, so reading has to stop at 20 bytes.
    QTest::newRow("all 20 characters") << QByteArray("ABCDEFGHIJKLMNOPQRST") << true
                                       << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("tab is not padding") << field("\tX") << true << QStringLiteral("\tX");
    // The literal is split after \x93 because a hex escape takes in as many hex digits as follow,
    // and the "C" and "a" of "Caf" are two of them.
    QTest::newRow("Windows-1252 text") << field(
                                              "\x93"
                                              "Caf\xE9\x94")
                                       << true << QStringLiteral(u"\u201CCaf\u00E9\u201D");
}

void TestRecurring::entryCounts() {
    QFETCH(QByteArray, raw);
    QFETCH(bool, counts);
    QFETCH(QString, label);
    RecurringRecord r;
    // Needed because recurringEntry() gives an empty label for a record of kind "none", whatever
    // its entries hold.
    r.setKind(QStringLiteral("week"));
    r.setRawEntry(3, 50, raw);
    QCOMPARE(r.rawEntry(3, 50), raw);
    QCOMPARE(r.entryCounts(3, 50), counts);
    QCOMPARE(r.recurringEntry(3, 50), label);
}

void TestRecurring::setEntryCutsAndPads_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("label");

    QTest::newRow("short label") << QStringLiteral("Math") << field("Math") << QStringLiteral("Math");
    // Empty text is stored as 20 blanks, not as zero bytes, so it reads as cleared and not as
    // never assigned.
    QTest::newRow("empty text clears") << QString() << field("") << QString();
    QTest::newRow("21 characters cut to 20")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRSTU") << QByteArray("ABCDEFGHIJKLMNOPQRST")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // Nine characters take nine bytes here; in UTF-8 they would take twelve, and cutting to 20
    // could then split a character.
    QTest::newRow("Windows-1252 characters")
        << QStringLiteral(u"\u20ACuro caf\u00E9") << field("\x80uro caf\xE9") << QStringLiteral(u"\u20ACuro caf\u00E9");
    QTest::newRow("outside the code page") << QStringLiteral(u"\u4E2D") << field("?") << QStringLiteral("?");
}

void TestRecurring::setEntryCutsAndPads() {
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, label);
    RecurringRecord r;
    r.setKind(QStringLiteral("rotating"));
    // Entry (6, 0) is at byte 6190. In the file its neighbours are (5, 50) at 6170 and (6, 1) at
    // 6210, so a write of the wrong length or at a wrong offset would show in one of them.
    r.setEntry(6, 0, text);
    QCOMPARE(r.rawEntry(6, 0), stored);
    QCOMPARE(r.recurringEntry(6, 0), label);
    // Its neighbours stay never assigned.
    QCOMPARE(r.rawEntry(6, 1), QByteArray(20, '\0'));
    QCOMPARE(r.rawEntry(5, 50), QByteArray(20, '\0'));
}

void TestRecurring::recurringEntryOutsideTheRecord_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("dayType");
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("label");

    QTest::newRow("inside") << "week" << 6 << 50 << "Held";
    QTest::newRow("inside, rotating with padding") << "rotating  " << 0 << 0 << "Held";
    QTest::newRow("day type 7") << "week" << 7 << 0 << "";
    QTest::newRow("day type 8, no place in the cycle") << "rotating" << 8 << 0 << "";
    QTest::newRow("negative day type") << "week" << -1 << 0 << "";
    // Each index needs its own range check: block 51 of day 0 works out to byte 1090, which is
    // block 0 of day 1 and well inside the record.
    QTest::newRow("block 51") << "week" << 0 << 51 << "";
    QTest::newRow("negative block") << "week" << 0 << -1 << "";
    QTest::newRow("no recurring schedule") << "none" << 0 << 0 << "";
}

void TestRecurring::recurringEntryOutsideTheRecord() {
    QFETCH(QString, kind);
    QFETCH(int, dayType);
    QFETCH(int, block);
    QFETCH(QString, label);
    RecurringRecord r;
    // With each entry filled, a read from a wrong place would return "Held" instead of the empty
    // label expected.
    for (int d = 0; d < RecurringRecord::kDayTables; ++d)
        for (int i = 0; i < RecurringRecord::kEntriesPerTable; ++i)
            r.setEntry(d, i, QStringLiteral("Held"));
    r.setKind(kind);
    QCOMPARE(r.recurringEntry(dayType, block), label);
    // Writing out of range touches nothing.
    r.setEntry(dayType, block, QStringLiteral("Other"));
    // The kind plays no part in writing. In the "none" row, entry (0, 0) is still stored, although
    // recurringEntry() hides it.
    const bool inside = dayType >= 0 && dayType <= 6 && block >= 0 && block <= 50;
    QCOMPARE(r.toBytes().count("Other"), inside ? 1 : 0);
}

void TestRecurring::dayTypeOf_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("dayType");

    // Rotating: 6 days from Monday 9/4/2006, the weekend of 9/9 and 9/10 inactive.
    QTest::newRow("week, Monday") << "week" << 7 << QDate(2006, 9, 11) << 0;
    QTest::newRow("week, Sunday") << "week   " << 7 << QDate(2006, 9, 17) << 6;
    QTest::newRow("rotating, first day") << "rotating" << 6 << QDate(2006, 9, 4) << 0;
    // 9/4 to 9/8 are days 0 to 4. The two inactive dates take no place in the cycle, so 9/11 is
    // day 5 and 9/12 starts again at 0.
    QTest::newRow("rotating, after the weekend") << "rotating" << 6 << QDate(2006, 9, 11) << 5;
    QTest::newRow("rotating, wraps") << "rotating" << 6 << QDate(2006, 9, 12) << 0;
    QTest::newRow("rotating, before the first day") << "rotating" << 6 << QDate(2006, 9, 3) << 8;
    QTest::newRow("no schedule") << "none" << 7 << QDate(2006, 9, 11) << 8;
}

void TestRecurring::dayTypeOf() {
    QFETCH(QString, kind);
    QFETCH(int, length);
    QFETCH(QDate, date);
    QFETCH(int, dayType);
    RecurringRecord r;
    r.setKind(kind);
    r.setCycleLength(qint16(length));
    // 6 PM on the first day. The time must not push that day out of its own cycle, which the row
    // for 9/4 checks.
    r.setFirstRotationDayValue(38964.75);
    QCOMPARE(r.dayTypeOf(date, QList<QDate>{QDate(2006, 9, 9), QDate(2006, 9, 10)}), dayType);
}

void TestRecurring::dayTypeOfReadsTheCalendar() {
    RecurringRecord r;
    r.setKind(QStringLiteral("rotating"));
    r.setCycleLength(6);
    r.setFirstRotationDay(QDate(2006, 9, 4));
    // No calendar: no rotating day has a place.
    QCOMPARE(r.dayTypeOf(QDate(2006, 9, 11), m_fx->dir()), Calendar::kNoDayType);

    // The blank line between the two inactive dates must not end the list. If 9/10 were lost, it
    // would take place 5 and 9/11 would come out as 0.
    m_fx->write(QStringLiteral("resource/cal.res"), {"8/28/2006", "6/15/2007", "----------", "----------", "----------",
                                                     "----------", "----------", "9/9/2006", "", "9/10/2006"});
    QCOMPARE(r.dayTypeOf(QDate(2006, 9, 11), m_fx->dir()), 5);
}

// A legacy line is one time block, with labels from Monday onwards that each end at a back-quote.
void TestRecurring::convertLegacyLines_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("converts");
    // "block:day:label" for each assigned entry; every other entry stays zero bytes.
    QTest::addColumn<QStringList>("entries");

    const QStringList fullWeek{"0:0:Mon", "0:1:Tue", "0:2:Wed", "0:3:Thu", "0:4:Fri", "0:5:Sat", "0:6:Sun"};
    QTest::newRow("seven labels") << QStringList{"Mon`Tue`Wed`Thu`Fri`Sat`Sun`"} << true << fullWeek;
    QTest::newRow("last back-quote missing") << QStringList{"Mon`Tue`Wed`Thu`Fri`Sat`Sun"} << true << fullWeek;
    QTest::newRow("labels after the seventh dropped")
        << QStringList{"Mon`Tue`Wed`Thu`Fri`Sat`Sun`Extra`More"} << true << fullWeek;
    // The empty label between the two back-quotes still uses up Tuesday, so "Science" lands on
    // Thursday. Friday to Sunday are not reached and stay zero bytes.
    QTest::newRow("two back-quotes, a space, a second label")
        << QStringList{"Math 7`` `Science"} << true << QStringList{"0:0:Math 7", "0:1:", "0:2: ", "0:3:Science"};
    // Skipped lines do not advance the block number, and a line of blanks alone counts as blank.
    // "`B`" is therefore block 1, with an empty Monday and B on Tuesday.
    QTest::newRow("blank lines are no blocks")
        << QStringList{"", "A`", "   ", "", "`B`"} << true << QStringList{"0:0:A", "1:0:", "1:1:B"};
    QTest::newRow("labels as written") << QStringList{"  lead`trail  `\tTab`"} << true
                                       << QStringList{"0:0:  lead", "0:1:trail  ", "0:2:\tTab"};
    QTest::newRow("label cut to 20") << QStringList{"ABCDEFGHIJKLMNOPQRSTUVWXYZ`x"} << true
                                     << QStringList{"0:0:ABCDEFGHIJKLMNOPQRST", "0:1:x"};
    // A lone back-quote ends an empty label, so Monday is assigned 20 blanks. With no lines at
    // all, nothing is assigned.
    QTest::newRow("only a back-quote") << QStringList{"`"} << true << QStringList{"0:0:"};
    QTest::newRow("no lines") << QStringList{} << true << QStringList{};

    QStringList most = numberedLines(51);
    // Makes 52 lines in all but still 51 blocks, which shows that the limit applies to the lines
    // that are not blank.
    most.insert(10, QString());
    QStringList mostEntries;
    for (int i = 0; i < 51; ++i)
        mostEntries.append(QStringLiteral("%1:0:Block %1").arg(i));
    QTest::newRow("51 lines and a blank one") << most << true << mostEntries;
    QStringList tooMany = numberedLines(52);
    QTest::newRow("52 lines") << tooMany << false << QStringList{};
}

void TestRecurring::convertLegacyLines() {
    QFETCH(QStringList, lines);
    QFETCH(bool, converts);
    QFETCH(QStringList, entries);

    const std::optional<RecurringRecord> r = kelvo::convertLegacyLines(lines);
    QCOMPARE(r.has_value(), converts);
    if (!r)
        return;
    QByteArray expected = weeklyRecord();
    for (const QString& e : entries) {
        // Splits at the first two colons only. The text gives the block first, while entryAt()
        // takes the day first: "0:3:Science" goes to entryAt(3, 0).
        const int first = e.indexOf(u':');
        const int second = e.indexOf(u':', first + 1);
        put(expected, entryAt(e.mid(first + 1, second - first - 1).toInt(), e.left(first).toInt()),
            field(e.mid(second + 1).toLatin1()));
    }
    QCOMPARE(r->toBytes(), expected);
}

void TestRecurring::convertedFileIsOneRecord() {
    // The list has a blank line and a name with the marker "*", and "Lab Three" has a folder but
    // no old file.
    m_fx->write(QStringLiteral("labs/lab names.res"), {"Lab One", "", "*Lab Two", "Lab Three"});
    // Written as raw bytes to control the line ends and the Windows-1252 byte 0xE9.
    m_fx->writeBytes(oldFile("Lab One"), "Math 7`` `Science\r\n\r\nA very long label for Monday`Caf\xE9`\r\n");
    m_fx->write(oldFile("Lab Two"), {"Held`"});
    QVERIFY(QDir().mkpath(m_fx->path(QStringLiteral("labs/Lab Three"))));

    const LegacyConversionResult result = convertLegacyRecurringFiles(m_fx->dir());
    // "Lab Three" has nothing to convert and adds to neither count.
    QCOMPARE(result.converted, 2);
    QCOMPARE(result.failed, 0);
    QCOMPARE(result.ended, false);

    QByteArray expected = weeklyRecord();
    put(expected, entryAt(0, 0), field("Math 7"));
    put(expected, entryAt(1, 0), field(""));
    put(expected, entryAt(2, 0), field(" "));
    put(expected, entryAt(3, 0), field("Science"));
    // The label is cut after 20 bytes. It belongs to block 1 because the blank line before it is
    // not a block.
    put(expected, entryAt(0, 1), QByteArray("A very long label fo"));
    put(expected, entryAt(1, 1), field("Caf\xE9"));
    QCOMPARE(m_fx->readBytes(newFile("Lab One")), expected);
    // The old file goes once the new one is written, which is why the second pass at the end has
    // nothing left to convert.
    QVERIFY(!m_fx->exists(oldFile("Lab One")));

    // The locked resource's folder is named without its marker.
    expected = weeklyRecord();
    put(expected, entryAt(0, 0), field("Held"));
    QCOMPARE(m_fx->readBytes(newFile("Lab Two")), expected);
    QVERIFY(!m_fx->exists(oldFile("Lab Two")));
    QVERIFY(!m_fx->exists(newFile("Lab Three")));

    RecurringRecord r;
    QCOMPARE(RecurringRecord::load(m_fx->dir(), QStringLiteral("Lab One"), r), QString());
    QCOMPARE(r.recurringEntry(0, 1), QStringLiteral("A very long label fo"));
    // 14 September 2006 is a Thursday, day type 3. The converted record is weekly, so no calendar
    // file is needed.
    QCOMPARE(r.dayTypeOf(QDate(2006, 9, 14), m_fx->dir()), 3);
    QCOMPARE(r.recurringEntry(r.dayTypeOf(QDate(2006, 9, 14), m_fx->dir()), 0), QStringLiteral("Science"));

    // A second start finds nothing to do.
    const LegacyConversionResult again = convertLegacyRecurringFiles(m_fx->dir());
    QCOMPARE(again.converted, 0);
    QCOMPARE(again.failed, 0);
}

void TestRecurring::bothFilesPresentAreLeftAlone() {
    m_fx->write(QStringLiteral("labs/lab names.res"), {"Lab One"});
    // Neither a full record nor a readable kind, so a new file written over it would differ. Its
    // presence alone keeps the conversion away from both files.
    const QByteArray record = QByteArray(100, 'x');
    m_fx->writeBytes(newFile("Lab One"), record);
    m_fx->write(oldFile("Lab One"), {"Math`"});
    const QByteArray old = m_fx->readBytes(oldFile("Lab One"));

    const LegacyConversionResult result = convertLegacyRecurringFiles(m_fx->dir());
    QCOMPARE(result.converted, 0);
    QCOMPARE(result.failed, 0);
    QCOMPARE(m_fx->readBytes(newFile("Lab One")), record);
    QCOMPARE(m_fx->readBytes(oldFile("Lab One")), old);
}

// A failure is counted and the pass goes on only if a resource was converted before it; otherwise
// the pass ends there, with later resources untried.
void TestRecurring::conversionFailures_data() {
    QTest::addColumn<QStringList>("resources");
    // Per resource: "ok" a convertible blocked.res, "long" one of 52 lines,
    // "blocked" a folder where newblocked.res would go, "none" no blocked.res.
    QTest::addColumn<QStringList>("setups");
    QTest::addColumn<QStringList>("convertedNames");
    QTest::addColumn<int>("failed");
    QTest::addColumn<bool>("ended");

    QTest::newRow("a failure after a success skips to the next")
        << QStringList{"A", "B", "C"} << QStringList{"ok", "blocked", "ok"} << QStringList{"A", "C"} << 1 << false;
    QTest::newRow("a failure before any success ends the pass")
        << QStringList{"A", "B"} << QStringList{"blocked", "ok"} << QStringList{} << 1 << true;
    // "Z" has no old file, which is not a success, so the failure on "A" is still the first result
    // and "B" is not tried.
    QTest::newRow("52 lines before any success ends the pass")
        << QStringList{"Z", "A", "B"} << QStringList{"none", "long", "ok"} << QStringList{} << 1 << true;
    QTest::newRow("52 lines after a success")
        << QStringList{"A", "B", "C"} << QStringList{"ok", "long", "long"} << QStringList{"A"} << 2 << false;
    // "*." without its marker is ".", which would mean labs/ itself. Such names are passed over
    // without counting as failures, so "A" is still converted.
    QTest::newRow("a name that cannot name a folder is skipped")
        << QStringList{"..", "*.", "A"} << QStringList{"none", "none", "ok"} << QStringList{"A"} << 0 << false;
    // The pass ends with no failure counted, and the old file of "Lab One" stays where it is.
    QTest::newRow("no resource list ends the pass") << QStringList{} << QStringList{"ok"} << QStringList{} << 0 << true;
}

void TestRecurring::conversionFailures() {
    QFETCH(QStringList, resources);
    QFETCH(QStringList, setups);
    QFETCH(QStringList, convertedNames);
    QFETCH(int, failed);
    QFETCH(bool, ended);

    if (!resources.isEmpty())
        m_fx->write(QStringLiteral("labs/lab names.res"), resources);
    // Without a list, the folder set up is "Lab One"'s.
    const QStringList names = resources.isEmpty() ? QStringList{"Lab One"} : resources;
    // Files beside labs/ that a name leading outside it would reach.
    m_fx->write(QStringLiteral("blocked.res"), {"Outside`"});
    m_fx->write(QStringLiteral("labs/blocked.res"), {"Outside`"});

    QHash<QString, QByteArray> oldBytes;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        const QString setup = setups[i];
        // Also keeps the test itself from writing through names such as "..".
        if (setup == u"none")
            continue;
        if (setup == u"long")
            m_fx->write(oldFile(name), numberedLines(52));
        else
            m_fx->write(oldFile(name), {name + u'`'});
        if (setup == u"blocked")
            QVERIFY(QDir().mkpath(m_fx->path(newFile(name))));
        // Kept so that the old file of a resource not converted can be compared byte for byte
        // after the pass.
        oldBytes.insert(name, m_fx->readBytes(oldFile(name)));
    }

    const LegacyConversionResult result = convertLegacyRecurringFiles(m_fx->dir());
    QCOMPARE(result.converted, int(convertedNames.size()));
    QCOMPARE(result.failed, failed);
    QCOMPARE(result.ended, ended);

    for (auto it = oldBytes.cbegin(); it != oldBytes.cend(); ++it) {
        const QString& name = it.key();
        if (convertedNames.contains(name)) {
            QVERIFY2(!m_fx->exists(oldFile(name)), qPrintable(name));
            QCOMPARE(m_fx->readBytes(newFile(name)).size(), kSize);
        } else {
            // Kept as it was, so the next start tries again.
            QCOMPARE(m_fx->readBytes(oldFile(name)), it.value());
            // Tests for a file and not for mere existence, because the "blocked" setup leaves a
            // folder under this name.
            QVERIFY2(!QFileInfo(m_fx->path(newFile(name))).isFile(), qPrintable(name));
        }
    }
    QCOMPARE(m_fx->read(QStringLiteral("blocked.res")), QStringList{"Outside`"});
    QCOMPARE(m_fx->read(QStringLiteral("labs/blocked.res")), QStringList{"Outside`"});
    QVERIFY(!m_fx->exists(QStringLiteral("newblocked.res")));
    QVERIFY(!m_fx->exists(QStringLiteral("labs/newblocked.res")));
}

// Runs the tests under QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRecurring)
#include "tst_recurring.moc"
