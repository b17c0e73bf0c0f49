/*
 * Drives the weekly and the rotating recurring-times editor through simulated mouse and keyboard
 * input, then checks what the screen shows against the bytes or record on disk. A test lays out
 * files in a Fixture, builds a RecurringRecord in memory and passes both to Editor, which opens
 * the right screen over a stub application. The record reaches the disk only when a change is
 * made, so a missing record file is the proof that nothing was saved. Questions and messages are
 * collected by the prompter, whose answer has to be set before the click that asks.
 */
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "RealInput.h"
#include "RecurringEditorNames.h"
#include "RecurringEditors.h"
#include "ScreenDriver.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kLab = QStringLiteral("Lab A");
const QString kTimetable = QStringLiteral("labs/Lab A/labdata.res");
const QString kRecordFile = QStringLiteral("labs/Lab A/newblocked.res");
// The limit follows from the record: a day's table takes 1020 bytes and an entry 20, which leaves
// room for 51 entries.
const QString kBeyond = QStringLiteral("Recurring times can be set for the first 51 time blocks of a day only.");

// Entry i of table d, counted by hand from the record layout.
QByteArray storedEntry(const QByteArray& file, int day, int block) {
    // A 70-byte header comes first, then one 1020-byte table per day. Day and block both count
    // from 0, so Wednesday's fourth period starts at 70 + 2040 + 60 = 2170.
    return file.mid(70 + 1020 * day + 20 * block, 20);
}

// Fills an entry up with spaces to its stored width of 20 bytes. Text longer than that would come
// back at its own length, so callers keep within it.
QByteArray padded(const QByteArray& text) {
    return text + QByteArray(20 - text.size(), ' ');
}

// Builds a list line as the editor shows it: the caption filled with dots to 25 characters, then
// the entry filled with spaces to 20. "Period 2" has 8 characters and so gets 17 dots. The period
// counts from 1, while list rows count from 0.
QString line(int period, const QString& entry) {
    const QString caption = QStringLiteral("Period %1").arg(period);
    return caption + QString(25 - caption.size(), u'.') + entry.leftJustified(20);
}

// A schedule as the wizard hands it over: Monday's and Wednesday's second
// period taken, in a cycle of `length` days starting on 3 March 2025.
RecurringRecord handedRecord(const QString& kind, int length) {
    // Day and block are indices from 0, so (0, 1) is the first day's second period. Entries not
    // set here stay as 20 zero bytes, which a later test tells apart from entries filled with
    // spaces.
    RecurringRecord r;
    r.setKind(kind);
    r.setCycleLength(qint16(length));
    r.setFirstRotationDay(QDate(2025, 3, 3));
    r.setEntry(0, 1, QStringLiteral("Math 7"));
    r.setEntry(2, 1, QStringLiteral("Choir"));
    return r;
}

// One editor on show, over a resource with six periods.
struct Editor {
    // Everything the screen reads must be in place before it is built, so the timetable is written
    // first and the screen made after it.
    Editor(const Fixture& f, EditorKind kind, const RecurringRecord& record, int periods = 6) : app(f) {
        // A test that needs another timetable writes it beforehand and it is kept; `periods` then
        // has no effect. The fifth line of the file is the number of periods, and with it the
        // number of lines in the list.
        if (!f.exists(kTimetable))
            f.write(kTimetable, {"local", "Periods", "45", "1", QString::number(periods)});
        if (kind == EditorKind::Weekly)
            screen = std::make_unique<WeeklyEditorScreen>(app.ctx, kLab, record);
        else
            screen = std::make_unique<RotatingEditorScreen>(app.ctx, kLab, record);
        // The spy is attached before the screen is shown, so that no report of finishing can be
        // missed.
        finished = std::make_unique<QSignalSpy>(screen.get(), &ScreenBase::finished);
        screen->resize(1280, 800);
        screen->show();
        screen->activateWindow();
        // Key presses go to the widget with the focus, and Qt gives the focus only inside the
        // active window, so input has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    QListWidget* list() const { return find<QListWidget>(screen.get(), RecurringEditorNames::kBlockList); }
    QLineEdit* text() const { return find<QLineEdit>(screen.get(), RecurringEditorNames::kEntryText); }
    QLabel* heading() const { return find<QLabel>(screen.get(), RecurringEditorNames::kDayHeading); }
    // kDay is a name pattern that takes the index of the day, from 0 for Monday or Day 1.
    QWidget* day(int k) const {
        return find<QWidget>(screen.get(), QString::fromLatin1(RecurringEditorNames::kDay).arg(k));
    }
    QScrollBar* scroll() const { return find<QScrollBar>(screen.get(), RecurringEditorNames::kDayCountScroll); }
    QLabel* dayCount() const { return find<QLabel>(screen.get(), RecurringEditorNames::kDayCount); }
    QDateEdit* firstDay() const { return find<QDateEdit>(screen.get(), RecurringEditorNames::kFirstDay); }
    void tick(int row) const { clickCheckBox(list(), row); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // screen goes while the application context it was built on still exists.
    TestApp app;
    std::unique_ptr<RecurringEditorScreen> screen;
    std::unique_ptr<QSignalSpy> finished;
};

// Turns the test's row value into an editor kind; whatever is not "weekly" counts as rotating. The
// row value is not the kind stored in the record, which is "week" for the weekly editor.
EditorKind kindOf(const QString& name) {
    return name == u"weekly" ? EditorKind::Weekly : EditorKind::Rotating;
}

void addKinds() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("weekly") << "weekly";
    QTest::newRow("rotating") << "rotating";
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot with a matching _data function
// once for each row of it. Each test makes its own Fixture, so no files carry over from one to the
// next.
class TestRecurringEditor : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheFirstDayAndSavesNothing_data();
    void opensOnTheFirstDayAndSavesNothing();
    void unreadableTimetable();
    void dayChosenByMouseAndKeyboard_data();
    void dayChosenByMouseAndKeyboard();
    void applyAndClearSave_data();
    void applyAndClearSave();
    void refusals_data();
    void refusals();
    void failedSaveShowsWhatTheFileHolds_data();
    void failedSaveShowsWhatTheFileHolds();
    void numberOfDaysSavesAtOnce();
    void firstDaySavesAtOnce();
    void failedRotationSaveTakesTheControlBack();
    void entryTextBox_data();
    void entryTextBox();
    void leaving_data();
    void leaving();
    void leavingKeepsATypedFirstDay_data();
    void leavingKeepsATypedFirstDay();
};

void TestRecurringEditor::opensOnTheFirstDayAndSavesNothing_data() {
    addKinds();
}

void TestRecurringEditor::opensOnTheFirstDayAndSavesNothing() {
    QFETCH(QString, kind);
    const bool weekly = kind == u"weekly";
    Fixture f;
    f.write(kTimetable, {"local", "Periods", "45", "1", "6"});
    // Taken after the timetable is written and before the editor opens, so any difference at the
    // end is the editor's doing.
    const QStringList before = f.snapshot();
    // A new schedule: the file does not exist until the first change.
    Editor e(f, kindOf(kind), handedRecord(weekly ? "week" : "rotating", 5));

    QCOMPARE(e.screen->windowTitle(), QStringLiteral("Setup Recurring Times"));
    QVERIFY(e.screen->opened());
    QCOMPARE(find<QLabel>(e.screen.get(), RecurringEditorNames::kResource)->text(),
             QStringLiteral("Set recurring schedules for: Lab A"));
    QCOMPARE(find<QGroupBox>(e.screen.get(), RecurringEditorNames::kDayFrame)->title(),
             weekly ? "Day of Week:" : "Rotating Schedule:");
    QCOMPARE(e.heading()->text(), weekly ? "Schedule Blocks for: Monday" : "Schedule Blocks for: Day 1");
    QCOMPARE(e.text()->text(), QStringLiteral("Reserved"));
    QCOMPARE(texts(e.list()),
             (QStringList{line(1, ""), line(2, "Math 7"), line(3, ""), line(4, ""), line(5, ""), line(6, "")}));
    QCOMPARE(ticks(e.list()), QList<bool>(6, false));
    QCOMPARE(e.list()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(e.list()->font().pointSize(), 12);
    QVERIFY(e.list()->font().bold());

    if (weekly) {
        auto* shape = find<QFrame>(e.screen.get(), RecurringEditorNames::kDayHighlight);
        QVERIFY(shape->isVisible());
        // The weekly editor marks the chosen day with a frame drawn around it, so the frame has to
        // enclose the day control completely.
        QVERIFY(shape->geometry().contains(e.day(0)->geometry()));
    } else {
        QCOMPARE(e.dayCount()->text(), QStringLiteral("5"));
        QCOMPARE(e.firstDay()->date(), QDate(2025, 3, 3));
        // All seven day labels exist whatever the cycle length; those past the end are hidden.
        // With 5 days, indices 0 to 4 show and 5 and 6 do not.
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(e.day(k)->isVisible(), k < 5);
            QCOMPARE(e.day(k)->palette().color(QPalette::Window), k == 0 ? QColor(Qt::yellow) : QColor(Qt::white));
            QCOMPARE(static_cast<QLabel*>(e.day(k))->frameShape(), k == 0 ? QFrame::Box : QFrame::NoFrame);
        }
    }
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(e.app.prompter.messages, QStringList());
}

void TestRecurringEditor::unreadableTimetable() {
    Fixture f;
    // A folder where the timetable should be: it cannot be read.
    f.write(kTimetable + "/x", {"x"});
    TestApp app(f);
    // Built directly and not shown, as only the result of opening and the message count here.
    WeeklyEditorScreen form(app.ctx, kLab, RecurringRecord());
    QVERIFY(!form.opened());
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY(app.prompter.messages[0].contains(QDir::toNativeSeparators(f.dir().timetableFile(kLab))));

    // Not set up: an empty list and no message.
    Fixture g;
    // Written before the Editor is made, so its constructor leaves this file alone and the six
    // default periods do not appear.
    g.write(kTimetable, QStringList(15, QStringLiteral("----------")));
    Editor e(g, EditorKind::Weekly, RecurringRecord());
    QVERIFY(e.screen->opened());
    QCOMPARE(e.list()->count(), 0);
    QCOMPARE(e.app.prompter.messages, QStringList());
}

void TestRecurringEditor::dayChosenByMouseAndKeyboard_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("weekly, mouse") << "weekly" << false;
    QTest::newRow("weekly, keyboard") << "weekly" << true;
    QTest::newRow("rotating, mouse") << "rotating" << false;
    QTest::newRow("rotating, keyboard") << "rotating" << true;
}

void TestRecurringEditor::dayChosenByMouseAndKeyboard() {
    QFETCH(QString, kind);
    QFETCH(bool, keyboard);
    const bool weekly = kind == u"weekly";
    Fixture f;
    // A cycle of 7 keeps every rotating day label visible, so all of them can be checked for their
    // colour below.
    Editor e(f, kindOf(kind), handedRecord(weekly ? "week" : "rotating", 7));
    if (keyboard) {
        // From the first day control, Tab twice reaches the third.
        e.day(0)->setFocus();
        pressKey(Qt::Key_Tab);
        pressKey(Qt::Key_Tab);
        // Checked before Space is pressed, so that a wrong tab order fails here and is not taken
        // for a key that does nothing.
        QVERIFY(e.day(2)->hasFocus());
        pressKey(Qt::Key_Space);
    } else {
        clickAt(e.day(2));
    }
    QCOMPARE(e.heading()->text(), weekly ? "Schedule Blocks for: Wednesday" : "Schedule Blocks for: Day 3");
    // The handed record has "Choir" at day 2, block 1, which is row 1 of the list and carries the
    // caption "Period 2".
    QCOMPARE(e.list()->item(1)->text(), line(2, "Choir"));
    QCOMPARE(e.screen->editor().selectedDay(), 2);
    if (weekly) {
        const QRect shape = find<QFrame>(e.screen.get(), RecurringEditorNames::kDayHighlight)->geometry();
        QVERIFY(shape.contains(e.day(2)->geometry()));
        // The frame must have moved away from Monday, not merely grown to take in Wednesday as
        // well.
        QVERIFY(!shape.intersects(e.day(0)->geometry()));
    } else {
        for (int k = 0; k < 7; ++k)
            QCOMPARE(e.day(k)->palette().color(QPalette::Window), k == 2 ? QColor(Qt::yellow) : QColor(Qt::white));
    }
}

void TestRecurringEditor::applyAndClearSave_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");  // typed into Text1 before the command
    QTest::addColumn<QString>("question");
    QTest::addColumn<QByteArray>("entry");  // stored for the ticked periods 1 and 4 of Wednesday

    QTest::newRow("weekly apply") << "weekly" << RecurringEditorNames::kApply << "Art"
                                  << "Mark selected times as Art?" << padded("Art");
    // "Art" is typed here too, to show that clearing ignores the text box and stores spaces.
    QTest::newRow("weekly clear") << "weekly" << RecurringEditorNames::kClear << "Art"
                                  << "Clear selected times?" << padded("");
    // An empty text is accepted: the question has nothing between "as" and the question mark, and
    // the stored entry is 20 spaces, the same as after clearing.
    QTest::newRow("apply with an empty text") << "weekly" << RecurringEditorNames::kApply << ""
                                              << "Mark selected times as ?" << padded("");
    QTest::newRow("rotating apply") << "rotating" << RecurringEditorNames::kApply << "Band"
                                    << "Mark selected times as Band?" << padded("Band");
    QTest::newRow("rotating clear") << "rotating" << RecurringEditorNames::kClear << ""
                                    << "Clear selected times?" << padded("");
}

void TestRecurringEditor::applyAndClearSave() {
    QFETCH(QString, kind);
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QString, question);
    QFETCH(QByteArray, entry);
    const bool weekly = kind == u"weekly";
    Fixture f;
    // Handed over with no kind yet, as for a new schedule.
    Editor e(f, kindOf(kind), handedRecord(RecurringRecord::kNoKind, 5));
    clickAt(e.day(2));
    // The box opens with "Reserved" in it, which has to go before the row's own text is typed.
    e.text()->selectAll();
    QTest::keyClick(e.text(), Qt::Key_Delete);
    QTest::keyClicks(e.text(), text);

    // Asked No first: nothing changes and the ticks stay.
    e.tick(0);
    // Rows 0 and 3 are periods 1 and 4. The untouched rows between them show whether the command
    // keeps to the ticked ones.
    e.tick(3);
    // The prompter is told its answer in advance, since the question comes up while the click is
    // still being handled.
    e.app.prompter.answerYes(false);
    realClick(e.screen.get(), command);
    QVERIFY(!f.exists(kRecordFile));
    QCOMPARE(ticks(e.list()), (QList<bool>{true, false, false, true, false, false}));

    e.app.prompter.answerYes(true);
    // Nothing is ticked again: the ticks that outlasted the No are what this second click works
    // on, so the same question is recorded twice.
    realClick(e.screen.get(), command);
    QCOMPARE(e.app.prompter.questions, (QStringList{question, question}));
    QCOMPARE(e.app.prompter.messages, QStringList());

    const QByteArray file = f.readBytes(kRecordFile);
    // The 70-byte header and seven tables of 1020 bytes make 7210. All seven are stored even for a
    // cycle of 5 days.
    QCOMPARE(file.size(), 7210);
    // The record was handed over without a kind, so the editor itself must have filled this in
    // when saving.
    QCOMPARE(file.left(20), padded(weekly ? "week" : "rotating"));
    // The cycle length is a 16-bit number with its low byte first. The weekly editor stores 7
    // although 5 was handed over, while the rotating one keeps the 5. The length 2 is given
    // because the second byte is zero and would otherwise end the string.
    QCOMPARE(file.mid(20, 2), QByteArray(weekly ? "\x07\x00" : "\x05\x00", 2));
    QCOMPARE(storedEntry(file, 2, 0), entry);
    QCOMPARE(storedEntry(file, 2, 3), entry);
    // What was not ticked is as it was handed over.
    QCOMPARE(storedEntry(file, 2, 1), padded("Choir"));
    // A period never filled holds zero bytes, not the spaces that clearing writes. The list shows
    // both as blank, so only the file tells them apart.
    QCOMPARE(storedEntry(file, 2, 2), QByteArray(20, '\0'));
    QCOMPARE(storedEntry(file, 0, 1), padded("Math 7"));
    RecurringRecord read;
    // An empty string from load means success; otherwise it is the error text, which the
    // comparison then prints.
    QCOMPARE(RecurringRecord::load(f.dir(), kLab, read), QString());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 3, 3));

    // The list is built again, unticked, and shows the entries as stored.
    const QString shown = QString::fromLatin1(entry);
    QCOMPARE(texts(e.list()),
             (QStringList{line(1, shown), line(2, "Choir"), line(3, ""), line(4, shown), line(5, ""), line(6, "")}));
    QCOMPARE(ticks(e.list()), QList<bool>(6, false));
    QCOMPARE(e.app.prompter.unexpected, QStringList());
}

void TestRecurringEditor::refusals_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("row");  // ticked, -1 for none
    QTest::addColumn<QString>("message");

    QTest::newRow("apply, nothing ticked")
        << RecurringEditorNames::kApply << -1
        << "First select the time blocks on this day's schedule that you would like to block...";
    QTest::newRow("clear, nothing ticked")
        << RecurringEditorNames::kClear << -1
        << "First select the time blocks on this day's schedule that you would like to clear...";
    // Row 51 is the first without a place in the record, whose blocks run from 0 to 50. Its
    // offset, 20 * 51 = 1020, would be the start of the next day's table.
    QTest::newRow("apply, 52nd block") << RecurringEditorNames::kApply << 51 << kBeyond;
    QTest::newRow("clear, 52nd block") << RecurringEditorNames::kClear << 51 << kBeyond;
}

void TestRecurringEditor::refusals() {
    QFETCH(QString, command);
    QFETCH(int, row);
    QFETCH(QString, message);
    Fixture f;
    // Sixty periods give the list more lines than a day's table can hold, so that row 51 is there
    // to be ticked.
    Editor e(f, EditorKind::Weekly, handedRecord("week", 7), 60);
    QCOMPARE(e.list()->count(), 60);
    if (row >= 0)
        e.tick(row);
    realClick(e.screen.get(), command);
    QCOMPARE(e.app.prompter.messages, QStringList{message});
    // The refusal comes before the question, so the user is never asked to confirm something that
    // cannot be done.
    QCOMPARE(e.app.prompter.questions, QStringList());
    QVERIFY(!f.exists(kRecordFile));
}

void TestRecurringEditor::failedSaveShowsWhatTheFileHolds_data() {
    QTest::addColumn<bool>("folderGone");
    // The resource's folder went away while the editor was open: the file
    // holds nothing, and so the list shows nothing.
    QTest::newRow("folder removed") << true;
    // A folder stands where the file should be: it cannot be read either, so
    // the list stays as it was before the change.
    QTest::newRow("folder in place of the file") << false;
}

void TestRecurringEditor::failedSaveShowsWhatTheFileHolds() {
    QFETCH(bool, folderGone);
    Fixture f;
    Editor e(f, EditorKind::Weekly, handedRecord("week", 7));
    // The damage is done only once the editor is open, so that opening succeeds and the save is
    // what fails.
    if (folderGone)
        QVERIFY(QDir(f.path("labs/Lab A")).removeRecursively());
    else
        f.write(kRecordFile + "/x", {"x"});

    e.tick(2);
    e.app.prompter.answerYes(true);
    realClick(e.screen.get(), RecurringEditorNames::kApply);
    QCOMPARE(e.app.prompter.messages.size(), 1);
    // The message has to name the record file, with the separators of the platform.
    QVERIFY(e.app.prompter.messages[0].contains(QDir::toNativeSeparators(f.dir().recurringFile(kLab))));
    QCOMPARE(e.list()->item(1)->text(), line(2, folderGone ? "" : "Math 7"));
    // Row 2 was the ticked one. "Reserved" must not show there, since it never reached the file.
    QCOMPARE(e.list()->item(2)->text(), line(3, ""));
    QCOMPARE(ticks(e.list()), QList<bool>(6, false));
}

void TestRecurringEditor::numberOfDaysSavesAtOnce() {
    Fixture f;
    Editor e(f, EditorKind::Rotating, handedRecord("rotating", 7));
    QCOMPARE(e.dayCount()->text(), QStringLiteral("7"));

    // Down three steps from 7 with the keyboard.
    e.scroll()->setFocus();
    // The cycle shortens by one day for each step down, from 7 to 6, 5 and 4.
    for (int i = 0; i < 3; ++i)
        pressKey(Qt::Key_Down);
    QCOMPARE(e.dayCount()->text(), QStringLiteral("4"));
    for (int k = 0; k < 7; ++k)
        QCOMPARE(e.day(k)->isVisible(), k < 4);
    // No button was pressed in between: moving the scroll bar is enough to write the file, kind
    // and length included.
    QByteArray file = f.readBytes(kRecordFile);
    QCOMPARE(file.left(20), padded("rotating"));
    QCOMPARE(file.mid(20, 2), QByteArray("\x04\x00", 2));

    // The upper arrow raises the number, as 7 is at the top.
    QStyleOptionSlider option;
    // The option is filled by hand because QScrollBar keeps its own initStyleOption protected.
    // Range, value and orientation have to match the real bar, or the style would work out the
    // arrow's place for a different one.
    option.initFrom(e.scroll());
    option.orientation = Qt::Vertical;
    option.minimum = e.scroll()->minimum();
    option.maximum = e.scroll()->maximum();
    option.sliderPosition = option.sliderValue = e.scroll()->value();
    option.singleStep = option.pageStep = 1;
    option.subControls = QStyle::SC_All;
    const QRect up =
        e.scroll()->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, e.scroll());
    // For a vertical bar, SubLine is the arrow at the top. Clicking it takes the length from 4 to
    // 5, so Day 5, at index 4, appears again.
    clickAt(e.scroll(), up.center());
    QCOMPARE(e.dayCount()->text(), QStringLiteral("5"));
    QCOMPARE(f.readBytes(kRecordFile).mid(20, 2), QByteArray("\x05\x00", 2));
    QVERIFY(e.day(4)->isVisible());
    QVERIFY(!e.day(5)->isVisible());
    QCOMPARE(e.app.prompter.messages, QStringList());
}

void TestRecurringEditor::firstDaySavesAtOnce() {
    Fixture f;
    Editor e(f, EditorKind::Rotating, handedRecord("rotating", 6));
    // The month comes first in the picker: Up moves it on by one.
    e.firstDay()->setFocus();
    // Up acts on the current section only, so the section is set here: March turns to April and
    // the day stays 3.
    e.firstDay()->setCurrentSection(QDateTimeEdit::MonthSection);
    pressKey(Qt::Key_Up);
    QCOMPARE(e.firstDay()->date(), QDate(2025, 4, 3));
    RecurringRecord read;
    QCOMPARE(RecurringRecord::load(f.dir(), kLab, read), QString());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 4, 3));
    // The whole record is written, not just the date, so length and kind must come through
    // unchanged.
    QCOMPARE(read.cycleLength(), qint16(6));
    QCOMPARE(read.kindTrimmed(), QStringLiteral("rotating"));

    // Typed digits wait until the date is complete.
    e.firstDay()->setSelectedSection(QDateTimeEdit::DaySection);
    // With the day section selected, the digits replace the 3. The box reads 4/17/2025 at once,
    // yet the file still has 3 April until Tab takes the focus away.
    QTest::keyClicks(e.firstDay(), QStringLiteral("17"));
    QCOMPARE(e.firstDay()->text(), QStringLiteral("4/17/2025"));
    QCOMPARE(RecurringRecord::load(f.dir(), kLab, read), QString());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 4, 3));
    pressKey(Qt::Key_Tab);
    QCOMPARE(RecurringRecord::load(f.dir(), kLab, read), QString());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 4, 17));
    QCOMPARE(e.app.prompter.messages, QStringList());

    // A date still being typed when the screen goes is not saved, and the
    // picker's last report never reaches the editor that has gone.
    e.firstDay()->setFocus();
    e.firstDay()->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(e.firstDay(), QStringLiteral("20"));
    QCOMPARE(e.firstDay()->text(), QStringLiteral("4/20/2025"));
    // Destroys the screen outright, without Close or Esc, which would have saved the typed date.
    // The file must keep 17 April.
    e.screen.reset();
    QCOMPARE(RecurringRecord::load(f.dir(), kLab, read), QString());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 4, 17));
}

void TestRecurringEditor::failedRotationSaveTakesTheControlBack() {
    Fixture f;
    Editor e(f, EditorKind::Rotating, handedRecord("rotating", 7));
    // Removed after opening, so both changes below meet a folder that is no longer there to save
    // into.
    QVERIFY(QDir(f.path("labs/Lab A")).removeRecursively());
    e.scroll()->setFocus();
    pressKey(Qt::Key_Down);
    QCOMPARE(e.app.prompter.messages.size(), 1);
    QVERIFY(e.app.prompter.messages[0].contains(QDir::toNativeSeparators(f.dir().recurringFile(kLab))));
    // The step to 6 could not be saved, so the number goes back to 7 and the seventh day stays
    // visible.
    QCOMPARE(e.dayCount()->text(), QStringLiteral("7"));
    QVERIFY(e.day(6)->isVisible());

    e.firstDay()->setFocus();
    e.firstDay()->setCurrentSection(QDateTimeEdit::DaySection);
    pressKey(Qt::Key_Up);
    // One message for each failed change: putting a control back must not set off another save,
    // which would fail and raise the count.
    QCOMPARE(e.app.prompter.messages.size(), 2);
    // Up had moved the day on to 4 March; the failed save returns it to the 3rd.
    QCOMPARE(e.firstDay()->date(), QDate(2025, 3, 3));
}

void TestRecurringEditor::entryTextBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");  // at the end, after the typing
    QTest::addColumn<QString>("shown");

    QTest::newRow("full stop and comma typed") << "Mr. Smith, 4"
                                               << ""
                                               << "Mr Smith 4";
    QTest::newRow("pasted") << ""
                            << "a.b,c"
                            << "abc";
    // Twenty-one letters are typed and the last, U, is dropped, as an entry holds 20.
    QTest::newRow("21st character typed") << "ABCDEFGHIJKLMNOPQRSTU"
                                          << ""
                                          << "ABCDEFGHIJKLMNOPQRST";
    // Eighteen letters leave room for two. The paste loses its punctuation first, giving "xyz",
    // and is then cut to "xy"; cut first, it would be "x." and leave just "x".
    QTest::newRow("paste into what is left") << "ABCDEFGHIJKLMNOPQR"
                                             << "x.y,z"
                                             << "ABCDEFGHIJKLMNOPQRxy";
}

void TestRecurringEditor::entryTextBox() {
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    Fixture f;
    Editor e(f, EditorKind::Weekly, RecurringRecord());
    clickAt(e.text());
    QTest::keyClick(e.text(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e.text(), Qt::Key_Delete);
    QTest::keyClicks(e.text(), typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(e.text(), Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(e.text()->text(), shown);
    // Taking characters out must not throw the cursor back, or further typing would land in the
    // wrong place.
    QCOMPARE(e.text()->cursorPosition(), shown.size());
}

void TestRecurringEditor::leaving_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("escape");  // Esc, or a click on "Close"
    QTest::addColumn<bool>("leaves");
    QTest::newRow("weekly, Close") << "weekly" << false << true;
    QTest::newRow("rotating, Close") << "rotating" << false << true;
    // The editors differ here: Esc closes the rotating one and leaves the weekly one open.
    QTest::newRow("weekly, Esc") << "weekly" << true << false;
    QTest::newRow("rotating, Esc") << "rotating" << true << true;
}

void TestRecurringEditor::leaving() {
    QFETCH(QString, kind);
    QFETCH(bool, escape);
    QFETCH(bool, leaves);
    Fixture f;
    Editor e(f, kindOf(kind), handedRecord("week", 7));
    QPushButton* close = find<QPushButton>(e.screen.get(), RecurringEditorNames::kClose);
    QCOMPARE(close->text(), QStringLiteral("Close"));
    if (escape) {
        // With the keyboard in the list, as after ticking a line.
        e.tick(0);
        pressKey(Qt::Key_Escape);
    } else {
        clickAt(close);
    }
    QCOMPARE(e.finished->count(), leaves ? 1 : 0);
    QCOMPARE(e.screen->isVisible(), !leaves);
    // A tick alone is not a change, so leaving writes no file.
    QVERIFY(!f.exists(kRecordFile));
}

void TestRecurringEditor::leavingKeepsATypedFirstDay_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Close") << "Close";
    QTest::newRow("Esc") << "Esc";
}

// A complete date typed as the first day is kept however the editor is left.
void TestRecurringEditor::leavingKeepsATypedFirstDay() {
    QFETCH(QString, how);
    Fixture f;
    Editor e(f, EditorKind::Rotating, handedRecord("rotating", 6));
    e.firstDay()->setFocus();
    e.firstDay()->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(e.firstDay(), QStringLiteral("17"));
    QCOMPARE(e.firstDay()->text(), QStringLiteral("3/17/2025"));
    // With no file yet, the date found later can only have been written by leaving.
    QVERIFY(!f.exists(kRecordFile));
    // Saved by the time the screen says it is finished: whoever opened it may
    // then close it for good, and a box that reports only when the window
    // has gone would report to nobody.
    QDate savedWhenFinished;
    // Reads the file at the moment of the signal, as a check made afterwards could not tell a save
    // that came too late. If loading fails the date stays null and the comparison below fails.
    connect(e.screen.get(), &ScreenBase::finished, this, [&] {
        RecurringRecord r;
        if (RecurringRecord::load(f.dir(), kLab, r).isEmpty())
            savedWhenFinished = r.firstRotationDay();
    });

    if (how == u"Esc")
        pressKey(Qt::Key_Escape);
    else
        clickAt(find<QPushButton>(e.screen.get(), RecurringEditorNames::kClose));
    QCOMPARE(e.finished->count(), 1);
    QCOMPARE(savedWhenFinished, QDate(2025, 3, 17));
    RecurringRecord read;
    QCOMPARE(RecurringRecord::load(f.dir(), kLab, read), QString());
    QCOMPARE(read.firstRotationDay(), QDate(2025, 3, 17));
    QCOMPARE(read.cycleLength(), qint16(6));
    QCOMPARE(e.app.prompter.messages, QStringList());
}

// The moc output is included after the class because Q_OBJECT is used in a .cpp file, where the
// generated code needs to see the full declaration.
QTEST_MAIN(TestRecurringEditor)
#include "tst_recurringeditor.moc"
