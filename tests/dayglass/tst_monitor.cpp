/*
 * Tests a monitor that sits in the notification area and shows one resource's reservations for a
 * day. The school helper writes the data files, and Rig builds a Monitor on them with a settable
 * clock, scripted answers, a recorder for the program's end and a fake icon. A test calls start
 * first, then chooses a resource by mouse or by chooseResource, and reads the widgets by object
 * name. Time moves on through clock.set followed by tick, so no test waits for the minute timer.
 * Files are compared before and after to show what the monitor writes and what it leaves alone.
 */
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

#include "Accessibility.h"
#include "DayLines.h"
#include "Fakes.h"
#include "Fixture.h"
#include "Monitor.h"
#include "MonitorRules.h"
#include "NotificationIcon.h"
#include "Reachability.h"
#include "RealInput.h"
#include "ScreenDriver.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

namespace {

// Stands in for the desktop's notification area, which offscreen has none.
class FakeIcon final : public NotificationIcon {
public:
    explicit FakeIcon(bool available) : m_available(available) {}
    bool isAvailable() const override { return m_available; }
    // Only notes what it was given. The picture is ignored, and the menu pointer is kept without
    // taking ownership.
    void add(const QIcon&, const QString& tipText, QMenu* popup) override {
        ++added;
        tip = tipText;
        menu = popup;
        shown = true;
    }
    // Clears the shown state but not the count, so a test can tell an icon that was removed from
    // one that was never added.
    void remove() override { shown = false; }
    bool isShown() const override { return shown; }

    int added = 0;
    bool shown = false;
    QString tip;
    QMenu* menu = nullptr;

private:
    bool m_available;
};

const QDate kTuesday(2025, 3, 4);  // inactive in the fixture
const QDate kWednesday(2025, 3, 5);

// Builds the caption column of a list line, 30 characters wide and filled up with dots: "Period 1"
// has 8 characters and gets 22 dots.
QString padded(const QString& caption) {
    return caption + QString(30 - caption.size(), u'.');
}

// A school of `count` resources; the first, "Lab One", has a period timetable
// and a reservation today.
std::unique_ptr<Fixture> school(int count = 3) {
    auto fx = std::make_unique<Fixture>();
    // The first two entries bound the calendar, from 1 September 2024 to 30 June 2025, and the
    // last one makes 4 March 2025 inactive.
    fx->write(QStringLiteral("resource/cal.res"), {"9/01/2024", "6/30/2025", "----------", "----------", "----------",
                                                   "----------", "----------", "3/4/2025"});
    // The list always starts with one name, so the later mid(0, count) is what makes a school of 0
    // resources empty.
    QStringList names{kLab};
    for (int i = 2; i <= count; ++i)
        names << QStringLiteral("Room %1").arg(i);
    fx->write(QStringLiteral("labs/lab names.res"), names.mid(0, count));
    // With these entries the list shows three lines, Period 1 to Period 3.
    for (const QString& name : names.mid(0, count))
        fx->write(labFile(name, "labdata.res"), {"local", "Periods", "45", "1", "3"});
    // The reservation stands on the second of three lines. Holder and activity are parted by a
    // slash, and the monitor's list shows only the holder.
    if (count > 0)
        fx->write(dayPath(kLab, kMonday), fileLines({"", "Teacher, Tom/Maps", ""}));
    return fx;
}

// A monitor over a fixture with a fixed clock, scripted answers and a fake icon.
struct Rig {
    // The default time of 14:05 is what the time label shows as "2:05". The fixture is only
    // referred to here, so a test has to create it before the Rig and keep it alive as long.
    explicit Rig(const Fixture& fx, bool iconAvailable = true, const QDateTime& now = QDateTime(kMonday, QTime(14, 5)))
        : clock(now), icon(iconAvailable), monitor({fx.dir(), clock, prompter, end, icon}) {}

    // Counts only entries whose object name starts with "mR", which leaves out the divider and
    // Exit, and skips entries the monitor has hidden.
    QStringList offered() const {
        QStringList out;
        for (QAction* a : monitor.resourceMenu()->actions())
            if (a->objectName().startsWith(u"mR") && a->isVisible())
                out << a->text();
        return out;
    }

    // The order of these members matters. The monitor is handed the four before it and goes on
    // using them, so it must be built last and destroyed first.
    FixedClock clock;
    TestPrompter prompter;
    RecordingEnd end;
    FakeIcon icon;
    Monitor monitor;
};

// Opens a menu already on show at the point of the item with `text` and clicks it.
bool clickMenuItem(QMenu* menu, const QString& text) {
    // The menu opens through the event loop, so it may not be visible yet when this is called.
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000))
        return false;
    for (QAction* a : menu->actions())
        if (a->text() == text && a->isVisible()) {
            // An open menu ignores a release at once after the press that opened it.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            // actionGeometry is given in the menu's own coordinates, which is why the click goes
            // to the menu itself.
            clickAt(menu, menu->actionGeometry(a).center());
            // Success means that the menu closed after the click, not merely that a matching entry
            // was found.
            return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000);
        }
    return false;
}

}  // namespace

class TestMonitor : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void startsInTheNotificationArea();
    void menuOffersResources_data();
    void menuOffersResources();
    void choosingFromTheIconShowsTheDay();
    void minuteTick();
    void calendarRefusesInactiveDates();
    void putAwayAndExitNoKeepEverything_data();
    void putAwayAndExitNoKeepEverything();
    void exitYesAndCloseBoxEndTheProgram();
    void fatalConditionsEndWithTheirMessage_data();
    void fatalConditionsEndWithTheirMessage();
    void withoutNotificationAreaTheWindowIsTheWayIn();
    void aResourceWithoutFolderShowsAnEmptyDay();
    void todayOutsideTheSchoolYear();
    void everyControlCanBeReachedNamedAndTabbed();
    void aboutNamesTheProduct();
};

// A popup left open by a failed test holds the mouse and keyboard, so the next test's input would
// go to it.
void TestMonitor::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestMonitor::startsInTheNotificationArea() {
    auto fx = school();
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());

    QVERIFY(!rig.monitor.isVisible());
    QCOMPARE(rig.icon.added, 1);
    QCOMPARE(rig.icon.tip, QStringLiteral("Kelvo Dayglass"));
    QCOMPARE(rig.icon.menu, rig.monitor.resourceMenu());
    QCOMPARE(rig.monitor.windowTitle(), QStringLiteral("Kelvo Dayglass"));
    QCOMPARE(find<QLabel>(&rig.monitor, "Label6")->text(), QStringLiteral("2:05"));
    QCOMPARE(find<QLabel>(&rig.monitor, "TodayIsLabel")->text(), QStringLiteral("Schedules for Today"));
    // isHidden looks at the frame's own state. isVisible would be false for any child here because
    // the window itself isn't shown yet.
    QVERIFY(find<QGroupBox>(&rig.monitor, "Frame1")->isHidden());
    QCOMPARE(find<QLabel>(&rig.monitor, "Label1")->text(), QStringLiteral("Please Wait While Your Times Are Found..."));
    auto* timer = rig.monitor.findChild<QTimer*>("Timer1");
    QVERIFY(timer && timer->isActive());
    // In milliseconds, so one tick a minute.
    QCOMPARE(timer->interval(), 60000);
    auto* cal = find<QCalendarWidget>(&rig.monitor, "MainCal");
    QCOMPARE(cal->minimumDate(), QDate(2024, 9, 1));
    QCOMPARE(cal->maximumDate(), QDate(2025, 6, 30));
    QCOMPARE(cal->selectedDate(), kMonday);
    // Today's empty day files, where they were missing; the one with a reservation is kept.
    QCOMPARE(fx->readBytes(dayPath("Room 2", kMonday)), QByteArray());
    QVERIFY(fx->exists(dayPath("Room 3", kMonday)));
    QCOMPARE(fx->read(dayPath(kLab, kMonday)), fileLines({"", "Teacher, Tom/Maps", ""}));
    QVERIFY(rig.prompter.messages.isEmpty());
}

void TestMonitor::menuOffersResources_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QString>("divider");
    // Without resources the divider carries the notice itself, in place of the dashes.
    QTest::newRow("none") << 0 << 0 << "No Active Labs";
    QTest::newRow("three") << 3 << 3 << "---";
    // The menu offers at most twenty resources; the last five of the twenty-five are left out.
    QTest::newRow("twenty-five") << 25 << 20 << "---";
}

void TestMonitor::menuOffersResources() {
    QFETCH(int, count);
    QFETCH(int, offered);
    QFETCH(QString, divider);
    auto fx = school(count);
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());

    const QStringList names = fx->read(QStringLiteral("labs/lab names.res"));
    QCOMPARE(rig.offered(), names.mid(0, offered));
    const QList<QAction*> actions = rig.monitor.resourceMenu()->actions();
    for (int k = 0; k < offered; ++k)  // resource k on item k
        QCOMPARE(actions[k]->objectName(), QStringLiteral("mR%1").arg(k + 1));
    // Divider and Exit are found by counting from the end, since the number of entries before them
    // varies.
    QCOMPARE(actions.at(actions.size() - 2)->objectName(), QStringLiteral("mnuDivide1"));
    QCOMPARE(actions.at(actions.size() - 2)->text(), divider);
    QVERIFY(!actions.at(actions.size() - 2)->isEnabled());
    QCOMPARE(actions.last()->text(), QStringLiteral("&Exit"));
}

// The journey by mouse: a click on the icon opens the menu, a click on a
// resource brings the window up with that resource's day.
void TestMonitor::choosingFromTheIconShowsTheDay() {
    auto fx = school();
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());

    // The fake never sends this signal by itself, so the test plays the desktop's part here.
    emit rig.icon.clicked();
    QVERIFY(clickMenuItem(rig.monitor.resourceMenu(), kLab));

    QVERIFY(rig.monitor.isVisible());
    // The frame is included in the comparison: title bar and borders too must fit the part of the
    // screen the desktop leaves free.
    QCOMPARE(rig.monitor.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
    auto* frame = find<QGroupBox>(&rig.monitor, "Frame1");
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->title(), kLab);
    QVERIFY(find<QLabel>(&rig.monitor, "Label1")->isHidden());
    QCOMPARE(find<QLabel>(&rig.monitor, "TodayIsLabel")->text(), MonitorRules::dayHeading(kMonday));
    auto* list = find<QListWidget>(&rig.monitor, "List1");
    // A free period gets eight dots after the caption column. A reserved one shows "Teacher, Tom",
    // and the activity "Maps" is left out.
    QCOMPARE(texts(list), (QStringList{padded("Period 1") + "........", padded("Period 2") + "Teacher, Tom",
                                       padded("Period 3") + "........"}));
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
    QVERIFY(list->font().bold());
    QCOMPARE(rig.monitor.curSchPath(), fx->path(labFile(kLab, QString())));
}

void TestMonitor::minuteTick() {
    auto fx = school();
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());
    // Taken after start, which creates the day files, so any later difference would come from a
    // tick.
    const QStringList files = fx->snapshot();

    // Before a resource is chosen only the time changes.
    rig.clock.set(QDateTime(kMonday, QTime(14, 6)));
    rig.monitor.tick();
    QCOMPARE(find<QLabel>(&rig.monitor, "Label6")->text(), QStringLiteral("2:06"));
    QVERIFY(find<QGroupBox>(&rig.monitor, "Frame1")->isHidden());
    QCOMPARE(find<QLabel>(&rig.monitor, "TodayIsLabel")->text(), QStringLiteral("Schedules for Today"));
    QCOMPARE(fx->snapshot(), files);

    // Once chosen, a reservation saved elsewhere shows at the next tick; the
    // line the user moved to stays current.
    rig.monitor.chooseResource(0);
    auto* list = find<QListWidget>(&rig.monitor, "List1");
    // Moves the current line from the first to the second period. A refresh that rebuilt the list
    // without restoring the row would put it back to the top.
    QTest::keyClick(list, Qt::Key_Down);
    // Written straight to disk behind the monitor's back, as another workstation's save would be.
    fx->write(dayPath(kLab, kMonday), fileLines({"Lee, Ann", "Teacher, Tom/Maps", ""}));
    rig.monitor.tick();
    QCOMPARE(list->item(0)->text(), padded("Period 1") + "Lee, Ann");
    QCOMPARE(list->currentRow(), 1);
    // A tick that finds nothing changed lays nothing out; a change of the same
    // size a moment later is still seen (a moment past the file system's clock
    // tick: two writes of one size within it carry the same times).
    rig.monitor.tick();
    QCOMPARE(list->item(0)->text(), padded("Period 1") + "Lee, Ann");
    QTest::qSleep(30);
    // "Lee, Bob" is as long as "Lee, Ann", so the file's size can't give the change away.
    fx->write(dayPath(kLab, kMonday), fileLines({"Lee, Bob", "Teacher, Tom/Maps", ""}));
    rig.monitor.tick();
    QCOMPARE(list->item(0)->text(), padded("Period 1") + "Lee, Bob");

    // Past midnight the time goes on, the day shown stays.
    rig.clock.set(QDateTime(kTuesday, QTime(0, 10)));
    rig.monitor.tick();
    // Shortly after midnight the hour is shown as 00, while 14:06 was shown as 2:06.
    QCOMPARE(find<QLabel>(&rig.monitor, "Label6")->text(), QStringLiteral("00:10"));
    QCOMPARE(rig.monitor.displayDay(), kMonday);
    QCOMPARE(find<QLabel>(&rig.monitor, "TodayIsLabel")->text(), MonitorRules::dayHeading(kMonday));
}

void TestMonitor::calendarRefusesInactiveDates() {
    auto fx = school();
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());
    rig.monitor.chooseResource(0);
    auto* cal = find<QCalendarWidget>(&rig.monitor, "MainCal");

    QVERIFY(clickDateIn(cal, kTuesday));
    // The click does select the cell, so the monitor has to set the calendar back to the day it
    // shows.
    QCOMPARE(cal->selectedDate(), kMonday);
    QCOMPARE(rig.monitor.displayDay(), kMonday);
    // A refused date must leave no trace: no day file and, as checked next, no message.
    QVERIFY(!fx->exists(dayPath(kLab, kTuesday)));
    QVERIFY(rig.prompter.messages.isEmpty());

    QVERIFY(clickDateIn(cal, kWednesday));
    QCOMPARE(rig.monitor.displayDay(), kWednesday);
    QCOMPARE(find<QLabel>(&rig.monitor, "TodayIsLabel")->text(), MonitorRules::dayHeading(kWednesday));
    // Accepting a date creates missing day files for the other resources too, not only for the one
    // on show.
    QVERIFY(fx->exists(dayPath("Room 3", kWednesday)));
    // value(1) gives an empty string when the list is too short, so the comparison fails instead
    // of reading past the end.
    QCOMPARE(texts(find<QListWidget>(&rig.monitor, "List1")).value(1), padded("Period 2") + "........");
}

void TestMonitor::putAwayAndExitNoKeepEverything_data() {
    // Names the way out: the button, the key or, in the last two rows, the object name of the menu
    // action to trigger.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("Close") << "Close" << true;
    QTest::newRow("Esc") << "Esc" << true;
    QTest::newRow("File Exit, No") << "mnuExit" << false;
    QTest::newRow("icon's Exit, No") << "mPopExit" << false;
}

void TestMonitor::putAwayAndExitNoKeepEverything() {
    QFETCH(QString, how);
    QFETCH(bool, hidden);
    auto fx = school();
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());
    rig.monitor.chooseResource(0);
    // Real mouse and key events need a window that is on screen, so this waits until it is.
    QVERIFY(QTest::qWaitForWindowExposed(&rig.monitor));
    const QStringList files = fx->snapshot();
    const QStringList lines = texts(find<QListWidget>(&rig.monitor, "List1"));

    if (how == u"Close") {
        realClick(&rig.monitor, "QuitButton");
    } else if (how == u"Esc") {
        // A key press goes to the active window, so Esc would miss the monitor without this.
        rig.monitor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.monitor));
        pressKey(Qt::Key_Escape);
    } else {
        // The answer has to be laid ready first, because the question comes up while trigger is
        // still running.
        rig.prompter.answerYes(false);
        for (QAction* a : rig.monitor.findChildren<QAction*>())
            if (a->objectName() == how)
                a->trigger();
        // This also catches a wrong action name: if no action matched, no question would have been
        // asked and the list would be empty.
        QCOMPARE(rig.prompter.questionTitles, QStringList{"Close monitor?"});
        QCOMPARE(rig.prompter.questions,
                 QStringList{"Are you sure you want to exit Kelvo Dayglass? This will close the program completely."});
    }

    // Close and Esc put the window away, while answering No leaves it open. Neither may end the
    // program or remove the icon.
    QCOMPARE(rig.monitor.isHidden(), hidden);
    QVERIFY(rig.icon.shown);
    QCOMPARE(rig.end.count, 0);
    QVERIFY(!rig.monitor.hasEnded());
    QCOMPARE(fx->snapshot(), files);
    QCOMPARE(texts(find<QListWidget>(&rig.monitor, "List1")), lines);
    QVERIFY(rig.prompter.unexpected.isEmpty());
    // Still running: the next tick still works.
    rig.clock.set(QDateTime(kMonday, QTime(15, 0)));
    rig.monitor.tick();
    QCOMPARE(find<QLabel>(&rig.monitor, "Label6")->text(), QStringLiteral("3:00"));
}

void TestMonitor::exitYesAndCloseBoxEndTheProgram() {
    auto fx = school();
    {
        // Each way out gets its own block, so the first monitor is gone before the second starts
        // on the same files.
        Rig rig(*fx);
        QVERIFY(rig.monitor.start());
        rig.prompter.answerYes(true);
        rig.monitor.askExit();
        QCOMPARE(rig.end.codes, QList<int>{ProgramEnd::kNormal});
        QVERIFY(!rig.icon.shown);
        QVERIFY(rig.monitor.hasEnded());
    }
    {
        Rig rig(*fx);
        QVERIFY(rig.monitor.start());
        rig.monitor.chooseResource(0);
        clickCloseBox(&rig.monitor);
        QCOMPARE(rig.end.codes, QList<int>{ProgramEnd::kNormal});
        QVERIFY(!rig.icon.shown);
        QVERIFY(rig.prompter.questions.isEmpty());  // logging off is never answered with a question
        rig.monitor.tick();                         // an ended monitor does nothing more
        // Still one end after the extra tick, so the program's end is reported only once.
        QCOMPARE(rig.end.count, 1);
    }
}

void TestMonitor::fatalConditionsEndWithTheirMessage_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    // The resource list and the calendar are needed by start itself. A missing time type comes to
    // light only when that resource is chosen, so start still succeeds in that row.
    QTest::addColumn<bool>("startFails");
    QTest::newRow("no resource list") << "labs/lab names.res" << MonitorRules::kLabsError << true;
    QTest::newRow("no calendar") << "resource/cal.res" << MonitorRules::kLabsError << true;
    QTest::newRow("no time type") << "labs/Lab One/labdata.res" << MonitorRules::kTimeTypeError << false;
}

void TestMonitor::fatalConditionsEndWithTheirMessage() {
    QFETCH(QString, damage);
    QFETCH(QString, message);
    QFETCH(bool, startFails);
    auto fx = school();
    // The time type is taken away by overwriting the file, so the resource still has its
    // labdata.res. The other two files are deleted altogether.
    if (damage.endsWith(u"labdata.res"))
        fx->write(damage, {"local", "----------"});
    else
        QVERIFY(QFile::remove(fx->path(damage)));
    Rig rig(*fx);

    QCOMPARE(rig.monitor.start(), !startFails);
    if (!startFails)
        rig.monitor.chooseResource(0);

    // Exactly one message, the failure code and no icon left behind, whether start or the choice
    // of a resource ended the program.
    QCOMPARE(rig.prompter.messages, QStringList{message});
    QCOMPARE(rig.end.codes, QList<int>{ProgramEnd::kFailed});
    QVERIFY(!rig.icon.shown);
    QVERIFY(!rig.monitor.isVisible());
}

void TestMonitor::withoutNotificationAreaTheWindowIsTheWayIn() {
    auto fx = school();
    Rig rig(*fx, /*iconAvailable=*/false);
    QVERIFY(rig.monitor.start());

    QCOMPARE(rig.icon.added, 0);
    QVERIFY(rig.monitor.isVisible());
    // Qt::Tool contains the Qt::Window bit, which every top-level window has. That bit is masked
    // out first, so the test looks only at the bits that make a tool window.
    QVERIFY(!(rig.monitor.windowFlags() & Qt::Tool & ~Qt::Window));  // it has a task-bar entry
    QVERIFY(rig.monitor.windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(find<QLabel>(&rig.monitor, "Label6")->text(), QStringLiteral("2:05"));
    QVERIFY(QTest::qWaitForWindowExposed(&rig.monitor));
    rig.monitor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.monitor));

    // The menu bar offers the resources; Esc in the open menu closes only the menu.
    QMenuBar* bar = rig.monitor.menuBar();
    QAction* resources = rig.monitor.resourceMenu()->menuAction();
    QVERIFY(bar->actions().contains(resources));
    // The menu is opened by a real click on its title in the bar, as there is no icon to click.
    clickAt(bar, bar->actionGeometry(resources).center());
    QVERIFY(QTest::qWaitFor([&] { return rig.monitor.resourceMenu()->isVisible(); }, 2000));
    pressKey(Qt::Key_Escape);
    // Opening and closing a menu takes effect through the event loop, so both are waited for. The
    // checks after it make sure that Esc didn't also put the window away.
    QVERIFY(QTest::qWaitFor([&] { return !rig.monitor.resourceMenu()->isVisible(); }, 2000));
    QVERIFY(rig.monitor.isVisible());
    QVERIFY(!rig.monitor.isMinimized());

    clickAt(bar, bar->actionGeometry(resources).center());
    QVERIFY(clickMenuItem(rig.monitor.resourceMenu(), kLab));
    QCOMPARE(find<QGroupBox>(&rig.monitor, "Frame1")->title(), kLab);
    QCOMPARE(texts(find<QListWidget>(&rig.monitor, "List1")).value(1), padded("Period 2") + "Teacher, Tom");

    // Close keeps the window within reach: minimised, never hidden.
    realClick(&rig.monitor, "QuitButton");
    // With no icon to bring it back, a hidden window would be out of reach for good. Minimising
    // takes a moment, so it is waited for.
    QVERIFY(QTest::qWaitFor([&] { return rig.monitor.isMinimized(); }, 2000));
    QVERIFY(!rig.monitor.isHidden());
    QCOMPARE(rig.end.count, 0);
}

void TestMonitor::aResourceWithoutFolderShowsAnEmptyDay() {
    auto fx = school();
    // Overwrites the list that school wrote: "Gone" is named there but has no folder.
    fx->write(QStringLiteral("labs/lab names.res"), {kLab, "Gone"});
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());
    // start creates missing day files, but it must not create a missing resource folder for them.
    QVERIFY(!fx->exists(QStringLiteral("labs/Gone")));
    const QStringList files = fx->snapshot();

    rig.monitor.chooseResource(1);
    QCOMPARE(find<QGroupBox>(&rig.monitor, "Frame1")->title(), QStringLiteral("Gone"));
    // A resource without a folder gives an empty list and no message, unlike one without a time
    // type, which ends the program.
    QCOMPARE(find<QListWidget>(&rig.monitor, "List1")->count(), 0);
    QCOMPARE(fx->snapshot(), files);
    QCOMPARE(rig.end.count, 0);
    QVERIFY(rig.prompter.messages.isEmpty());
}

// The calendar can select only dates of the school year, so outside it the
// list shows the nearest school day as well; a refused click on an inactive
// date returns both to it.
void TestMonitor::todayOutsideTheSchoolYear() {
    auto fx = school();
    const QDate summer(2025, 7, 14);
    const QDate lastDay(2025, 6, 30);
    Rig rig(*fx, true, QDateTime(summer, QTime(10, 0)));
    QVERIFY(rig.monitor.start());
    auto* cal = find<QCalendarWidget>(&rig.monitor, "MainCal");
    auto* heading = find<QLabel>(&rig.monitor, "TodayIsLabel");
    QCOMPARE(cal->selectedDate(), lastDay);
    QCOMPARE(rig.monitor.displayDay(), lastDay);
    QVERIFY(fx->exists(dayPath(kLab, lastDay)));
    // The day file belongs to the day shown, 30 June, and none is made for the actual date in
    // July.
    QVERIFY(!fx->exists(dayPath(kLab, summer)));
    rig.monitor.chooseResource(0);
    QCOMPARE(heading->text(), MonitorRules::dayHeading(lastDay));

    // Choosing 30 June leaves the calendar away from March, so the page is turned before a date
    // there is clicked.
    cal->setCurrentPage(2025, 3);
    QVERIFY(clickDateIn(cal, kTuesday));
    QCOMPARE(cal->selectedDate(), lastDay);
    QCOMPARE(rig.monitor.displayDay(), lastDay);
    QCOMPARE(heading->text(), MonitorRules::dayHeading(lastDay));

    // The page is set again because putting the selection back to 30 June may have turned it.
    cal->setCurrentPage(2025, 3);
    QVERIFY(clickDateIn(cal, kWednesday));
    QCOMPARE(cal->selectedDate(), kWednesday);
    QCOMPARE(rig.monitor.displayDay(), kWednesday);
    QCOMPARE(heading->text(), MonitorRules::dayHeading(kWednesday));
    QVERIFY(rig.prompter.messages.isEmpty());
}

void TestMonitor::everyControlCanBeReachedNamedAndTabbed() {
    // Reachable, named and on the Tab round, in the state the window is in.
    const auto checkEveryControl = [](Monitor& monitor) {
        // QVERIFY inside a lambda leaves only the lambda. The callers therefore ask
        // currentTestFailed afterwards, or the test would carry on after a failure.
        QVERIFY(QTest::qWaitForWindowExposed(&monitor));
        QCOMPARE(unreachableControls(&monitor), QStringList());
        const QStringList unnamed = unnamedControls(&monitor);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("; "))));
        monitor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&monitor));
        const TabWalk walk = walkTab(&monitor);
        QVERIFY2(walk.problems.isEmpty(), qPrintable(walk.problems.join(QStringLiteral("; "))));
    };
    auto fx = school();
    {
        // The window is checked in two states: here without an icon and before any choice, below
        // with a resource chosen and its day on show.
        Rig rig(*fx, /*iconAvailable=*/false);
        QVERIFY(rig.monitor.start());
        checkEveryControl(rig.monitor);
        if (QTest::currentTestFailed())
            return;
    }
    {
        Rig rig(*fx);
        QVERIFY(rig.monitor.start());
        rig.monitor.chooseResource(0);
        checkEveryControl(rig.monitor);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestMonitor::aboutNamesTheProduct() {
    auto fx = school();
    Rig rig(*fx);
    QVERIFY(rig.monitor.start());
    for (QAction* a : rig.monitor.findChildren<QAction*>())
        if (a->objectName() == u"mnuAbout")
            a->trigger();
    // The size is checked before first(), which may not be called on an empty list; a failed
    // comparison leaves the test here.
    QCOMPARE(rig.prompter.messages.size(), 1);
    QVERIFY(rig.prompter.messages.first().startsWith(QStringLiteral("Kelvo Dayglass")));
}

// These tests show widgets, so they need the full QApplication that this macro creates.
QTEST_MAIN(TestMonitor)
#include "tst_monitor.moc"
