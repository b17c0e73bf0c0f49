/*
 * Checks how labels for a lab's recurring time blocks are shown as text lines, filtered while
 * being typed, and saved to the lab's record file. The functions of RecurringEditing are called
 * directly, mostly with tables of rows. RecurringEditor is driven against a Fixture directory: a
 * test writes a timetable, opens the editor, picks a day, applies or clears rows, and then
 * compares the editor's record with what the file holds. An empty message in an EditOutcome stands
 * for success, so the tests look at the message, the changed flag and the file together.
 */
#include <QDir>
#include <QTest>

#include "Fixture.h"
#include "core/DataDir.h"
#include "recurring/RecurringEditor.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;
using kelvo::test::Fixture;

namespace {

// The lab's name is also its folder name under labs, and the paths written in the tests below
// repeat it, so a new name has to be changed in those literals too.
const QString kLab = QStringLiteral("Lab A");
const QString kRecordFile = QStringLiteral("labs/Lab A/newblocked.res");

// Entry i of table d, counted by hand from the record layout.
QByteArray storedEntry(const QByteArray& file, int day, int block) {
    // A day takes 51 entries of 20 bytes, which makes 1020, and the first day starts at byte 70.
    // Day 2, block 4 is therefore at 70 + 2040 + 80 = 2190. Counting offsets here instead of
    // asking RecurringRecord shows up a layout change that its reading and writing code would
    // share.
    return file.mid(70 + 1020 * day + 20 * block, 20);
}

// Fills a label with spaces to the 20 bytes of an entry. The text must not be longer than that: a
// negative count gives an empty QByteArray, and the text would come back uncut.
QByteArray padded(const QByteArray& text) {
    return text + QByteArray(20 - text.size(), ' ');
}

// Writes a timetable that gives six blocks, captioned Period 1 onwards. The last value is the
// number of blocks.
void writePeriods(const Fixture& f) {
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local", "Periods", "45", "1", "6"});
}

// A load error is only logged, and the record is returned as load left it. It is the caller's
// comparisons that make the test fail, with the warning in the log to explain why.
RecurringRecord loadFile(const Fixture& f) {
    RecurringRecord r;
    const QString error = RecurringRecord::load(f.dir(), kLab, r);
    if (!error.isEmpty())
        qWarning() << error;
    return r;
}

}  // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the slot it is named after. The tests share no state: those that need
// files make their own Fixture.
class TestRecurringEditing : public QObject {
    Q_OBJECT

private slots:
    void blockLine_data();
    void blockLine();
    void entryText_data();
    void entryText();
    void entryEdit_data();
    void entryEdit();
    void blockList();
    void askBeforeChanging_data();
    void askBeforeChanging();
    void applyAndClearSaveTheRecord_data();
    void applyAndClearSaveTheRecord();
    void blockBeyondTheRecordIsRefused();
    void failedSaveShowsWhatTheFileHolds();
    void rotationChangesSaveAtOnce();
};

void TestRecurringEditing::blockLine_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("raw");  // the stored entry of block 0
    QTest::addColumn<int>("block");
    QTest::addColumn<QString>("expected");

    // The caption is filled with dots to 25 characters and the entry takes the next 20, 45 in
    // total. Here 8 characters of caption are followed by 17 dots.
    QTest::newRow("label") << "Period 1" << padded("Math 7") << 0
                           << "Period 1" + QString(17, u'.') + "Math 7" + QString(14, u' ');
    // A cleared entry holds 20 spaces and one that was never assigned holds 20 zero bytes. The
    // bytes differ in the file, but this row and the next expect the same blank line.
    QTest::newRow("cleared") << "Period 1" << padded("") << 0 << "Period 1" + QString(17, u'.') + QString(20, u' ');
    QTest::newRow("never assigned") << "Period 1" << QByteArray(20, '\0') << 0
                                    << "Period 1" + QString(17, u'.') + QString(20, u' ');
    QTest::newRow("leading spaces kept as stored")
        << "8:00" << padded("  Lab") << 0 << "8:00" + QString(21, u'.') + "  Lab" + QString(15, u' ');
    // The length is passed explicitly because a QByteArray made from a plain literal would end at
    // the first zero byte.
    QTest::newRow("zero bytes after the label") << "8:00" << QByteArray("Art\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20)
                                                << 0 << "8:00" + QString(21, u'.') + "Art" + QString(17, u' ');
    QTest::newRow("full width") << "8:00" << QByteArray("ABCDEFGHIJKLMNOPQRST") << 0
                                << "8:00" + QString(21, u'.') + "ABCDEFGHIJKLMNOPQRST";
    // The entry wins over a long caption. Of the 50 characters the last 20 give way to the entry,
    // so 30 remain and the line stays 50 long.
    QTest::newRow("caption longer than the line")
        << QString(50, u'x') << padded("Art") << 0 << QString(30, u'x') + "Art" + QString(17, u' ');
    // The record has entries for blocks 0 to 50 only.
    QTest::newRow("block 52") << "Period 52" << padded("Art") << 51
                              << "Period 52" + QString(16, u'.') + QString(20, u' ');
}

void TestRecurringEditing::blockLine() {
    QFETCH(QString, caption);
    QFETCH(QByteArray, raw);
    QFETCH(int, block);
    QFETCH(QString, expected);
    RecurringRecord r;
    r.setKind(QStringLiteral("week"));
    // The entry is stored at day 2, block 0 whatever the row's block is. The row for block 52 thus
    // asks for index 51, one past the end of the day, and has to get blanks.
    r.setRawEntry(2, 0, raw);
    const QString line = RecurringEditing::blockLine(caption, r, 2, block);
    QCOMPARE(line, expected);
    QCOMPARE(line.size(), qMax(45, caption.size()));
}

void TestRecurringEditing::entryText_data() {
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("accepted");

    QTest::newRow("plain") << "Reserved"
                           << "Reserved";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("full stop typed") << "Reserved."
                                     << "Reserved";
    QTest::newRow("pasted with both") << "Mr. Smith, Room 4"
                                      << "Mr Smith Room 4";
    QTest::newRow("twenty kept") << "12345678901234567890"
                                 << "12345678901234567890";
    QTest::newRow("longer cut") << "STAFF TRAINING DAY ONE"
                                << "STAFF TRAINING DAY O";
    // Filtering has to come before cutting. The text has 23 characters, 12 letters and 11 full
    // stops; cut to 20 first, it would keep only ten letters.
    QTest::newRow("cut after filtering") << "a.b.c.d.e.f.g.h.i.j.k.l"
                                         << "abcdefghijkl";
}

void TestRecurringEditing::entryText() {
    QFETCH(QString, proposed);
    QFETCH(QString, accepted);
    QCOMPARE(RecurringEditing::acceptedEntryText(proposed), accepted);
    // The yes-or-no check must agree with the filter: a text is accepted exactly when filtering
    // leaves it unchanged.
    QCOMPARE(RecurringEditing::isAcceptedEntryText(proposed), proposed == accepted);
}

void TestRecurringEditing::entryEdit_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");  // the box's text after the edit, as the box proposes it
    QTest::addColumn<int>("cursor");     // the cursor after the edit, as the box proposes it
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");

    const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    QTest::newRow("plain typing") << "Reserve"
                                  << "Reserved" << 8 << "Reserved" << 8;
    QTest::newRow("full stop typed at the end") << "Reserved"
                                                << "Reserved." << 9 << "Reserved" << 8;
    QTest::newRow("comma typed in the middle") << "Reserved"
                                               << "Res,erved" << 4 << "Reserved" << 3;
    QTest::newRow("pasted into an empty box") << ""
                                              << "a.b,c" << 5 << "abc" << 3;
    QTest::newRow("pasted over a selection") << "Reserved"
                                             << "Rex.yd" << 5 << "Rexyd" << 4;
    QTest::newRow("21st character at the end") << full << full + "U" << 21 << full << 20;
    // What does not fit is taken from the inserted text, not from the end of the box. The X is
    // dropped, the T at the end survives, and the cursor goes back from 11 to 10.
    QTest::newRow("21st character in the middle") << full << "ABCDEFGHIJXKLMNOPQRST" << 11 << full << 10;
    // With equal letters the text cannot show which one was dropped, so the cursor is what counts:
    // it must return to 4, where it was before the key was pressed.
    QTest::newRow("repeated letter typed into a full box")
        << "AAAAAAAAAAAAAAAAAAAA" << QString(21, u'A') << 5 << QString(20, u'A') << 4;
    QTest::newRow("long paste keeps what fits after filtering")
        << ""
        << "Mr. Smith, Room 4 and more" << 26 << "Mr Smith Room 4 and " << 20;
    // There is room for two more characters. The pasted text is filtered to abc first and then cut
    // to ab; cutting first would leave a single letter.
    QTest::newRow("paste near the end of the room") << "123456789012345678"
                                                    << "123456789012345678a.b,c" << 23 << "123456789012345678ab" << 20;
    QTest::newRow("deleting") << "Reserved"
                              << "Resered" << 3 << "Resered" << 3;
}

void TestRecurringEditing::entryEdit() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(QString, text);
    QFETCH(int, cursorAfter);
    // The cursor is passed by reference and corrected in place, so the next line compares the
    // value the call left in it, not the one from the row.
    QCOMPARE(RecurringEditing::acceptedEntryEdit(before, after, cursor), text);
    QCOMPARE(cursor, cursorAfter);
}

void TestRecurringEditing::blockList() {
    Fixture f;
    QList<TimeBlock> blocks;
    // No timetable, or one not set up: an empty list and no message.
    QCOMPARE(RecurringEditing::readBlocks(f.dir(), kLab, blocks), QString());
    QCOMPARE(blocks.size(), 0);
    // Fifteen lines of dashes are a timetable that has not been set up, which counts as having no
    // blocks and not as an error.
    f.write(QStringLiteral("labs/Lab A/labdata.res"), QStringList(15, QStringLiteral("----------")));
    QCOMPARE(RecurringEditing::readBlocks(f.dir(), kLab, blocks), QString());
    QCOMPARE(blocks.size(), 0);

    writePeriods(f);
    RecurringRecord r;
    r.setKind(QStringLiteral("week"));
    r.setEntry(0, 1, QStringLiteral("Math 7"));
    RecurringEditor editor(f.dir(), kLab, r, EditorKind::Weekly);
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.heading(), QStringLiteral("Schedule Blocks for: Monday"));
    const QStringList lines = editor.lines();
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[1], QStringLiteral("Period 2") + QString(17, u'.') + "Math 7" + QString(14, u' '));
    editor.selectDay(1);
    // The label was set for day 0 only, so the same block on the next day is blank.
    QCOMPARE(editor.lines()[1], QStringLiteral("Period 2") + QString(17, u'.') + QString(20, u' '));

    // The record still says week. The heading follows the kind given to the editor, not the kind
    // stored in the record.
    RecurringEditor rotating(f.dir(), kLab, r, EditorKind::Rotating);
    QCOMPARE(rotating.open(), QString());
    QCOMPARE(rotating.heading(), QStringLiteral("Schedule Blocks for: Day 1"));
}

void TestRecurringEditing::askBeforeChanging_data() {
    QTest::addColumn<bool>("apply");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("message");

    QTest::newRow("apply, nothing ticked")
        << true << QList<int>{} << "Reserved"
        << ""
        << "First select the time blocks on this day's schedule that you would like to block...";
    QTest::newRow("clear, nothing ticked")
        << false << QList<int>{} << ""
        << ""
        << "First select the time blocks on this day's schedule that you would like to clear...";
    QTest::newRow("apply") << true << QList<int>{0, 2} << "Reserved"
                           << "Mark selected times as Reserved?"
                           << "";
    QTest::newRow("apply empty text") << true << QList<int>{0} << ""
                                      << "Mark selected times as ?"
                                      << "";
    QTest::newRow("clear") << false << QList<int>{3} << ""
                           << "Clear selected times?"
                           << "";
    // One block past the limit refuses the whole request, although row 0 alone would be fine. A
    // refusal comes as a message with no question, so there is nothing to confirm.
    QTest::newRow("apply, block 52 among the ticks")
        << true << QList<int>{0, 51} << "Reserved"
        << ""
        << "Recurring times can be set for the first 51 time blocks of a day only.";
    QTest::newRow("clear, block 52") << false << QList<int>{51} << ""
                                     << ""
                                     << "Recurring times can be set for the first 51 time blocks of a day only.";
}

void TestRecurringEditing::askBeforeChanging() {
    QFETCH(bool, apply);
    QFETCH(QList<int>, rows);
    QFETCH(QString, text);
    QFETCH(QString, question);
    QFETCH(QString, message);
    Fixture f;
    // The editor is not opened and has no timetable, so these answers depend on the ticked rows
    // and the text alone.
    RecurringEditor editor(f.dir(), kLab, RecurringRecord(), EditorKind::Weekly);
    const EditOutcome out = apply ? editor.askApply(rows, text) : editor.askClear(rows);
    QCOMPARE(out.question, question);
    QCOMPARE(out.message, message);
    // Asking must not change anything; that is left to apply and clear.
    QCOMPARE(out.changed, false);
}

void TestRecurringEditing::applyAndClearSaveTheRecord_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("weekly") << int(EditorKind::Weekly);
    QTest::newRow("rotating") << int(EditorKind::Rotating);
}

void TestRecurringEditing::applyAndClearSaveTheRecord() {
    QFETCH(int, kind);
    const auto editorKind = EditorKind(kind);
    const bool weekly = editorKind == EditorKind::Weekly;
    Fixture f;
    writePeriods(f);

    // A record as the wizard hands it over for a new schedule, with a first
    // day a weekly editor must leave alone.
    RecurringRecord handed;
    // Neither the kind nor the length of 3 suits a weekly schedule, so the file shows what the
    // editor sets itself: week and 7 for a weekly one, rotating and the unchanged 3 for a rotating
    // one.
    handed.setKind(RecurringRecord::kNoKind);
    handed.setCycleLength(3);
    handed.setFirstRotationDay(QDate(2025, 3, 4));
    RecurringEditor editor(f.dir(), kLab, handed, editorKind);
    QCOMPARE(editor.open(), QString());
    editor.selectDay(2);

    // The text is passed unfiltered on purpose: apply has to drop the full stop and the comma
    // itself, which leaves 15 characters and five spaces of padding.
    EditOutcome out = editor.apply({1, 4}, QStringLiteral("Mr. Smith, Room 4"));
    QCOMPARE(out.message, QString());
    QCOMPARE(out.changed, true);
    QByteArray file = f.readBytes(kRecordFile);
    // 70 + 7 * 1020 = 7210. The file has room for seven days even when the cycle is only three
    // days long.
    QCOMPARE(file.size(), 7210);
    QCOMPARE(file.left(20), padded(weekly ? "week" : "rotating"));
    // The cycle length is stored in two bytes, low byte first. The size is given because the
    // second byte is zero and would otherwise end the literal.
    QCOMPARE(file.mid(20, 2), QByteArray(weekly ? "\x07\x00" : "\x03\x00", 2));
    QCOMPARE(storedEntry(file, 2, 1), padded("Mr Smith Room 4"));
    QCOMPARE(storedEntry(file, 2, 4), padded("Mr Smith Room 4"));
    // Entries that were not ticked, on this day or another, must keep their zero bytes and not be
    // filled with spaces.
    QCOMPARE(storedEntry(file, 2, 0), QByteArray(20, '\0'));
    QCOMPARE(storedEntry(file, 1, 1), QByteArray(20, '\0'));
    const RecurringRecord read = loadFile(f);
    QCOMPARE(read.toBytes(), editor.record().toBytes());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 3, 4));
    QCOMPARE(read.recurringEntry(2, 4), QStringLiteral("Mr Smith Room 4"));
    QCOMPARE(editor.lines()[4], QStringLiteral("Period 5") + QString(17, u'.') + "Mr Smith Room 4" + QString(5, u' '));

    // Clear one of them: 20 spaces, the other keeps its label.
    out = editor.clear({4});
    QCOMPARE(out.message, QString());
    QCOMPARE(out.changed, true);
    file = f.readBytes(kRecordFile);
    QCOMPARE(storedEntry(file, 2, 4), padded(""));
    QCOMPARE(storedEntry(file, 2, 1), padded("Mr Smith Room 4"));
    QCOMPARE(loadFile(f).toBytes(), editor.record().toBytes());
    QCOMPARE(loadFile(f).recurringEntry(2, 4), QString());

    // Apply with an empty text empties the entry as Clear does.
    out = editor.apply({1}, QString());
    QCOMPARE(out.changed, true);
    QCOMPARE(storedEntry(f.readBytes(kRecordFile), 2, 1), padded(""));
}

void TestRecurringEditing::blockBeyondTheRecordIsRefused() {
    Fixture f;
    // Sixty blocks, more than the 51 a record can hold. The editor still lists them, and the limit
    // applies only when entries are changed.
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local", "Periods", "1", "1", "60"});
    RecurringEditor editor(f.dir(), kLab, RecurringRecord(), EditorKind::Weekly);
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.lines().size(), 60);

    const QString refused = QStringLiteral("Recurring times can be set for the first 51 time blocks of a day only.");
    // Rows count from 0, so 50 is the last valid one. An entry for row 51 would start at byte 70 +
    // 20 * 51 = 1090, which is already block 0 of the next day.
    EditOutcome out = editor.apply({50, 51}, QStringLiteral("Art"));
    QCOMPARE(out.message, refused);
    QCOMPARE(out.changed, false);
    out = editor.clear({51});
    QCOMPARE(out.message, refused);
    // The file must not exist at all, which shows that row 50 was not saved on its own when row 51
    // was refused.
    QVERIFY(!f.exists(kRecordFile));

    // The 51st block is the last that takes an entry.
    out = editor.apply({50}, QStringLiteral("Art"));
    QCOMPARE(out.message, QString());
    QCOMPARE(loadFile(f).recurringEntry(0, 50), QStringLiteral("Art"));
}

void TestRecurringEditing::failedSaveShowsWhatTheFileHolds() {
    Fixture f;
    // No folder for the resource: the save fails, and the file holds nothing.
    RecurringEditor editor(f.dir(), kLab, RecurringRecord(), EditorKind::Weekly);
    EditOutcome out = editor.apply({0}, QStringLiteral("Art"));
    QVERIFY(out.message.contains(QDir::toNativeSeparators(f.dir().recurringFile(kLab))));
    QCOMPARE(out.changed, false);
    // After the failed save the editor must not go on showing the new label; its record is back to
    // what is on disk, here no record at all.
    QCOMPARE(editor.record().exists(), false);
    QCOMPARE(editor.record().recurringEntry(0, 0), QString());

    // A folder where the file should be: it can be neither written nor read
    // back, so the record stays as it was before the change.
    f.write(QStringLiteral("labs/Lab A/newblocked.res/x"), {"x"});
    RecurringRecord weekly;
    // Kind and length are already those a weekly editor saves, so a difference in the comparison
    // at the end could only come from the failed clear.
    weekly.setKind(QStringLiteral("week"));
    weekly.setCycleLength(7);
    weekly.setEntry(0, 0, QStringLiteral("Math"));
    RecurringEditor second(f.dir(), kLab, weekly, EditorKind::Weekly);
    out = second.clear({0});
    QVERIFY(out.message.contains(QDir::toNativeSeparators(f.dir().recurringFile(kLab))));
    QCOMPARE(out.changed, false);
    QCOMPARE(second.record().toBytes(), weekly.toBytes());
}

void TestRecurringEditing::rotationChangesSaveAtOnce() {
    Fixture f;
    writePeriods(f);
    RecurringRecord r;
    r.setKind(QStringLiteral("rotating"));
    r.setCycleLength(7);
    r.setFirstRotationDay(QDate(2025, 3, 3));
    r.setEntry(6, 0, QStringLiteral("Day seven"));
    RecurringEditor editor(f.dir(), kLab, r, EditorKind::Rotating);
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.dayCount(), 7);
    // The last day is selected so that shortening the cycle to four days hides it.
    editor.selectDay(6);

    EditOutcome out = editor.changeDayCount(4);
    QCOMPARE(out.message, QString());
    QCOMPARE(editor.visibleDays(), 4);
    RecurringRecord read = loadFile(f);
    QCOMPARE(read.cycleLength(), qint16(4));
    QCOMPARE(read.kindTrimmed(), QStringLiteral("rotating"));
    // The hidden day stays selected and keeps its entries in the file.
    QCOMPARE(editor.selectedDay(), 6);
    QCOMPARE(read.recurringEntry(6, 0), QStringLiteral("Day seven"));

    out = editor.changeFirstDay(QDate(2025, 3, 10));
    QCOMPARE(out.message, QString());
    QCOMPARE(loadFile(f).firstRotationDay(), QDate(2025, 3, 10));
    QCOMPARE(loadFile(f).cycleLength(), qint16(4));

    const QByteArray before = f.readBytes(kRecordFile);
    // These are the nearest values outside the range of 2 to 7. Both must give a message and leave
    // the day count and the file as they were.
    for (const int days : {1, 8}) {
        out = editor.changeDayCount(days);
        QVERIFY(!out.message.isEmpty());
        QCOMPARE(editor.dayCount(), 4);
    }
    QCOMPARE(f.readBytes(kRecordFile), before);

    // A record with a length out of range opens with it brought into 2 to 7.
    RecurringRecord odd;
    odd.setCycleLength(0);
    // The length is corrected without a call to open, and 0 goes to the nearest limit, 2.
    QCOMPARE(RecurringEditor(f.dir(), kLab, odd, EditorKind::Rotating).dayCount(), 2);
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// below is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRecurringEditing)
#include "tst_recurringediting.moc"
