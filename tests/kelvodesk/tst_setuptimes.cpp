/*
 * Tests the timetable editor in two layers: the rules through TimetableEditor alone, then the same
 * rules through the widgets of TimetableScreen. Each test builds its own Fixture, writes a name
 * list and timetable files where it needs them, acts on the editor or screen, and compares the
 * resulting state, messages, questions or file lines. Target 0 stands for all labs, so the names
 * in the list start at target 1. On the screen, answers for the prompter are queued before the
 * click that raises the question.
 */
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "ScreenDriver.h"
#include "TimetableEditor.h"
#include "TimetableScreen.h"

using namespace kelvo;
using namespace kelvo::test;

using Editor = TimetableEditor;
using Box = TimetableEditor::Box;

namespace {

// The names contain a blank, so the folder paths built from them do too.
const QString kA = QStringLiteral("Lab A");
const QString kB = QStringLiteral("Lab B");
const QString kC = QStringLiteral("Cart C");

// A resource's name is also its folder's name: "Lab A" gives labs/Lab A/labdata.res. A name such
// as ".." would therefore change where the path leads, which unsafeNameTouchesNoFile() relies on.
QString timetablePath(const QString& name) {
    return QStringLiteral("labs/") + name + QStringLiteral("/labdata.res");
}

// Entries go in as raw lines, so a test can add a leading "*", blank lines or names made of blanks
// and see what the editor makes of them.
void writeLabs(const Fixture& f, const QStringList& entries) {
    f.write(QStringLiteral("labs/lab names.res"), entries);
}

void writeTimetable(const Fixture& f, const QString& name, const QStringList& lines) {
    f.write(timetablePath(name), lines);
}

// Reads the lines back from disk, so a comparison covers what was written and not what the editor
// holds in memory.
QStringList timetable(const Fixture& f, const QString& name) {
    return f.read(timetablePath(name));
}

// Fifteen filler lines make up a timetable that has not been set up yet. The editor writes the
// same fifteen lines itself when a file is missing.
QStringList filler(int count) {
    return QStringList(count, QStringLiteral("----------"));
}

// The five lines of a time range file, in file order. The start and end are in the long form, such
// as "8:30:00 AM", while the boxes show "8:30" with an am or pm button.
QStringList times(const QString& scope, const QString& length, const QString& start, const QString& end) {
    return {scope, QStringLiteral("Times"), length, start, end};
}

// Same five-line layout as times(), with period numbers in place of the two times. They are
// strings because the editor keeps them as typed.
QStringList periods(const QString& scope, const QString& length, const QString& first, const QString& last) {
    return {scope, QStringLiteral("Periods"), length, first, last};
}

// The timetable editor on its screen, shown and active so the focus moves as for a user.
struct Screen_ {
    // The form loads its data while it is constructed, so the fixture's files must be written
    // before this object is made. The spy is attached afterwards and sees just the signals sent
    // from then on.
    explicit Screen_(const Fixture& f) : app(f) {
        form = std::make_unique<TimetableScreen>(app.ctx);
        // The unique_ptr owns the form, so closing must not delete it; the tests still ask
        // isVisible() after the screen has closed.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        finished = std::make_unique<QSignalSpy>(form.get(), &TimetableScreen::finished);
    }
    // Tests that depend on focus must call this first, because Qt gives a widget keyboard focus
    // only in the active window.
    void show() {
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Looks the widget up by object name below the form, so the names in the tests must match
    // those the screen sets.
    template <typename T>
    T* get(const char* name) const {
        return find<T>(form.get(), QLatin1String(name));
    }
    QLineEdit* box(const char* name) const { return get<QLineEdit>(name); }
    QComboBox* combo() const { return get<QComboBox>("Combo1"); }
    // Replaces the box's text as a user would, leaving the focus in it.
    void type(const char* name, const QString& text) const {
        QLineEdit* e = box(name);
        e->setFocus();
        // Keys typed over a selection replace it. With an empty text no key is sent and the old
        // value would stay, so this helper cannot empty a box.
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // Moves the focus out of the value boxes. A refusal's message comes once the
    // focus change is over, so the events are let through.
    void leaveBox() const {
        get<QListWidget>("List1")->setFocus();
        QCoreApplication::processEvents();
    }
    // Lets the events through after the click for the same reason as leaveBox(): a refusal's
    // message would otherwise not be there yet when the test looks.
    void click(const char* name) const {
        test::click(form.get(), QLatin1String(name));
        QCoreApplication::processEvents();
    }
    // Changes the combo box from code, without moving the focus or processing events. The target
    // must be in the list, since findText() gives -1 for an unknown text and that would clear the
    // choice.
    void choose(const QString& target) const { combo()->setCurrentIndex(combo()->findText(target)); }
    // Read from the list widget and not from the editor, so it also shows whether the screen
    // refreshed itself.
    QStringList preview() const { return texts(get<QListWidget>("List1")); }
    const QStringList& messages() const { return app.prompter.messages; }
    const QStringList& questions() const { return app.prompter.questions; }

    // Must stay declared before the form, which is built from app.ctx. Members are destroyed in
    // reverse order, so the spy goes first, then the form, and the context it uses last.
    TestApp app;
    std::unique_ptr<TimetableScreen> form;
    std::unique_ptr<QSignalSpy> finished;
};

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, running it once for each row. The tests share no state apart from the constant names, so
// they can be run singly or in another order.
class TestSetupTimes : public QObject {
    Q_OBJECT
private slots:
    // The rules, driven without a window.
    void displayRule_data();
    void displayRule();
    void entryRule_data();
    void entryRule();
    void lengthBox_data();
    void lengthBox();
    void periodNumbersAreKeptAsTyped();
    void newResourceLoadsAsTimeRanges();
    void missingTimetableIsCreatedAndKeepsTheValues();
    void customLoadSkipsFillerPairs();
    void damagedValuesAreShownButNeverSaved();
    void amPmChoiceReReadsTheBox();
    void allLabsCustomThenOneResource();
    void timesAndPeriodsKeepLinesAfterFive_data();
    void timesAndPeriodsKeepLinesAfterFive();
    void unsafeNameTouchesNoFile();
    void saveReadsEveryFileBeforeWriting();
    void previewTimes_data();
    void previewTimes();

    // The screen.
    void openingWithoutResourcesGivesWay();
    void openingFollowsTheFirstScope_data();
    void openingFollowsTheFirstScope();
    void captionsFollowTheType();
    void leavingABox_data();
    void leavingABox();
    void refusalStopsTheClickedAction();
    void startAfterEndRefusedEqualAccepted();
    void periodsSavedUntouchedWriteTheSameBack();
    void switchingResourcesThenSaving();
    void customLabelsIgnoreCaseAndBlanks();
    void customBlockOperations();
    void cancelAsksOnlyWithUnsavedChanges();
    void closeBoxIsRefused();
};

// --- rules ---

using Stretches = QList<std::pair<int, int>>;

// The blocks the preview's bar draws, as minutes: times of day where they are
// known, else end to end from 0.
void TestSetupTimes::previewTimes_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<Stretches>("blocks");
    QTest::addColumn<bool>("clock");
    // 8:00 is minute 480 and 9:30 is 570. Blocks of 40 minutes start at 480, 520 and 560, and the
    // last one stops at 570 after 10 minutes instead of running on to 600.
    QTest::newRow("time ranges, the last block cut short")
        << times("local", "40", "8:00:00 AM", "9:30:00 AM") << Stretches{{480, 520}, {520, 560}, {560, 570}} << true;
    // Periods have no time of day, so three of 45 minutes are laid end to end from 0 and clock is
    // false.
    QTest::newRow("periods") << periods("local", "45", "1", "3") << Stretches{{0, 45}, {45, 90}, {90, 135}} << false;
    // The labels decide the position here, not the lengths. The gap from 8:45 to 9:00 (525 to 540)
    // stays open, and the third block starts at 580 although the second ends at 590.
    QTest::newRow("custom blocks with times, a gap and an overlap")
        << QStringList{"local", "Custom", "8:00 - 8:45", "45", "9:00-9:50", "50", "9:40 - 10:30", "50"}
        << Stretches{{480, 525}, {540, 590}, {580, 630}} << true;
    // Without am or pm, 12:30 is 750, and the 1:15 that follows it has to be 795 and not 75. The
    // second label carries PM and gives 795 to 840.
    QTest::newRow("custom times in the afternoon")
        << QStringList{"local", "Custom", "12:30 - 1:15", "45", "1:15 PM - 2:00 PM", "45"}
        << Stretches{{750, 795}, {795, 840}} << true;
    // One label that is not a time range is enough to lose the clock for the whole list. The
    // second block then runs from 15 to 60 by its length, although its label reads 8:00 - 8:45.
    QTest::newRow("custom blocks with names") << QStringList{"local", "Custom", "Homeroom", "15", "8:00 - 8:45", "45"}
                                              << Stretches{{0, 15}, {15, 60}} << false;
    // A length that is not a number counts as 0, so the block keeps its place in the list with no
    // width and the next one starts at 0 too.
    QTest::newRow("custom, a damaged length")
        << QStringList{"local", "Custom", "Homeroom", "x", "Lunch", "30"} << Stretches{{0, 0}, {0, 30}} << false;
    // A range that runs backwards is not taken as a time of day; the block falls back to its
    // length of 60 minutes from 0.
    QTest::newRow("custom, an end before the start")
        << QStringList{"local", "Custom", "9:00 - 8:00", "60"} << Stretches{{0, 60}} << false;
}

// Goes through a real file, so the loading is tested together with the preview. readResources()
// has to come before open(), which loads the first name on the list.
void TestSetupTimes::previewTimes() {
    QFETCH(QStringList, file);
    QFETCH(Stretches, blocks);
    QFETCH(bool, clock);
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, file);
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    const Editor::PreviewTimes shown = editor.previewTimes();
    QCOMPARE(shown.blocks, blocks);
    QCOMPARE(shown.clock, clock);
}

// The pm flag is set from 13:00 on, and the hour is then shown less 12: minute 925 is 15:25 and
// becomes "3:25" with pm. Text and flag belong together, as "3:25" without pm would be minute 205.
void TestSetupTimes::displayRule_data() {
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pm");
    QTest::newRow("3:25 PM") << 15 * 60 + 25 << "3:25" << true;
    QTest::newRow("8:30 AM") << 8 * 60 + 30 << "8:30" << false;
    // The hour after noon is shown without pm. Nothing is lost, because reading "12:05" gives
    // minute 725 with either choice.
    QTest::newRow("12:05 PM shows as am") << 12 * 60 + 5 << "12:05" << false;
    // Midnight's hour is shown as 0 and not as 12, since 12 already stands for noon.
    QTest::newRow("0:30 AM") << 30 << "0:30" << false;
    QTest::newRow("11:59 PM") << 23 * 60 + 59 << "11:59" << true;
}

void TestSetupTimes::displayRule() {
    QFETCH(int, minutes);
    QFETCH(QString, text);
    QFETCH(bool, pm);
    const Editor::ShownTime shown = Editor::showTime(minutes);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.pm, pm);
    // What is shown reads back as the same time.
    QCOMPARE(Editor::readTime(shown.text, shown.pm), std::optional<int>(minutes));
}

// Choosing pm adds 12 hours to the hours below 12 and leaves 12 alone: "1:25" becomes 805, while
// "12:40" is 760 with am and with pm. With am the hour is taken as typed, so 13:00 is accepted as
// 24-hour time.
void TestSetupTimes::entryRule_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pm");
    QTest::addColumn<int>("minutes");  // -1: refused
    QTest::addColumn<QString>("refusal");
    const QString none;
    QTest::newRow("1:25 pm") << "1:25" << true << 13 * 60 + 25 << none;
    QTest::newRow("12:40 am") << "12:40" << false << 12 * 60 + 40 << none;
    QTest::newRow("12:40 pm") << "12:40" << true << 12 * 60 + 40 << none;
    QTest::newRow("0:30 am") << "0:30" << false << 30 << none;
    QTest::newRow("13:00 am") << "13:00" << false << 13 * 60 << none;
    QTest::newRow("13:00 pm") << "13:00" << true << -1 << Editor::kPmHour;
    // The PM in the text already makes this 13:25, so it is refused for its hour, like 13:00, and
    // not for its format.
    QTest::newRow("1:25 PM typed, pm") << "1:25 PM" << true << -1 << Editor::kPmHour;
    QTest::newRow("not a time") << "abc" << false << -1 << Editor::kTimeFormat;
    // Minutes are required; a bare hour is not completed to 9:00.
    QTest::newRow("hour only") << "9" << false << -1 << Editor::kTimeFormat;
    QTest::newRow("empty") << "" << true << -1 << Editor::kTimeFormat;
}

void TestSetupTimes::entryRule() {
    QFETCH(QString, text);
    QFETCH(bool, pm);
    QFETCH(int, minutes);
    QFETCH(QString, refusal);
    QString why;
    const auto read = Editor::readTime(text, pm, &why);
    // A refused text gives no value, which becomes -1 here. No time of day is negative, so it
    // cannot be mistaken for a real result.
    QCOMPARE(read.value_or(-1), minutes);
    QCOMPARE(why, refusal);
}

void TestSetupTimes::lengthBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("length");  // the block length afterwards; 30 before
    QTest::addColumn<QString>("refusal");
    const QString none;
    // A half goes to the even neighbour: 30.5 becomes 30 and 31.5 becomes 32. The length was 30
    // before, so what shows that this row was accepted is the missing refusal and the unsaved
    // flag.
    QTest::newRow("30.5 rounds to even 30") << "30.5" << 30.0 << none;
    QTest::newRow("31.5 rounds to even 32") << "31.5" << 32.0 << none;
    QTest::newRow("45") << "45" << 45.0 << none;
    // The value would be fine, but the spelling is not: leading zeros, trailing zeros and blanks
    // are refused even where the number itself is valid.
    QTest::newRow("leading zero") << "030" << 30.0 << Editor::kNumbersOnly;
    QTest::newRow("trailing zero") << "30.0" << 30.0 << Editor::kNumbersOnly;
    QTest::newRow("blank before") << " 45" << 30.0 << Editor::kNumbersOnly;
    QTest::newRow("letters") << "abc" << 30.0 << Editor::kNumbersOnly;
    QTest::newRow("empty") << "" << 30.0 << Editor::kNumbersOnly;
    QTest::newRow("zero") << "0" << 30.0 << Editor::kMinimumLength;
    // Rounding comes before the check for the minimum: 0.5 is a valid number, becomes 0 and is
    // then too short.
    QTest::newRow("half rounds to 0") << "0.5" << 30.0 << Editor::kMinimumLength;
    QTest::newRow("negative") << "-5" << 30.0 << Editor::kMinimumLength;
}

// No files are loaded, so the editor starts from its built-in length of 30. That is the value the
// refused rows must leave in place.
void TestSetupTimes::lengthBox() {
    QFETCH(QString, text);
    QFETCH(double, length);
    QFETCH(QString, refusal);
    Fixture f;
    Editor editor(f.dir());
    const Editor::Outcome outcome = editor.accept(Box::Length, text);
    QCOMPARE(outcome.message, refusal);
    // Every refusal of a length asks the screen to hold the focus in the box.
    QCOMPARE(outcome.keepFocus, !refusal.isEmpty());
    QCOMPARE(editor.blockLength(), length);
    QCOMPARE(editor.boxes().length, text);  // the box keeps what was typed
    // A refused text does not count as a change to the timetable, although the box still shows it.
    QCOMPARE(editor.unsaved(), refusal.isEmpty());
}

// Period numbers may be 0 or fractions, unlike the length, which is rounded and has a minimum.
void TestSetupTimes::periodNumbersAreKeptAsTyped() {
    Fixture f;
    Editor editor(f.dir());
    editor.chooseType(TimeType::Periods);
    QCOMPARE(editor.boxes().start, QStringLiteral("1"));
    QCOMPARE(editor.boxes().end, QStringLiteral("6"));
    QVERIFY(editor.accept(Box::Start, QStringLiteral("0")).ok());
    QVERIFY(editor.accept(Box::End, QStringLiteral("2.5")).ok());
    // The periods count up by one from 0 while they do not pass 2.5, so Period 2 is the last.
    QCOMPARE(editor.preview(), (QStringList{"Period 0", "Period 1", "Period 2"}));
    const Editor::Outcome refused = editor.accept(Box::End, QStringLiteral("08"));
    QCOMPARE(refused.message, Editor::kNumbersOnly);
    // The refused "08" does not replace the last accepted number.
    QCOMPARE(editor.lastPeriod(), QStringLiteral("2.5"));
}

// Loads a file that exists but holds filler, after a resource with real times. The type and the
// length are carried over, the start text loses its pm, and the end goes to its default.
void TestSetupTimes::newResourceLoadsAsTimeRanges() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, times("local", "45", "1:00:00 PM", "2:30:00 PM"));
    writeTimetable(f, kB, filler(15));
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.boxes().start, QStringLiteral("1:00"));
    QVERIFY(editor.boxes().startPm);

    QCOMPARE(editor.chooseTarget(2), QString());

    QCOMPARE(editor.type(), TimeType::Times);
    QCOMPARE(editor.loaded(), 2);
    // The start box's text is kept and taken as an am time; the end is 3:25 pm.
    QCOMPARE(editor.boxes().start, QStringLiteral("1:00"));
    QVERIFY(!editor.boxes().startPm);
    QCOMPARE(editor.boxes().end, QStringLiteral("3:25"));
    QVERIFY(editor.boxes().endPm);
    QCOMPARE(editor.boxes().length, QStringLiteral("45"));
    // "1:00" came from 1:00 PM, minute 780, but is now read as am and gives minute 60.
    QCOMPARE(editor.dayStart(), 60);
    QCOMPARE(editor.dayEnd(), 15 * 60 + 25);
    QCOMPARE(editor.blockLength(), 45.0);
    QVERIFY(!editor.unsaved());
    // Loading a filler file does not write to it; the new values reach the disk when the user
    // saves.
    QCOMPARE(timetable(f, kB), filler(15));
}

// A missing file is handled differently from a filler file: it is created at once, and the type
// and values of the resource shown before stay, including an accepted length not yet saved.
void TestSetupTimes::missingTimetableIsCreatedAndKeepsTheValues() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, periods("local", "50", "0", "8"));
    // Only the folder is made, so the file itself is missing when the resource is chosen.
    QDir().mkpath(f.path(QStringLiteral("labs/") + kB));
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    QVERIFY(editor.accept(Box::Length, QStringLiteral("55")).ok());

    QCOMPARE(editor.chooseTarget(2), QString());

    // Choosing the resource wrote this file; save() has not been called.
    QCOMPARE(timetable(f, kB), filler(15));
    QCOMPARE(editor.type(), TimeType::Periods);
    QCOMPARE(editor.boxes().length, QStringLiteral("55"));
    // Periods 0 to 8 came over from the first resource, which makes nine.
    QCOMPARE(editor.preview().size(), 9);
    // The 55 was a change to the first resource. Switching clears the flag, even though the number
    // stays in the box.
    QVERIFY(!editor.unsaved());
}

void TestSetupTimes::customLoadSkipsFillerPairs() {
    Fixture f;
    writeLabs(f, {kA, kB});
    // After the two head lines the file is read in pairs of label and length. The filler pair is
    // skipped, and "Unpaired" is dropped because no length follows it.
    writeTimetable(f, kA, {"local", "Custom", "Homeroom", "15", "----------", "----------", "Lunch", "30", "Unpaired"});
    writeTimetable(f, kB, {"local", "Custom"});
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.type(), TimeType::Custom);
    QCOMPARE(editor.preview(), (QStringList{"Homeroom", "Lunch"}));
    // Loading selects the first block, and the length box shows that block's 15.
    QCOMPARE(editor.selectedBlock(), 0);
    QCOMPARE(editor.boxes().length, QStringLiteral("15"));

    QCOMPARE(editor.chooseTarget(2), QString());
    QVERIFY(editor.customBlocks().isEmpty());
    QCOMPARE(editor.selectedBlock(), -1);
    // With no blocks nothing is selected, and the box shows 30 instead of the 15 left from the
    // resource before.
    QCOMPARE(editor.boxes().length, QStringLiteral("30"));
}

void TestSetupTimes::damagedValuesAreShownButNeverSaved() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, times("local", "ten", "noon", "later"));
    writeTimetable(f, kB, periods("local", "45", "first", "----------"));
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());

    // Times that are not times follow the rules for a time not set; the length
    // is shown as it is, and the value stays what it was.
    QCOMPARE(editor.boxes().start, QStringLiteral("9:10"));
    QCOMPARE(editor.boxes().end, QStringLiteral("3:25"));
    QCOMPARE(editor.boxes().length, QStringLiteral("ten"));
    QCOMPARE(editor.blockLength(), 30.0);
    // 9:10 to 15:25 is 375 minutes. At the kept length of 30 that is twelve full blocks and one of
    // 15 minutes.
    QCOMPARE(editor.preview().size(), 13);
    // Starts out as another box than the expected one, so the comparison below can pass only if
    // uncheckedBox() sets it.
    Box which = Box::Start;
    QCOMPARE(editor.uncheckedBox(&which).message, Editor::kNumbersOnly);
    QCOMPARE(which, Box::Length);

    QCOMPARE(editor.chooseTarget(2), QString());
    QCOMPARE(editor.boxes().start, QStringLiteral("first"));
    QCOMPARE(editor.boxes().end, QStringLiteral("----------"));
    QCOMPARE(editor.firstPeriod(), QStringLiteral("1"));
    QCOMPARE(editor.uncheckedBox(&which).message, Editor::kNumbersOnly);
    // Both numbers of this file are damaged; the start box is reported first.
    QCOMPARE(which, Box::Start);
    QCOMPARE(editor.accept(Box::Start, editor.boxes().start).message, Editor::kNumbersOnly);
}

void TestSetupTimes::amPmChoiceReReadsTheBox() {
    Fixture f;
    Editor editor(f.dir());
    // Start 12:05 with pm and end 1:00 with pm: 12:05 to 13:00.
    QVERIFY(editor.choosePm(Box::Start, true, QStringLiteral("12:05")).ok());
    QVERIFY(editor.accept(Box::End, QStringLiteral("1:00")).ok());
    QCOMPARE(editor.dayStart(), 12 * 60 + 5);
    QCOMPARE(editor.dayEnd(), 13 * 60);
    // The second block is cut at 13:00 after 25 minutes. Labels carry no pm, so the end reads
    // 1:00.
    QCOMPARE(editor.preview(), (QStringList{"12:05 - 12:35", "12:35 - 1:00"}));

    // Start 3:00 am and end 2:00 pm, then am on the end: refused, the choice stays.
    QVERIFY(editor.choosePm(Box::Start, false, QStringLiteral("3:00")).ok());
    // accept() takes no am or pm; it uses the choice the box already has. The end is on pm, so
    // "2:00" becomes minute 840.
    QVERIFY(editor.accept(Box::End, QStringLiteral("2:00")).ok());
    const Editor::Outcome outcome = editor.choosePm(Box::End, false, QStringLiteral("2:00"));
    QCOMPARE(outcome.message, Editor::kStartBeforeEnd);
    QVERIFY(!outcome.keepFocus);
    QVERIFY(!editor.boxes().endPm);
    // Unlike a refused length, this refusal keeps the new value: the end is now minute 120, before
    // the start at 180, so the preview is empty. The focus is not held, so the user can put either
    // box right.
    QCOMPARE(editor.dayEnd(), 2 * 60);
    QCOMPARE(editor.preview(), QStringList());

    // A typed hour of 13 or more cannot take pm.
    QVERIFY(editor.accept(Box::End, QStringLiteral("14:00")).ok());
    QCOMPARE(editor.choosePm(Box::End, true, QStringLiteral("14:00")).message, Editor::kPmHour);
    // The pm choice cannot be applied to 14:00, so the end stays at the 840 accepted just before.
    QCOMPARE(editor.dayEnd(), 14 * 60);
}

// Saves custom blocks to all labs, then opens the files again with a second editor and saves one
// resource, to follow the scope line through both steps.
void TestSetupTimes::allLabsCustomThenOneResource() {
    Fixture f;
    // The "*" in front of a name is a mark and not part of it; the file is still found under
    // labs/Lab B.
    writeLabs(f, {kA, QStringLiteral("*") + kB, kC});
    writeTimetable(f, kA, times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    writeTimetable(f, kB, filler(15));
    writeTimetable(f, kC, periods("local", "45", "1", "6") + QStringList{"kept"});
    {
        Editor editor(f.dir());
        QCOMPARE(editor.readResources(), QString());
        QCOMPARE(editor.open(), QString());
        QCOMPARE(editor.chooseTarget(0), QString());
        editor.chooseType(TimeType::Custom);
        QVERIFY(editor.accept(Box::Length, QStringLiteral("20")).ok());
        // A new block takes the length accepted last, so each length has to be accepted before its
        // block is added.
        QVERIFY(editor.addBlock(QStringLiteral("Homeroom")).ok());
        QVERIFY(editor.accept(Box::Length, QStringLiteral("40")).ok());
        QVERIFY(editor.addBlock(QStringLiteral("Lunch")).ok());
        QCOMPARE(editor.save(), QString());
        QVERIFY(!editor.unsaved());
    }
    const QStringList blocks{"Homeroom", "20", "Lunch", "40"};
    // A custom save replaces the whole file: the filler of the second resource and the "kept" line
    // of the third are gone.
    for (const QString& name : {kA, kB, kC})
        QCOMPARE(timetable(f, name), QStringList({"global", "Custom"}) + blocks);

    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    // The first resource's file now says "global", and that makes the editor open on all labs.
    QCOMPARE(editor.targetText(), Editor::kAllLabs);
    QCOMPARE(editor.chooseTarget(2), QString());
    QCOMPARE(editor.targetText(), kB);
    QCOMPARE(editor.save(), QString());
    // Saving one resource also turns "global" into "local" in the other files. Otherwise the first
    // file would still open the editor on all labs.
    for (const QString& name : {kA, kB, kC})
        QCOMPARE(timetable(f, name), QStringList({"local", "Custom"}) + blocks);
}

// Both types fill exactly the first five lines, so these rows differ in the type and the two
// limits. For Periods the limits are the defaults 1 and 6.
void TestSetupTimes::timesAndPeriodsKeepLinesAfterFive_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("head");
    QTest::newRow("Times") << int(TimeType::Times) << QStringList{"global", "Times", "45", "10:00:00 AM", "3:00:00 PM"};
    QTest::newRow("Periods") << int(TimeType::Periods) << QStringList{"global", "Periods", "45", "1", "6"};
}

void TestSetupTimes::timesAndPeriodsKeepLinesAfterFive() {
    QFETCH(int, type);
    QFETCH(QStringList, head);
    Fixture f;
    writeLabs(f, {kA, kB});
    const QStringList tail{"line six", "----------", "line eight"};
    writeTimetable(f, kA, times("local", "45", "10:00:00 AM", "3:00:00 PM") + tail);
    // Shorter than the five-line head, to see that the save extends it without adding lines after
    // the fifth.
    writeTimetable(f, kB, {"local", "Times"});
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.chooseTarget(0), QString());
    // Going through Periods first makes the Times row show that 10:00 and 3:00 survive a change of
    // type and back.
    editor.chooseType(TimeType::Periods);
    editor.chooseType(static_cast<TimeType>(type));
    QCOMPARE(editor.save(), QString());
    QCOMPARE(timetable(f, kA), head + tail);
    QCOMPARE(timetable(f, kB), head);
}

void TestSetupTimes::unsafeNameTouchesNoFile() {
    Fixture f;
    // As a folder name ".." leads from labs/../labdata.res to labdata.res in the data folder
    // itself.
    writeLabs(f, {kA, QStringLiteral("..")});
    writeTimetable(f, kA, times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());

    const QString message = editor.chooseTarget(2);
    QVERIFY2(message.contains(QStringLiteral("\"..\"")), qPrintable(message));
    QVERIFY(!f.exists(QStringLiteral("labdata.res")));
    // The name stays chosen after the error, so saving is refused with the same message.
    QCOMPARE(editor.save(), message);

    QCOMPARE(editor.chooseTarget(0), QString());
    // One such name stops the save for all labs as a whole. The first resource comes earlier in
    // the list, yet its file must still say "local".
    QCOMPARE(editor.save(), message);
    QCOMPARE(timetable(f, kA), times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    QCOMPARE(QDir(f.path(QStringLiteral("labs"))).entryList(QDir::Files), QStringList{"lab names.res"});

    // Saving another resource leaves the name alone.
    QCOMPARE(editor.chooseTarget(1), QString());
    QCOMPARE(editor.save(), QString());
}

// A save to several files must not stop halfway. The unreadable file belongs to the second
// resource, so an editor that wrote as it went would already have changed the first.
void TestSetupTimes::saveReadsEveryFileBeforeWriting() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    QDir().mkpath(f.path(timetablePath(kB)));  // a folder where the file should be
    Editor editor(f.dir());
    QCOMPARE(editor.readResources(), QString());
    QCOMPARE(editor.open(), QString());
    QCOMPARE(editor.chooseTarget(0), QString());
    QVERIFY(editor.accept(Box::Length, QStringLiteral("20")).ok());

    const QString error = editor.save();
    QVERIFY2(error.contains(QStringLiteral("labdata.res")), qPrintable(error));
    QCOMPARE(timetable(f, kA), times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    // After a failed save the changes still count as unsaved, so the user can try again or be
    // asked before leaving.
    QVERIFY(editor.unsaved());
}

// --- the screen ---

void TestSetupTimes::openingWithoutResourcesGivesWay() {
    Fixture f;
    // A name made of blanks counts as no name, so the list is empty.
    writeLabs(f, {QStringLiteral("  ")});
    Screen_ s(f);
    QVERIFY(!s.form->opened());
    // The message is there without show(), because the screen loads while it is constructed.
    QCOMPARE(s.messages(), QStringList{Editor::kNoResources});
    // The signal is waited for, as it comes after the constructor has returned; a caller can
    // connect to it in between.
    QTRY_COMPARE(s.finished->count(), 1);
}

// The scope of the first resource decides whether the screen opens on all labs or on that
// resource. Upper and lower case make no difference.
void TestSetupTimes::openingFollowsTheFirstScope_data() {
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("shown");
    QTest::newRow("GLOBAL") << "GLOBAL" << Editor::kAllLabs;
    QTest::newRow("global") << "global" << Editor::kAllLabs;
    QTest::newRow("local") << "local" << kA;
}

void TestSetupTimes::openingFollowsTheFirstScope() {
    QFETCH(QString, scope);
    QFETCH(QString, shown);
    Fixture f;
    // The mark may be followed by a blank, and the empty entry is skipped. Two names and the entry
    // for all labs make the three items checked below.
    writeLabs(f, {QStringLiteral("* ") + kA, QString(), kB});
    writeTimetable(f, kA, times(scope, "30", "8:30:00 AM", "3:25:00 PM"));
    writeTimetable(f, kB, filler(15));
    Screen_ s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("Setup Times"));
    QCOMPARE(s.combo()->count(), 3);
    QCOMPARE(s.combo()->itemText(0), Editor::kAllLabs);
    QCOMPARE(s.combo()->itemText(1), kA);
    QCOMPARE(s.combo()->itemText(2), kB);
    QCOMPARE(s.combo()->currentText(), shown);
    QCOMPARE(s.box("txtStart")->text(), QStringLiteral("8:30"));
    QVERIFY(s.get<QRadioButton>("optStartAm")->isChecked());
    QCOMPARE(s.box("txtEnd")->text(), QStringLiteral("3:25"));
    QVERIFY(s.get<QRadioButton>("optEndPm")->isChecked());
    // 8:30 to 15:25 is 415 minutes: thirteen blocks of 30 reach 15:00, and a fourteenth of 25
    // minutes fills the rest.
    QCOMPARE(s.preview().size(), 14);
    QCOMPARE(s.preview().last(), QStringLiteral("3:00 - 3:25"));
    QVERIFY(s.messages().isEmpty());
}

void TestSetupTimes::captionsFollowTheType() {
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, filler(15));
    Screen_ s(f);
    s.show();
    auto caption = [&](const char* name) { return s.get<QLabel>(name)->text(); };
    // isHidden() tells whether the widget itself was hidden, whatever its parents do; isVisible()
    // would depend on them too.
    auto shown = [&](const char* name) { return !s.get<QWidget>(name)->isHidden(); };

    QVERIFY(s.get<QRadioButton>("TimeOp1")->isChecked());
    QCOMPARE(caption("lblLength"), QStringLiteral("Time Block Length:"));
    QCOMPARE(caption("lblStart"), QStringLiteral("Day Start Time:"));
    QCOMPARE(caption("lblEnd"), QStringLiteral("Day End Time:"));
    QCOMPARE(caption("lblUnits"), QStringLiteral("minutes each."));
    QCOMPARE(s.box("txtStart")->text(), QStringLiteral("9:10"));
    QCOMPARE(s.box("txtLength")->text(), QStringLiteral("30"));
    QVERIFY(shown("optStartPm") && shown("txtEnd"));
    QVERIFY(!shown("fraCustom") && !shown("cmdSet"));

    s.click("TimeOp2");
    QCOMPARE(caption("lblLength"), QStringLiteral("Period Length:"));
    QCOMPARE(caption("lblStart"), QStringLiteral("First Period Number:"));
    QCOMPARE(caption("lblEnd"), QStringLiteral("Last Period Number:"));
    QCOMPARE(caption("lblUnits"), QStringLiteral("minutes each."));
    QCOMPARE(s.box("txtStart")->text(), QStringLiteral("1"));
    QCOMPARE(s.box("txtEnd")->text(), QStringLiteral("6"));
    QVERIFY(!shown("optStartAm") && !shown("optEndPm") && shown("txtStart"));
    QCOMPARE(s.preview().first(), QStringLiteral("Period 1"));
    // Choosing another type is a change in itself, before any value is typed.
    QVERIFY(s.form->editor().unsaved());

    s.click("TimeOp3");
    QCOMPARE(caption("lblLength"), QStringLiteral("This block is "));
    QCOMPARE(caption("lblUnits"), QStringLiteral("minutes long."));
    QVERIFY(shown("fraCustom") && shown("cmdSet"));
    QCOMPARE(s.get<QGroupBox>("fraCustom")->title(), QStringLiteral("Custom Time Block"));
    QVERIFY(!shown("txtStart") && !shown("txtEnd") && !shown("lblStart"));
    // The filler file held no custom blocks, and the periods shown before are not turned into any.
    QCOMPARE(s.preview(), QStringList());

    // The values of a type outlast a visit to the others: the period numbers shown in the same
    // boxes have not replaced 9:10 and 3:25.
    s.click("TimeOp1");
    QCOMPARE(s.box("txtStart")->text(), QStringLiteral("9:10"));
    QVERIFY(s.get<QRadioButton>("optStartAm")->isChecked());
    QCOMPARE(s.box("txtEnd")->text(), QStringLiteral("3:25"));
    QVERIFY(s.get<QRadioButton>("optEndPm")->isChecked());
    QCOMPARE(s.preview().size(), 13);
    QVERIFY(s.messages().isEmpty());
}

// All rows start from the defaults, 9:10 to 15:25 in blocks of 30, which gives 13 lines for 375
// minutes. An accepted value changes that number; a refused one leaves it.
void TestSetupTimes::leavingABox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("blocks");  // preview lines afterwards; 13 before
    const QString none;
    QTest::newRow("length not a number") << "txtLength"
                                         << "abc" << Editor::kNumbersOnly << 13;
    QTest::newRow("length 0") << "txtLength"
                              << "0" << Editor::kMinimumLength << 13;
    // 31.5 is rounded to 32, and 375 minutes hold eleven such blocks and a rest of 23 minutes.
    QTest::newRow("length 31.5") << "txtLength"
                                 << "31.5" << none << 12;
    QTest::newRow("length 60") << "txtLength"
                               << "60" << none << 7;
    QTest::newRow("start not a time") << "txtStart"
                                      << "9.10" << Editor::kTimeFormat << 13;
    // 2:25 is minute 145, and the 780 minutes up to 15:25 make exactly 26 blocks.
    QTest::newRow("start 2:25 am") << "txtStart"
                                   << "2:25" << none << 26;
    QTest::newRow("end 13:00 with pm") << "txtEnd"
                                       << "13:00" << Editor::kPmHour << 13;
    // 12:10 stays in the hour after noon with pm chosen. From 9:10 that is 180 minutes, or six
    // blocks.
    QTest::newRow("end 12:10 with pm") << "txtEnd"
                                       << "12:10" << none << 6;
}

void TestSetupTimes::leavingABox() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(int, blocks);
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, filler(15));
    Screen_ s(f);
    s.show();
    QLineEdit* edit = s.box(qPrintable(box));

    s.type(qPrintable(box), text);
    s.leaveBox();

    QCOMPARE(s.messages(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    QCOMPARE(s.preview().size(), blocks);
    // The box keeps the typed text in both cases; "31.5" is not rewritten as 32.
    QCOMPARE(edit->text(), text);
    if (refusal.isEmpty()) {
        QVERIFY(!edit->hasFocus());
        QVERIFY(s.form->editor().unsaved());
    } else {
        // The focus stays in the box with its text selected, and stays there on the next try.
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), text);
        QVERIFY(!s.form->editor().unsaved());
        s.leaveBox();
        QCOMPARE(s.messages(), (QStringList{refusal, refusal}));
        QVERIFY(edit->hasFocus());
    }
}

void TestSetupTimes::refusalStopsTheClickedAction() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, filler(15));
    writeTimetable(f, kB, periods("local", "45", "1", "6"));
    Screen_ s(f);
    s.show();

    s.type("txtLength", QStringLiteral("abc"));
    // The click takes the focus out of the box, and the refusal has to stop the save before its
    // question is asked.
    s.click("cmdSave");
    QCOMPARE(s.messages(), QStringList{Editor::kNumbersOnly});
    QVERIFY(s.questions().isEmpty());
    QVERIFY(s.box("txtLength")->hasFocus());

    // A button pressed without taking the focus checks the box as well.
    s.get<QPushButton>("cmdSave")->click();
    QCOMPARE(s.messages(), QStringList{Editor::kNumbersOnly});
    s.click("TimeOp2");
    // The refused choice is undone on the radio buttons, so they keep showing the type the editor
    // has.
    QVERIFY(s.get<QRadioButton>("TimeOp1")->isChecked());
    s.choose(kB);
    // The combo box goes back too; otherwise it would name a resource whose values are not on the
    // screen.
    QCOMPARE(s.combo()->currentText(), kA);
    QCOMPARE(s.messages(), (QStringList{Editor::kNumbersOnly, Editor::kNumbersOnly}));
    QVERIFY(s.questions().isEmpty());
    QCOMPARE(timetable(f, kA), filler(15));
}

void TestSetupTimes::startAfterEndRefusedEqualAccepted() {
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    Screen_ s(f);
    s.show();

    // The start box's own pm button reads the typed text with pm: equal to the end.
    s.type("txtStart", QStringLiteral("3:25"));
    s.click("optStartPm");
    QVERIFY(s.messages().isEmpty());
    // Going from the box to its own pm button must not judge the text as am first. "3:25" with pm
    // is 925, the same as the end; that is allowed and leaves no room for a block.
    QCOMPARE(s.form->editor().dayStart(), 15 * 60 + 25);
    QCOMPARE(s.preview(), QStringList());

    // pm is still chosen, so this is minute 960, after the end at 925.
    s.type("txtStart", QStringLiteral("4:00"));
    s.leaveBox();
    QCOMPARE(s.messages(), QStringList{Editor::kStartBeforeEnd});
    QVERIFY(s.box("txtStart")->hasFocus());
    QCOMPARE(s.preview(), QStringList());

    s.type("txtStart", QStringLiteral("2:00"));
    s.leaveBox();
    QCOMPARE(s.messages().size(), 1);
    // From 840 to 925 there are two blocks of 30 and one of 25 minutes.
    QCOMPARE(s.preview(), (QStringList{"2:00 - 2:30", "2:30 - 3:00", "3:00 - 3:25"}));
}

void TestSetupTimes::periodsSavedUntouchedWriteTheSameBack() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, periods("local", "50", "0", "8"));
    writeTimetable(f, kB, times("global", "30", "8:30:00 AM", "3:25:00 PM") + QStringList{"six"});
    Screen_ s(f);
    s.show();
    QVERIFY(s.get<QRadioButton>("TimeOp2")->isChecked());
    QCOMPARE(s.box("txtStart")->text(), QStringLiteral("0"));
    QCOMPARE(s.box("txtEnd")->text(), QStringLiteral("8"));

    // Answers are used in the order of the questions: yes to saving, then no to the question after
    // it, which keeps the screen open.
    s.app.prompter.answerYes(true);
    s.app.prompter.answerYes(false);
    s.click("cmdSave");

    QCOMPARE(s.questions(), (QStringList{Editor::saveQuestion(kA), Editor::kSavedQuestion}));
    QCOMPARE(timetable(f, kA), periods("local", "50", "0", "8"));
    // The second file is touched although the first resource was saved: its scope goes from
    // "global" to "local", and the other lines stay, "six" included.
    QCOMPARE(timetable(f, kB), times("local", "30", "8:30:00 AM", "3:25:00 PM") + QStringList{"six"});
    QCOMPARE(s.finished->count(), 0);
    QVERIFY(s.form->isVisible());
}

void TestSetupTimes::switchingResourcesThenSaving() {
    Fixture f;
    writeLabs(f, {kA, kB});
    writeTimetable(f, kA, times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    writeTimetable(f, kB, times("local", "45", "9:00:00 AM", "2:00:00 PM"));
    Screen_ s(f);
    s.show();
    s.type("txtLength", QStringLiteral("50"));
    s.leaveBox();

    // No to the question about unsaved changes keeps the resource, the combo box text and the
    // typed length.
    s.app.prompter.answerYes(false);
    s.choose(kB);
    QCOMPARE(s.questions(), QStringList{Editor::kUnsavedQuestion});
    QCOMPARE(s.combo()->currentText(), kA);
    QCOMPARE(s.box("txtLength")->text(), QStringLiteral("50"));

    // Yes drops the changes without saving them; the first file still has its 30 at the end of the
    // test.
    s.app.prompter.answerYes(true);
    s.choose(kB);
    QCOMPARE(s.combo()->currentText(), kB);
    QCOMPARE(s.box("txtLength")->text(), QStringLiteral("45"));
    QCOMPARE(s.box("txtStart")->text(), QStringLiteral("9:00"));
    QCOMPARE(s.box("txtEnd")->text(), QStringLiteral("2:00"));
    QVERIFY(s.get<QRadioButton>("optEndPm")->isChecked());

    s.app.prompter.answerYes(true);
    s.app.prompter.answerYes(true);
    s.click("cmdSave");
    // Skips the two questions asked while switching.
    QCOMPARE(s.questions().mid(2), (QStringList{Editor::saveQuestion(kB), Editor::kSavedQuestion}));
    QCOMPARE(timetable(f, kB), times("local", "45", "9:00:00 AM", "2:00:00 PM"));
    QCOMPARE(timetable(f, kA), times("local", "30", "8:30:00 AM", "3:25:00 PM"));
    // Yes to the second question ends the screen, unlike in
    // periodsSavedUntouchedWriteTheSameBack().
    QCOMPARE(s.finished->count(), 1);
    QVERIFY(!s.form->isVisible());
    QVERIFY(s.app.prompter.unexpected.isEmpty());
}

void TestSetupTimes::customLabelsIgnoreCaseAndBlanks() {
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, filler(15));
    Screen_ s(f);
    s.show();
    s.click("TimeOp3");

    s.app.prompter.answerInput(QStringLiteral("Lunch"));
    s.click("cmdAdd");
    // Blanks around the label and its case are ignored, so this is the same label as "Lunch" and
    // is refused.
    s.app.prompter.answerInput(QStringLiteral(" lunch "));
    s.click("cmdAdd");
    // A label of blanks adds no block and gives no message. Three prompts therefore lead to one
    // message and one block.
    s.app.prompter.answerInput(QStringLiteral("   "));
    s.click("cmdAdd");

    QCOMPARE(s.questions(), QStringList(3, Editor::kLabelPrompt));
    QCOMPARE(s.messages(), QStringList{Editor::kDuplicateLabel});
    QCOMPARE(s.preview(), QStringList{"Lunch"});
    // No length was typed, so the block took the default of 30.
    QCOMPARE(s.form->editor().customBlocks().first().length, QStringLiteral("30"));
}

void TestSetupTimes::customBlockOperations() {
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, {"local", "Custom", "Homeroom", "15", "Lunch", "30"});
    Screen_ s(f);
    s.show();
    auto* list = s.get<QListWidget>("List1");
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(s.box("txtLength")->text(), QStringLiteral("15"));

    // An item view receives its mouse events on the viewport, and its items are not widgets, so
    // the click goes to the middle of the second row's rectangle.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(s.box("txtLength")->text(), QStringLiteral("30"));
    s.type("txtLength", QStringLiteral("35"));
    // Typing changes the box alone; this button gives the length to the selected block.
    s.click("cmdSet");
    QCOMPARE(s.messages(), QStringList{Editor::kLengthSet});
    QCOMPARE(s.form->editor().customBlocks()[1].length, QStringLiteral("35"));

    s.app.prompter.answerYes(false);
    s.click("cmdRemove");
    QCOMPARE(s.preview().size(), 2);
    s.app.prompter.answerYes(true);
    s.click("cmdRemove");
    QCOMPARE(s.questions(), QStringList(2, Editor::removeQuestion(QStringLiteral("Lunch"))));
    QCOMPARE(s.preview(), QStringList{"Homeroom"});

    // Removing the block left nothing selected, although "Homeroom" is still in the list. Both
    // buttons then give their own message and ask nothing.
    s.click("cmdRemove");
    s.click("cmdSet");
    QCOMPARE(s.messages().mid(1), (QStringList{Editor::kRemoveWithoutSelection, Editor::kSetWithoutSelection}));

    s.app.prompter.answerYes(true);
    s.app.prompter.answerYes(false);
    s.click("cmdSave");
    // The file ends after the remaining pair; the lines of the removed block are gone.
    QCOMPARE(timetable(f, kA), (QStringList{"local", "Custom", "Homeroom", "15"}));
}

void TestSetupTimes::cancelAsksOnlyWithUnsavedChanges() {
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, filler(15));
    {
        // Each case gets its own screen, so the questions and signals are counted from zero.
        Screen_ s(f);
        s.show();
        s.click("cmdCancel");
        QVERIFY(s.questions().isEmpty());
        QCOMPARE(s.finished->count(), 1);
    }
    {
        Screen_ s(f);
        s.show();
        s.click("TimeOp2");
        // No keeps the screen open with its changes, so the second Cancel has to ask again and
        // needs its own answer.
        s.app.prompter.answerYes(false);
        s.click("cmdCancel");
        QCOMPARE(s.questions(), QStringList{Editor::kUnsavedQuestion});
        QCOMPARE(s.finished->count(), 0);
        QVERIFY(s.form->isVisible());

        s.app.prompter.answerYes(true);
        s.click("cmdCancel");
        QCOMPARE(s.finished->count(), 1);
    }
    {
        // A typed value not yet accepted counts as a change; Cancel does not check it.
        Screen_ s(f);
        s.show();
        s.type("txtLength", QStringLiteral("abc"));
        s.app.prompter.answerYes(true);
        s.click("cmdCancel");
        QCOMPARE(s.questions(), QStringList{Editor::kUnsavedQuestion});
        QVERIFY(s.messages().isEmpty());
        QCOMPARE(s.finished->count(), 1);
    }
    // None of the three ways out wrote to the file.
    QCOMPARE(timetable(f, kA), filler(15));
}

void TestSetupTimes::closeBoxIsRefused() {
    Fixture f;
    writeLabs(f, {kA});
    writeTimetable(f, kA, filler(15));
    Screen_ s(f);
    s.show();
    // Makes an unsaved change, so a screen that treated the close box like Cancel would show its
    // question here.
    s.click("TimeOp2");

    QCloseEvent closeBox;  // as the window system sends it
    QSpontaneKeyEvent::setSpontaneous(&closeBox);
    // notify() keeps the event spontaneous, where sendEvent() would clear the flag.
    qApp->notify(s.form.get(), &closeBox);

    // A close event starts out accepted, so this shows that the form turned it down.
    QVERIFY(!closeBox.isAccepted());

    QVERIFY(s.form->isVisible());
    QCOMPARE(s.finished->count(), 0);
    QVERIFY(s.questions().isEmpty());
}

// QTEST_MAIN creates the QApplication that the widgets need before the tests run. The class with
// Q_OBJECT is declared in a source file, so its moc file has to be included after it.
QTEST_MAIN(TestSetupTimes)
#include "tst_setuptimes.moc"
