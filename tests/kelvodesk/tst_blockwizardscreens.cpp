/*
 * Checks the wizard's four steps, its hand-over to an editor and each way out of it. A run is
 * judged by its traces: the name of the screen on show, the questions and messages, the request
 * made to the editor factory, and the data directory before and after. Tests fill a Fixture, start
 * a RecurringFlow over it and send input to whatever screen the flow holds as current, asking
 * again after each click because the screen may have changed. Keystrokes go to the focused
 * control, so a screen is made active before it is used. Two tests do without the Wizard helper:
 * one enters from the management screen, the other ends in the application's own editors.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QTest>

#include <memory>

#include "BlockWizardNames.h"
#include "Fixture.h"
#include "ManagementScreen.h"
#include "Navigator.h"
#include "RealInput.h"
#include "RecurringEditorNames.h"
#include "RecurringEditors.h"
#include "RecurringFlow.h"
#include "ScreenBase.h"
#include "ScreenDriver.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;
using namespace kelvo::test;

// The recurring-schedule wizard driven as a person drives it: each step's
// controls clicked and typed into where they are, the flow moving from screen
// to screen, and the editor it ends in built by a stand-in factory.

namespace {

// Lies inside the school year of kCalendar and is an active date, so step 4 can be passed with the
// date it offers.
const QDate kToday(2025, 3, 3);
const QString kNone = QStringLiteral("This resource does not have any recurring schedule information.");
const QString kWeekly = QStringLiteral("This resource is setup with a weekly schedule.");
const QString kRotating = QStringLiteral("This resource is setup with a custom rotating schedule.");
// Shown when step 3 refuses a number; the person stays on that step and can type again.
const QString kRange = QStringLiteral("Please enter a value between 2 and 7");
const QString kInactive =
    QStringLiteral("You have chosen a date that is inactive in the resource sheduler. Please choose an active date.");
const QString kDone = QStringLiteral("Action completed successfully.");
const QString kNoCalendar =
    QStringLiteral("Error: Calendar for scheduler must be setup before recurring schedules can be set.");

// The first two entries are the first and last day of the school year, month before day, and
// become the limits of step 4's picker. 3/5/2025 is an inactive day, which the refusal row in
// paths_data picks on purpose.
const QStringList kCalendar{"9/2/2024",   "6/13/2025",  "----------", "----------", "----------",
                            "----------", "----------", "3/5/2025",   "12/25/2024"};

// Gives a resource its settings and a saved recurring record with "Math" as entry (1, 2), the one
// entry describe reads back. An empty string from save means success.
void writeRecord(const Fixture& f, const QString& name, const QString& kind, qint16 length) {
    RecurringRecord r;
    r.setKind(kind);
    r.setCycleLength(length);
    r.setFirstRotationDay(QDate(2024, 9, 2));
    r.setEntry(1, 2, QStringLiteral("Math"));
    f.write(QStringLiteral("labs/%1/labdata.res").arg(name), {"local", "Periods", "45", "1", "6"});
    QCOMPARE(RecurringRecord::save(f.dir(), name, r), QString());
}

// Lab A has no recurring schedule, Lab B (locked) a weekly one, Lab C a rotating one of 5 days.
void writeSchool(const Fixture& f) {
    // The chooser must show these as "Lab A", "Lab B" and "Lab C": the blank line is skipped, and
    // the leading marks and the trailing space are not part of the names.
    f.write(QStringLiteral("labs/lab names.res"), {"Lab A", "", "*Lab B", "+Lab C "});
    f.write(QStringLiteral("resource/cal.res"), kCalendar);
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local", "Periods", "45", "1", "6"});
    writeRecord(f, QStringLiteral("Lab B"), QStringLiteral("week"), 7);
    writeRecord(f, QStringLiteral("Lab C"), QStringLiteral("rotating"), 5);
}

// What the editor factory was asked for: "<kind> <name> <cycle kind> <length> <first day> <entries>",
// entries being "clear" when every day table is empty as never assigned.
QString describe(EditorKind kind, const QString& name, const RecurringRecord& r) {
    // Takes everything from the first table to the end of the record and compares it with as many
    // zero bytes as the tables occupy. One byte set anywhere, or another length, makes the record
    // not clear.
    const bool clear = r.toBytes().mid(RecurringRecord::kTablesOffset) ==
                       QByteArray(RecurringRecord::kDayTables * RecurringRecord::kTableSize, '\0');
    // The first call fills %1 to %3, the number %4 and the last call %5 and %6. For Lab B this
    // gives "weekly Lab B week 7 2024-09-02 Math".
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(kind == EditorKind::Weekly ? "weekly" : "rotating", name, r.kindTrimmed())
        .arg(r.cycleLength())
        .arg(r.firstRotationDay().toString(Qt::ISODate), clear ? "clear" : r.recurringEntry(1, 2));
}

// Where every screen keeps its buttons: the right half of its bottom band.
bool atBottomRight(const QWidget* button, const QWidget* screen) {
    // The button's centre is measured in the screen's coordinates, so the button may sit inside
    // nested containers but must be a descendant of the screen. On a screen of 1000 by 800 the
    // centre has to lie beyond x 500 and y 640.
    const QPoint centre = button->mapTo(screen, button->rect().center());
    return centre.x() > screen->width() / 2 && centre.y() > screen->height() * 4 / 5;
}

// The management screen the wizard replaces, and the wizard over a fixture.
struct Wizard {
    // The lambdas keep a pointer to this object, so it has to stay where it was built. Without
    // editors the factory is left empty, which is the case withoutEditorsBackToTheMenu tests.
    explicit Wizard(const Fixture& f, const QDate& today = kToday, bool withEditors = true) : app(f, today) {
        EditorFactory factory;
        if (withEditors)
            factory = [this](EditorKind kind, const QString& name, const RecurringRecord& record) -> ScreenBase* {
                // The request is noted before the editor exists, so the list shows how often the
                // factory was called as well as with what.
                editors << describe(kind, name, record);
                auto* editor = new ScreenBase;
                // This name is what shown() returns once the editor is up, and what the rows of
                // paths_data expect.
                editor->setObjectName(kind == EditorKind::Weekly ? "weekly editor" : "rotating editor");
                return editor;
            };
        flow = std::make_unique<RecurringFlow>(app.ctx, factory);
        QObject::connect(flow.get(), &RecurringFlow::finished, flow.get(), [this] { ++ended; });
        menu.setObjectName(QStringLiteral("Manage"));
        menu.show();
    }
    ~Wizard() {
        // The flow goes first, while the menu and the application it works with still exist. Any
        // modal window still open after a failed check is then closed, so it cannot block the next
        // test.
        flow.reset();
        while (QWidget* w = QApplication::activeModalWidget())
            w->close();
    }

    bool start() { return flow->start(&menu); }
    // The screen on show: a step's form name, an editor, or "Menu" once the wizard has ended.
    QString shown() const {
        // A current screen that is not visible gets a prefix, so it cannot match an expected step
        // name.
        if (QWidget* w = flow->current())
            return w->isVisible() ? w->objectName() : QStringLiteral("hidden ") + w->objectName();
        // Exactly one finished signal counts as being back at the menu. With none, or with two,
        // the answer is "nothing" and the comparison fails.
        return ended == 1 ? QStringLiteral("Menu") : QStringLiteral("nothing");
    }
    QWidget* screen() const { return flow->current(); }
    template <typename T>
    T* control(const char* name) const {
        return find<T>(screen(), QLatin1String(name));
    }

    // Declared first and so destroyed last: the flow is built on its context.
    TestApp app;
    QWidget menu;
    std::unique_ptr<RecurringFlow> flow;
    QStringList editors;
    int ended = 0;
};

// QApplication::focusWidget() is null while no window of the application is active, so typing into
// the focused control needs this wait first.
bool waitActive(QWidget* screen) {
    screen->activateWindow();
    return QTest::qWaitForWindowActive(screen);
}

// Opens the picker's calendar with a click on its arrow and clicks the day in
// the month on show.
bool pickDate(QDateEdit* picker, const QDate& date) {
    // Six pixels in from the right edge, at half height, is inside the arrow; a click further left
    // would land in the date text.
    clickAt(picker, QPoint(picker->width() - 6, picker->height() / 2));
    QCalendarWidget* calendar = picker->calendarWidget();
    if (!QTest::qWaitFor([calendar] { return calendar->isVisible(); }, 2000))
        return false;
    // An open popup ignores a release at once after the press that opened it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    if (!clickDateIn(calendar, date))
        return false;
    // Succeeds when the click both closed the calendar and set the date. A click on a day that
    // cannot be chosen would miss at least one of the two.
    return QTest::qWaitFor([calendar] { return !calendar->isVisible(); }, 2000) && picker->date() == date;
}

// Opens the wizard from the management screen as the application does, and
// records every other screen asked for.
class WizardNavigator final : public Navigator {
public:
    // The factory is kept as a member because the flow is built later, when the management screen
    // asks for it.
    WizardNavigator(AppContext& ctx, EditorFactory editors) : m_ctx(ctx), m_editors(std::move(editors)) {}
    bool isAvailable(Screen screen) const override { return screen == Screen::RecurringTimes; }
    void open(Screen screen, QWidget* from) override {
        opened << screen;
        // Other screens are recorded and not built, so a wrong request shows up in the list.
        if (screen != Screen::RecurringTimes)
            return;
        flow = std::make_unique<RecurringFlow>(m_ctx, m_editors);
        // Returning to the management screen is recorded as if it had been opened, so one list
        // holds the whole trip in order.
        QObject::connect(flow.get(), &RecurringFlow::finished, flow.get(), [this] { opened << Screen::Management; });
        started = flow->start(from);
    }
    QList<Screen> opened;
    std::unique_ptr<RecurringFlow> flow;
    bool started = false;

private:
    AppContext& m_ctx;
    EditorFactory m_editors;
};

}  // namespace

// Qt Test calls cleanup after each test function and after each data row; paths, stepFourDates and
// leavingEachStep run once per row.
class TestBlockWizardScreens : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void paths_data();
    void paths();
    void stepsShowTheirTexts();
    void noResourcesStaysOnTheMenu();
    void stepThreeTakesOnlyANumber();
    void stepFourDates_data();
    void stepFourDates();
    void withoutEditorsBackToTheMenu();
    void leavingEachStep_data();
    void leavingEachStep();
    void fromTheManagementScreenByMouse();
    void endsInTheRealEditors();
};

// An open popup takes the mouse and keyboard for itself. If a test fails with step 4's calendar
// still open, the following tests would send their clicks to it.
void TestBlockWizardScreens::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Each command is what a person does on the screen on show: "choose:<name>" in
// step 1's drop-down (rows that do not choose go on with the first resource, which
// step 1 selects), "continue", a step 2 button by name ("yes:" first answers
// the delete question Yes), "type:<text>" into step 3's box, "enter",
// "pick:<date>" in step 4's calendar.
void TestBlockWizardScreens::paths_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("screens");   // on show after each command
    QTest::addColumn<QStringList>("messages");  // every message box, in order
    QTest::addColumn<QString>("editor");        // what the editor factory was asked for
    QTest::addColumn<bool>("written");          // the data directory changed

    const QString s1 = BlockWizardNames::kChooseResourceStep, s2 = BlockWizardNames::kResourceStatusStep,
                  s3 = BlockWizardNames::kCycleLengthStep, s4 = BlockWizardNames::kCycleStartStep;
    // A resource without a schedule hands the editor an untouched record: kind "none", length 0,
    // the record's own date for "no day" and clear tables. Opening the editor writes nothing to
    // disk.
    QTest::newRow("none, weekly setup") << QStringList{"choose:Lab A", "continue", BlockWizardNames::kSetupWeekly}
                                        << QStringList{s1, s2, "weekly editor"} << QStringList{}
                                        << "weekly Lab A none 0 1899-12-30 clear" << false;
    // The typed 3.5 reaches the editor as a cycle of 4 days, so a fraction is rounded and not cut
    // off.
    QTest::newRow("none, rotating setup")
        << QStringList{"continue", BlockWizardNames::kSetupRotating, "type:3.5", "continue", "pick:2025-03-04",
                       "continue"}
        << QStringList{s2, s3, s3, s4, s4, "rotating editor"} << QStringList{}
        << "rotating Lab A none 4 2025-03-04 clear" << false;
    // The range is checked on the number as typed, before rounding: 7.4 would round to 7 and 1.9
    // to 2, yet both are refused. 6.6 is inside the range and becomes 7. In step 4 the inactive
    // day is refused, and the day after it is accepted.
    QTest::newRow("rotating setup, refusals stay")
        << QStringList{"continue",        BlockWizardNames::kSetupRotating,
                       "type:7.4",        "enter",
                       "clear",           "type:1.9",
                       "continue",        "clear",
                       "type:6.6",        "enter",
                       "pick:2025-03-05", "continue",
                       "pick:2025-03-06", "continue"}
        << QStringList{s2, s3, s3, s3, s3, s3, s3, s3, s3, s4, s4, s4, s4, "rotating editor"}
        << QStringList{kRange, kRange, kInactive} << "rotating Lab A none 7 2025-03-06 clear" << false;
    QTest::newRow("weekly, edit") << QStringList{"choose:Lab B", "continue", BlockWizardNames::kEditWeekly}
                                  << QStringList{s1, s2, "weekly editor"} << QStringList{}
                                  << "weekly Lab B week 7 2024-09-02 Math" << false;
    // A delete ends the wizard without an editor, so the editor column is empty, and it is one of
    // the two cases here that change the data directory.
    QTest::newRow("weekly, delete") << QStringList{"choose:Lab B", "continue", "yes:Command5"}
                                    << QStringList{s1, s2, "Menu"} << QStringList{kDone} << "" << true;
    QTest::newRow("rotating, edit") << QStringList{"choose:Lab C", "continue", BlockWizardNames::kEditRotating}
                                    << QStringList{s1, s2, "rotating editor"} << QStringList{}
                                    << "rotating Lab C rotating 5 2024-09-02 Math" << false;
    // Answering No leaves step 2 on show, with no message and nothing written.
    QTest::newRow("rotating, delete answered No") << QStringList{"choose:Lab C", "continue", "no:Command7"}
                                                  << QStringList{s1, s2, s2} << QStringList{} << "" << false;
    QTest::newRow("rotating, delete") << QStringList{"choose:Lab C", "continue", "yes:Command7"}
                                      << QStringList{s1, s2, "Menu"} << QStringList{kDone} << "" << true;
}

// Plays one row of commands and notes the screen after each of them. The lists are compared at the
// end, so a failure shows at which command the path went wrong.
void TestBlockWizardScreens::paths() {
    QFETCH(QStringList, commands);
    QFETCH(QStringList, screens);
    QFETCH(QStringList, messages);
    QFETCH(QString, editor);
    QFETCH(bool, written);

    Fixture f;
    writeSchool(f);
    const QStringList before = f.snapshot();
    Wizard w(f);
    QVERIFY(w.start());
    QCOMPARE(w.shown(), BlockWizardNames::kChooseResourceStep);
    // The menu gives way once the first step is up.
    QVERIFY(!w.menu.isVisible());
    QStringList visited;
    for (const QString& c : commands) {
        // Fetched again for every command, because the one before may have replaced the screen. It
        // is null once the wizard has ended, so a row with commands left over fails here.
        QWidget* screen = w.screen();
        QVERIFY2(screen, qPrintable(c));
        QVERIFY(waitActive(screen));
        // Everything after the first colon; empty for a command without one.
        const QString arg = c.section(u':', 1);
        if (c.startsWith(u"choose:")) {
            QVERIFY(chooseInDropDown(w.control<QComboBox>(BlockWizardNames::kResourceChooser), arg));
        } else if (c == u"continue") {
            realClick(screen, BlockWizardNames::kContinue);
        } else if (c.startsWith(u"Command")) {
            // The setup and edit buttons are given in the rows by their own object names, which
            // start with "Command", so the command is the button to click.
            realClick(screen, c);
        } else if (c.startsWith(u"yes:") || c.startsWith(u"no:")) {
            // Set before the click, because the question is asked and answered while the click is
            // being handled.
            w.app.prompter.answerYes(c.startsWith(u"yes:"));
            realClick(screen, arg);
            QCOMPARE(w.app.prompter.questions.last(), BlockWizardText::deleteQuestion(w.flow->wizard().resourceName()));
        } else if (c.startsWith(u"type:")) {
            // Goes to the focused control and not to the box by name, so it also proves that step
            // 3 gives its box the focus when it opens.
            QTest::keyClicks(QApplication::focusWidget(), arg);
        } else if (c == u"clear") {
            auto* box = w.control<QLineEdit>(BlockWizardNames::kCycleLength);
            clickAt(box);
            // Selects all and deletes, so that the next "type:" starts from an empty box and does
            // not add to the refused text.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QCOMPARE(box->text(), QString());
        } else if (c == u"enter") {
            pressKey(Qt::Key_Return);
        } else if (c.startsWith(u"pick:")) {
            QVERIFY(pickDate(w.control<QDateEdit>(BlockWizardNames::kCycleStart), QDate::fromString(arg, Qt::ISODate)));
        } else {
            QFAIL(qPrintable("unknown command " + c));
        }
        visited << w.shown();
    }
    QCOMPARE(visited, screens);
    QCOMPARE(w.app.prompter.messages, messages);
    // An empty column means the factory must not have been called at all; otherwise exactly one
    // request is allowed.
    QCOMPARE(w.editors, editor.isEmpty() ? QStringList() : QStringList{editor});
    QCOMPARE(f.snapshot() != before, written);
    // The rows that write are the deletes, so the resource's schedule file must be gone, beyond
    // the tree merely being different.
    if (written)
        QVERIFY(!f.exists(QStringLiteral("labs/%1/newblocked.res").arg(w.flow->wizard().resourceName())));
    QCOMPARE(w.app.prompter.unexpected, QStringList());
}

// Compares the wording and layout of steps 1 and 2, using the weekly resource for the second.
// Steps 3 and 4 have their texts checked in their own tests.
void TestBlockWizardScreens::stepsShowTheirTexts() {
    Fixture f;
    writeSchool(f);
    Wizard w(f);
    QVERIFY(w.start());
    QWidget* step = w.screen();
    QCOMPARE(step->windowTitle(), QStringLiteral("Recurring Schedules: Step 1"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kQuestion)->text(),
             QStringLiteral("Choose the resource you want to work with to setup a recurring schedule:"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kResourceCaption)->text(), QStringLiteral("Set Recurring Times for:"));
    auto* combo = w.control<QComboBox>(BlockWizardNames::kResourceChooser);
    QCOMPARE(combo->currentText(), QStringLiteral("Lab A"));
    QStringList names;
    for (int i = 0; i < combo->count(); ++i)
        names << combo->itemText(i);
    QCOMPARE(names, (QStringList{"Lab A", "Lab B", "Lab C"}));
    // "Continue" then "Exit", side by side at the bottom right.
    auto* exit = w.control<QPushButton>(BlockWizardNames::kExit);
    // The same y and a smaller x put "Continue" on one line with "Exit" and to its left, so
    // checking the corner for "Exit" is enough.
    auto* next = w.control<QPushButton>(BlockWizardNames::kContinue);
    QCOMPARE(next->y(), exit->y());
    QVERIFY(next->x() < exit->x());
    QVERIFY(atBottomRight(exit, step));

    QVERIFY(waitActive(step));
    QVERIFY(chooseInDropDown(combo, QStringLiteral("Lab B")));
    realClick(step, BlockWizardNames::kContinue);
    step = w.screen();
    QCOMPARE(step->windowTitle(), QStringLiteral("Recurring Schedules: Step 2"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kQuestion)->text(), kWeekly);
    QCOMPARE(w.control<QGroupBox>(BlockWizardNames::kActionFrame)->title(),
             QStringLiteral("Choose action to proceed:"));
    QCOMPARE(w.control<QPushButton>(BlockWizardNames::kEditWeekly)->text(),
             QStringLiteral("Edit the recurring schedule for this resource"));
    QCOMPARE(w.control<QPushButton>(BlockWizardNames::kDeleteWeekly)->text(),
             QStringLiteral("Delete the recurring schedule for this resource"));
    // A resource that has a schedule is offered edit and delete but no setup, and step 2 moves on
    // by its action buttons, so "Continue" is absent as well. Plain findChild is used because null
    // is the expected result.
    QCOMPARE(step->findChild<QPushButton*>(BlockWizardNames::kSetupWeekly), nullptr);
    QCOMPARE(step->findChild<QPushButton*>(BlockWizardNames::kContinue), nullptr);
    QVERIFY(atBottomRight(w.control<QPushButton>(BlockWizardNames::kExit), step));
}

void TestBlockWizardScreens::noResourcesStaysOnTheMenu() {
    // Both an empty list file and one with blank lines count as having no resources. The Fixture
    // is made inside the loop, so each case starts from a fresh directory.
    for (const QStringList& list : {QStringList{}, QStringList{"", "  "}}) {
        Fixture f;
        f.write(QStringLiteral("labs/lab names.res"), list);
        Wizard w(f);
        QVERIFY(!w.start());
        QCOMPARE(w.app.prompter.messages,
                 QStringList{"You need to create some resources before you can do this step."});
        // A refused start must leave no step behind and must not hide the menu it was called from.
        QCOMPARE(w.screen(), nullptr);
        QVERIFY(w.menu.isVisible());
    }
}

// Walks to step 3 with Lab A, the resource step 1 has selected, and tests what the box lets in by
// key and by paste.
void TestBlockWizardScreens::stepThreeTakesOnlyANumber() {
    Fixture f;
    writeSchool(f);
    Wizard w(f);
    QVERIFY(w.start());
    QVERIFY(waitActive(w.screen()));
    realClick(w.screen(), BlockWizardNames::kContinue);
    QVERIFY(waitActive(w.screen()));
    realClick(w.screen(), BlockWizardNames::kSetupRotating);
    QWidget* step = w.screen();
    QVERIFY(waitActive(step));
    QCOMPARE(step->windowTitle(), QStringLiteral("Recurring Schedules: Step 3"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kQuestion)->text(),
             QStringLiteral("How many days are in the rotating schedule for this resource?"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kCycleLengthDirections)->text(),
             QStringLiteral("Type a number between 2 and 7 to indicate how many days are in your rotation for this "
                            "resource. Click \"Continue\" to move to the next step."));
    auto* box = w.control<QLineEdit>(BlockWizardNames::kCycleLength);
    // The box must be ready for typing without a click.
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->cursorPosition(), 0);

    // Enter with nothing typed, and "Continue" too, do nothing.
    pressKey(Qt::Key_Return);
    // An empty box is not treated as a number out of range: the step stays and no message appears.
    realClick(step, BlockWizardNames::kContinue);
    QCOMPARE(w.screen(), step);
    QCOMPARE(w.app.prompter.messages, QStringList());

    // Of the five keys the box takes just the 3; the letters, the comma and the minus sign are
    // dropped.
    QTest::keyClicks(box, QStringLiteral("a3x,-"));
    QCOMPARE(box->text(), QStringLiteral("3"));
    // A pasted text keeps only its digits and points, the cursor after them.
    QApplication::clipboard()->setText(QStringLiteral(" .5 days"));
    // The paste goes in at the cursor, behind the 3. From " .5 days" the part kept is ".5", which
    // gives "3.5" with the cursor at 3.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("3.5"));
    QCOMPARE(box->cursorPosition(), 3);

    pressKey(Qt::Key_Return);
    QCOMPARE(w.shown(), BlockWizardNames::kCycleStartStep);
    // Confirms the rounding in the record itself: 3.5 is stored as 4.
    QCOMPARE(w.flow->wizard().record().cycleLength(), qint16(4));
}

// Step 4 as the calendar and the clock make it open.
void TestBlockWizardScreens::stepFourDates_data() {
    QTest::addColumn<QStringList>("calendar");  // empty: no calendar file
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("shown");  // invalid: the step does not open

    QTest::newRow("today in the year") << kCalendar << kToday << kToday;
    // A day outside the school year is moved to the nearer end: 1 July before it becomes the first
    // day, 30 July after it the last.
    QTest::newRow("summer before the year") << kCalendar << QDate(2024, 7, 1) << QDate(2024, 9, 2);
    QTest::newRow("summer after the year") << kCalendar << QDate(2025, 7, 30) << QDate(2025, 6, 13);
    // The invalid date stands for "step 4 does not open", and stepFourDates branches on it.
    QTest::newRow("no calendar") << QStringList{} << kToday << QDate();
}

void TestBlockWizardScreens::stepFourDates() {
    QFETCH(QStringList, calendar);
    QFETCH(QDate, today);
    QFETCH(QDate, shown);
    Fixture f;
    writeSchool(f);
    // writeSchool has already written the calendar, so it is removed again here, before the flow
    // starts.
    if (calendar.isEmpty())
        QVERIFY(QFile::remove(f.path(QStringLiteral("resource/cal.res"))));
    Wizard w(f, today);
    QVERIFY(w.start());
    // Two clicks lead to step 3: "Continue" accepts the resource already selected, then the
    // rotating setup is chosen.
    for (const char* button : {BlockWizardNames::kContinue, BlockWizardNames::kSetupRotating}) {
        QVERIFY(waitActive(w.screen()));
        realClick(w.screen(), QLatin1String(button));
    }
    QVERIFY(waitActive(w.screen()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    realClick(w.screen(), BlockWizardNames::kContinue);

    // The missing calendar comes to light on leaving step 3. The message is shown once and the
    // wizard ends at the menu.
    if (!shown.isValid()) {
        QCOMPARE(w.app.prompter.messages, QStringList{kNoCalendar});
        QCOMPARE(w.shown(), QStringLiteral("Menu"));
        return;
    }
    QCOMPARE(w.shown(), BlockWizardNames::kCycleStartStep);
    QCOMPARE(w.screen()->windowTitle(), QStringLiteral("Recurring Schedules: Step 4"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kQuestion)->text(),
             QStringLiteral("Choose the date that will be the first day of the rotation (date must be an active "
                            "schedule date):"));
    QCOMPARE(w.control<QLabel>(BlockWizardNames::kCycleStartCaption)->text(),
             QStringLiteral("First Day of this rotation:"));
    auto* picker = w.control<QDateEdit>(BlockWizardNames::kCycleStart);
    QCOMPARE(picker->date(), shown);
    // Both ends of the school year can themselves be chosen.
    QCOMPARE(picker->minimumDate(), QDate(2024, 9, 2));
    QCOMPARE(picker->maximumDate(), QDate(2025, 6, 13));
    QCOMPARE(w.app.prompter.messages, QStringList());
}

// With an empty factory the wizard has nowhere to go after the setup button, so it must finish
// quietly at the menu, without a message.
void TestBlockWizardScreens::withoutEditorsBackToTheMenu() {
    Fixture f;
    writeSchool(f);
    Wizard w(f, kToday, false);
    QVERIFY(w.start());
    QVERIFY(waitActive(w.screen()));
    realClick(w.screen(), BlockWizardNames::kContinue);
    QVERIFY(waitActive(w.screen()));
    realClick(w.screen(), BlockWizardNames::kSetupWeekly);
    QCOMPARE(w.shown(), QStringLiteral("Menu"));
    QCOMPARE(w.app.prompter.messages, QStringList());
}

// Four steps with three ways out make twelve rows; the thirteenth is the editor as step 5, which
// is closed directly.
void TestBlockWizardScreens::leavingEachStep_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("how");
    for (int step = 1; step <= 4; ++step)
        for (const char* how : {"Exit", "Esc", "close box"})
            QTest::addRow("step %d, %s", step, how) << step << QString::fromLatin1(how);
    QTest::newRow("editor closes") << 5 << "close";
}

// Whatever the step and the way out, the wizard must end once, delete the screen it was on and
// leave the data directory as it was, even after a cycle length has been typed.
void TestBlockWizardScreens::leavingEachStep() {
    QFETCH(int, step);
    QFETCH(QString, how);
    Fixture f;
    writeSchool(f);
    const QStringList before = f.snapshot();
    Wizard w(f);
    QVERIFY(w.start());
    // Lab A: step 1, step 2, step 3, step 4, the rotating editor.
    const char* forward[] = {BlockWizardNames::kContinue, BlockWizardNames::kSetupRotating, BlockWizardNames::kContinue,
                             BlockWizardNames::kContinue};
    // Entry i - 1 leads from step i to the next, so the loop runs step - 1 times. For step 4 these
    // are "Continue", the rotating setup, then a typed 5 and "Continue".
    for (int i = 1; i < step; ++i) {
        QVERIFY(waitActive(w.screen()));
        if (i == 3)
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        realClick(w.screen(), QLatin1String(forward[i - 1]));
    }
    // Turns null when the screen is deleted, which lets the check below tell a deleted screen from
    // a hidden one.
    QPointer<QWidget> screen = w.screen();
    QVERIFY(screen);
    QVERIFY(waitActive(screen));
    if (how == u"Exit")
        realClick(screen, BlockWizardNames::kExit);
    else if (how == u"Esc")
        pressKey(Qt::Key_Escape);
    else if (how == u"close box")
        clickCloseBox(screen);
    else
        screen->close();
    QCOMPARE(w.shown(), QStringLiteral("Menu"));
    // Polled, because the deletion may wait for the event loop to run.
    QTRY_VERIFY(!screen);  // closed and gone
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(w.app.prompter.messages, QStringList());
}

// Follows the whole trip by mouse, from the management screen's button through two steps to an
// editor and back.
void TestBlockWizardScreens::fromTheManagementScreenByMouse() {
    Fixture f;
    f.writeInstalled({"Ann"});
    writeSchool(f);
    TestApp app(f, kToday);
    QString asked;
    QPointer<ScreenBase> editor;
    // The factory writes to the test's local variables, so they are declared before the navigator
    // and outlive it.
    WizardNavigator navigator(app.ctx, [&](EditorKind kind, const QString& name, const RecurringRecord& record) {
        asked = describe(kind, name, record);
        editor = new ScreenBase;
        return editor.data();
    });
    auto* manage = new ManagementScreen(app.ctx, navigator);
    // The screen is on the heap and deletes itself when closed, so its pointer is not used after
    // the wizard has started; the QPointer is watched instead.
    manage->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ManagementScreen> menu = manage;
    manage->resize(1280, 800);
    manage->show();
    QVERIFY(waitActive(manage));

    realClick(manage, QStringLiteral("cmdRecurring"));
    QVERIFY(navigator.started);
    // The flow may delete a step once the next one is shown.
    QPointer<QWidget> step1 = navigator.flow->current();
    QCOMPARE(step1->objectName(), BlockWizardNames::kChooseResourceStep);
    QTRY_VERIFY(!menu);  // the management screen gave way

    QVERIFY(waitActive(step1));
    QVERIFY(chooseInDropDown(find<QComboBox>(step1, BlockWizardNames::kResourceChooser), QStringLiteral("Lab B")));
    realClick(step1, BlockWizardNames::kContinue);
    QWidget* step2 = navigator.flow->current();
    QCOMPARE(step2->objectName(), BlockWizardNames::kResourceStatusStep);
    // Either outcome is right: the old step may be deleted already, or hidden and still waiting
    // for it.
    QVERIFY(!step1 || !step1->isVisible());
    QVERIFY(waitActive(step2));
    realClick(step2, BlockWizardNames::kEditWeekly);
    QCOMPARE(asked, QStringLiteral("weekly Lab B week 7 2024-09-02 Math"));
    QVERIFY(editor && editor->isVisible());

    editor->close();
    // Closing the editor must lead back exactly once; a second finished signal would add another
    // entry to the list.
    QCOMPARE(navigator.opened, (QList<Screen>{Screen::RecurringTimes, Screen::Management}));
    QCOMPARE(app.prompter.messages, QStringList());
}

// The wizard with the application's own editors: a new rotating cycle of 3
// days opens the rotating editor on Day 1 to Day 3, and leaving it at once
// leaves no recurring schedule; editing a weekly one opens the weekly editor.
void TestBlockWizardScreens::endsInTheRealEditors() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    // Kept on the stack outside both blocks, so that each flow can start from the same menu.
    QWidget menu;
    menu.show();
    {
        // The block ends this flow before the next one begins, so no screens of the first remain
        // for the second.
        RecurringFlow flow(app.ctx, recurringEditors(app.ctx));
        int ended = 0;
        QObject::connect(&flow, &RecurringFlow::finished, &flow, [&] { ++ended; });
        QVERIFY(flow.start(&menu));
        QVERIFY(waitActive(flow.current()));
        realClick(flow.current(), BlockWizardNames::kContinue);  // Lab A, the first
        QVERIFY(waitActive(flow.current()));
        realClick(flow.current(), BlockWizardNames::kSetupRotating);
        QVERIFY(waitActive(flow.current()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
        pressKey(Qt::Key_Return);
        QVERIFY(waitActive(flow.current()));
        // Accepts the date step 4 offers, which is today, an active day inside the school year.
        realClick(flow.current(), BlockWizardNames::kContinue);

        // The cast is null for any other screen, so it proves both that the wizard reached an
        // editor and that it is the rotating one.
        auto* editor = qobject_cast<RotatingEditorScreen*>(flow.current());
        QVERIFY(editor);
        QVERIFY(waitActive(editor));
        QCOMPARE(find<QLabel>(editor, QStringLiteral("lblNumDays"))->text(), QStringLiteral("3"));
        QCOMPARE(find<QListWidget>(editor, QStringLiteral("List1"))->count(), 6);
        realClick(editor, QStringLiteral("Command2"));
        QCOMPARE(ended, 1);
        // Going through setup without entering anything must not leave a schedule file for Lab A.
        QVERIFY(!f.exists(QStringLiteral("labs/Lab A/newblocked.res")));
    }
    {
        // This time the flow is destroyed with its editor still open, after the editor's type and
        // resource have been checked.
        RecurringFlow flow(app.ctx, recurringEditors(app.ctx));
        QVERIFY(flow.start(&menu));
        QVERIFY(waitActive(flow.current()));
        QVERIFY(chooseInDropDown(find<QComboBox>(flow.current(), BlockWizardNames::kResourceChooser),
                                 QStringLiteral("Lab B")));
        realClick(flow.current(), BlockWizardNames::kContinue);
        QVERIFY(waitActive(flow.current()));
        realClick(flow.current(), BlockWizardNames::kEditWeekly);
        auto* editor = qobject_cast<WeeklyEditorScreen*>(flow.current());
        QVERIFY(editor);
        // Only the end of the label is compared, which ties the test to the resource and not to
        // the words before it.
        QVERIFY(find<QLabel>(editor, RecurringEditorNames::kResource)->text().endsWith(QStringLiteral("Lab B")));
    }
    QCOMPARE(app.prompter.messages, QStringList());
}

QTEST_MAIN(TestBlockWizardScreens)
#include "tst_blockwizardscreens.moc"
