/*
 * Plays whole tasks through the screens with pointer and keyboard and checks the files, prompts
 * and navigation that result. Each test prepares the same small school with writeSchool and a
 * fixed date, then works on a screen held by SignIn, by Schedule or by a row of the journeys
 * table. The first tests cover signing in, reserving a time and what Esc and Enter do with a
 * drop-down list open or closed. The last runs one main command per row and also checks whether
 * the screen was left or the dialog closed.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

#include "ActivityReportingDialog.h"
#include "AdminLabelDialog.h"
#include "HistoryDialog.h"
#include "ModalDriver.h"
#include "CalendarScreen.h"
#include "EmailOptionsDialog.h"
#include "Fixture.h"
#include "ManagementScreen.h"
#include "PasswordOptionsDialog.h"
#include "PendingLimitsDialog.h"
#include "RealInput.h"
#include "RecurringEditorNames.h"
#include "RecurringEditors.h"
#include "ResourcesScreen.h"
#include "ScheduleRig.h"
#include "ScheduleScreen.h"
#include "ScheduleScreenNames.h"
#include "SchoolInfoScreen.h"
#include "ScreenDriver.h"
#include "SignInScreen.h"
#include "TimetableScreen.h"
#include "UsageReportScreen.h"
#include "UsersScreen.h"
#include "recurring/RecurringRecord.h"
#include "school/Settings.h"

using namespace kelvo;
using namespace kelvo::test;

// The screens driven as a person drives them: clicks land where the pointer
// is, keys go to whatever has the keyboard, open lists included.

namespace {

const QDate kToday(2025, 3, 3);
// The file name is kToday written as year, month and day with two digits each, so the two
// constants have to change together.
const QString kDay = QStringLiteral("labs/Lab One/25-03-03.sch");

// Has to run before a screen is built, since the screens take their names and resources from these
// files. Each name in the list gets its own folder with labdata.res, for example
// "labs/Cart/labdata.res".
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Zed"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "Cart"});
    for (const char* lab : {"Lab One", "Cart"})
        f.write(QStringLiteral("labs/%1/labdata.res").arg(QLatin1String(lab)), {"local", "Periods", "45", "1", "6"});
}

struct SignIn {
    explicit SignIn(Fixture& f) : app(f, kToday) {
        // load() returns an error text, so an empty string means success. The settings go into the
        // context before the screen that uses it is created.
        QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
        navigator.available = {Screen::Schedule};
        title = std::make_unique<SignInScreen>(app.ctx, navigator);
        showFull(title.get());
    }
    QComboBox* names() const { return find<QComboBox>(title.get(), "NameList"); }
    // The order of the members matters: the screen was given the context and the navigator, and
    // being declared last it is destroyed before both.
    TestApp app;
    TestNavigator navigator;
    std::unique_ptr<SignInScreen> title;
};

// Fixes the date to kToday and the user to one of the names in writeSchool. It builds its own
// application, so nothing carries over from a SignIn except what is on disk.
struct Schedule : ScheduleRig {
    explicit Schedule(Fixture& f, const QString& user = QStringLiteral("Ann")) : ScheduleRig(f, kToday, user) {}
};

}  // namespace

class TestJourney : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void signInAndReserveWithTheMouse();
    void keysInAnOpenListStayInTheList_data();
    void keysInAnOpenListStayInTheList();
    void escapeStillLeavesWhenNoListIsOpen();
    void eachScreenWorksByMouse_data();
    void eachScreenWorksByMouse();
};

// An open drop-down list is a popup and takes the mouse and the keyboard for itself, so one left
// by a failed test would swallow the input of the next.
void TestJourney::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestJourney::signInAndReserveWithTheMouse() {
    Fixture f;
    writeSchool(f);
    f.write(kDay, {"Zed", "?", "--AVAILABLE--", "?"});

    // The teacher picks a name from the list and clicks "Login".
    SignIn signIn(f);
    QVERIFY(chooseInDropDown(signIn.names(), QStringLiteral("Ann")));
    QCOMPARE(signIn.names()->currentText(), QStringLiteral("Ann"));
    realClick(signIn.title.get(), "cmdLogin");
    QCOMPARE(signIn.navigator.opened, QList<Screen>{Screen::Schedule});
    QCOMPARE(signIn.app.ctx.state.CurrentUser, QStringLiteral("Ann"));

    // On the schedule screen: a resource from the drop-down, a tick, "Save Changes".
    Schedule s(f);
    QVERIFY(s.opened);
    QVERIFY(chooseInDropDown(s.resources(), QStringLiteral("Lab One")));
    auto* frame = find<QGroupBox>(s.main.get(), ScheduleNames::kDayFrame);
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->title(), QStringLiteral("Lab One"));
    QCOMPARE(s.list()->count(), 6);

    clickCheckBox(s.list(), 1);
    QCOMPARE(s.list()->item(1)->checkState(), Qt::Checked);
    auto* save = find<QPushButton>(s.main.get(), ScheduleNames::kSave);
    QVERIFY(save->isVisible());
    clickAt(save);
    // Only the free block has changed hands; the reservation in the first one must survive the
    // save.
    QCOMPARE(f.read(kDay).mid(0, 4), (QStringList{"Zed", "?", "Ann", "?"}));
    QVERIFY(!save->isVisible());
    QCOMPARE(s.app.prompter.messages, QStringList{"Schedule saved."});
    QCOMPARE(s.app.prompter.unexpected, QStringList());

    // "History" shows the change just saved; "Close" goes back to the day.
    QStringList historyRows;
    // The history dialog runs inside the click that opens it, so its step is registered first. It
    // copies the rows out because they are checked only after the dialog has closed.
    ModalDriver driver;
    driver.then([&](QWidget* dialog) {
        historyRows = static_cast<HistoryDialog*>(dialog)->rows();
        realClick(dialog, "cmdClose");
    });
    clickAt(find<QPushButton>(s.main.get(), ScheduleNames::kHistory));
    QVERIFY(driver.finished());
    QCOMPARE(historyRows.size(), 1);
    QVERIFY2(historyRows[0].contains(QStringLiteral(" | Free | Ann | Ann | ")), qPrintable(historyRows[0]));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestJourney::keysInAnOpenListStayInTheList_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("key");
    QTest::newRow("sign-in, Esc") << "sign-in" << int(Qt::Key_Escape);
    QTest::newRow("sign-in, Enter") << "sign-in" << int(Qt::Key_Return);
    QTest::newRow("sign-in, keypad Enter") << "sign-in" << int(Qt::Key_Enter);
    QTest::newRow("schedule, Esc") << "schedule" << int(Qt::Key_Escape);
    QTest::newRow("schedule, Enter") << "schedule" << int(Qt::Key_Return);
}

void TestJourney::keysInAnOpenListStayInTheList() {
    QFETCH(QString, screen);
    QFETCH(int, key);
    Fixture f;
    writeSchool(f);
    // True for both Return and the keypad Enter, so one flag gives the expected outcome for all
    // the rows.
    const bool enter = key != Qt::Key_Escape;

    if (screen == u"sign-in") {
        SignIn s(f);
        QVERIFY(openDropDown(s.names()));
        pressKey(Qt::Key_Down);
        // The list has the keyboard here, so Esc should only close it and Enter should only
        // choose. If the key got through to the screen, Esc would end the program and Enter would
        // sign in, as escapeStillLeavesWhenNoListIsOpen shows.
        pressKey(key);
        // The list closed; Enter chose the highlighted name, and nobody signed in.
        QTRY_VERIFY(!s.names()->view()->isVisible());
        QCOMPARE(s.app.end.count, 0);
        QCOMPARE(s.navigator.opened, QList<Screen>());
        // Esc leaves the box without a choice, index -1, while Enter takes the entry that Down
        // highlighted.
        QCOMPARE(s.names()->currentIndex() >= 0, enter);
        QVERIFY(s.title->isVisible());
    } else {
        Schedule s(f);
        // The spy counts from its creation on, so it has to exist before the keys are pressed.
        QSignalSpy left(s.main.get(), &ScheduleScreen::finished);
        QVERIFY(openDropDown(s.resources()));
        pressKey(Qt::Key_Down);
        pressKey(key);
        QTRY_VERIFY(!s.resources()->view()->isVisible());
        QCOMPARE(left.count(), 0);
        QVERIFY(s.main->isVisible());
        // Enter chose the resource, as a click on it would.
        QCOMPARE(find<QGroupBox>(s.main.get(), ScheduleNames::kDayFrame)->isVisible(), enter);
    }
}

// The counterpart of the test above: with the list closed again, the same keys act on the screen.
// Each block has its own screen, which is gone before the next one is shown.
void TestJourney::escapeStillLeavesWhenNoListIsOpen() {
    Fixture f;
    writeSchool(f);
    {
        SignIn s(f);
        QVERIFY(chooseInDropDown(s.names(), QStringLiteral("Zed")));
        pressKey(Qt::Key_Escape);
        QCOMPARE(s.app.end.count, 1);
    }
    {
        SignIn s(f);
        QVERIFY(chooseInDropDown(s.names(), QStringLiteral("Zed")));
        pressKey(Qt::Key_Return);
        QCOMPARE(s.navigator.opened, QList<Screen>{Screen::Schedule});
        QCOMPARE(s.app.ctx.state.CurrentUser, QStringLiteral("Zed"));
    }
    {
        Schedule s(f);
        QSignalSpy left(s.main.get(), &ScheduleScreen::finished);
        QVERIFY(chooseInDropDown(s.resources(), QStringLiteral("Cart")));
        // With the keyboard in the day's list and a change unsaved, Esc still
        // leaves at once.
        clickCheckBox(s.list(), 0);
        QVERIFY(s.list()->hasFocus());
        pressKey(Qt::Key_Escape);
        QCOMPARE(left.count(), 1);
        QCOMPARE(s.app.prompter.questions, QStringList());
    }
    {
        TestApp app(f, kToday);
        TestNavigator navigator;
        ManagementScreen manage(app.ctx, navigator);
        showFull(&manage);
        pressKey(Qt::Key_Escape);
        QCOMPARE(navigator.opened, QList<Screen>{Screen::SignIn});
    }
}

namespace {

// One journey per screen: its main command clicked where a mouse would click
// it, and what the click must have done. Screens replace one another, so a
// screen that is left must say finished(); a dialog must close.
struct MouseJourney {
    const char* name;
    std::function<QWidget*(TestApp&, TestNavigator&)> make;
    std::function<void(QWidget*, TestApp&)> act;
    std::function<bool(const Fixture&, TestApp&, TestNavigator&)> done;
    bool leaves = true;  // a full screen that the click leaves
};

void realClickOn(QWidget* screen, const char* name) {
    realClick(screen, QLatin1String(name));
}

// The table is built on the first call and then stays the same, so an index handed out by the
// _data slot still means the same row when the test runs.
const QList<MouseJourney>& journeys() {
    static const QList<MouseJourney> all{
        {"management opens the calendar", [](TestApp& a, TestNavigator& n) { return new ManagementScreen(a.ctx, n); },
         [](QWidget* w, TestApp&) { realClickOn(w, "cmdCalendar"); },
         [](const Fixture&, TestApp&, TestNavigator& n) { return n.opened == QList<Screen>{Screen::Calendar}; }, false},
        {"school information saves", [](TestApp& a, TestNavigator&) { return new SchoolInfoScreen(a.ctx); },
         [](QWidget* w, TestApp& a) {
             a.prompter.answerYes(true);  // "Save changes and exit?"
             clickAt(find<QLineEdit>(w, QStringLiteral("txtSchool")));
             // The click may put the cursor anywhere in the name, so End moves it behind the last
             // letter and " West" is appended. The key goes to the window, which passes it to the
             // widget with the focus.
             QTest::keyClick(w->windowHandle(), Qt::Key_End);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" West"));
             realClickOn(w, "cmdSave");
         },
         [](const Fixture& f, TestApp&, TestNavigator&) {
             return f.read("resource/kvdata.dat").value(13).endsWith(" West");
         }},
        {"calendar saves the weekends", [](TestApp& a, TestNavigator&) { return new CalendarScreen(a.ctx); },
         [](QWidget* w, TestApp& a) {
             a.prompter.answerYes(true);  // "Add all weekends to the inactive dates list?"
             realClickOn(w, "cmdWeekends");
             realClickOn(w, "cmdSave");
         },
         [](const Fixture& f, TestApp& a, TestNavigator&) {
             // The row count is only a lower bound; which dates were written is not checked here.
             return a.prompter.messages.contains("Calendar Changes Saved") && f.read("resource/cal.res").size() > 60;
         }},
        {"users adds a teacher", [](TestApp& a, TestNavigator&) { return new UsersScreen(a.ctx); },
         [](QWidget* w, TestApp& a) {
             a.prompter.answerInput(QStringLiteral("Newman, Ada"));
             a.prompter.answerYes(true);
             realClickOn(w, "cmdAdd");
         },
         [](const Fixture& f, TestApp&, TestNavigator&) {
             return f.read("resource/users.res").contains("Newman, Ada");
         },
         false},
        {"resources adds one", [](TestApp& a, TestNavigator&) { return new ResourcesScreen(a.ctx); },
         [](QWidget* w, TestApp& a) {
             a.prompter.answerInput(QStringLiteral("Room Four"));
             realClickOn(w, "cmdAdd");
         },
         [](const Fixture& f, TestApp&, TestNavigator&) { return f.read("labs/lab names.res").contains("Room Four"); },
         false},
        {"timetables cancel", [](TestApp& a, TestNavigator&) { return new TimetableScreen(a.ctx); },
         [](QWidget* w, TestApp&) { realClickOn(w, "cmdCancel"); },
         [](const Fixture&, TestApp&, TestNavigator&) { return true; }},
        {"limits close", [](TestApp& a, TestNavigator&) { return new PendingLimitsDialog(a.ctx); },
         [](QWidget* w, TestApp&) { realClickOn(w, "cmdClose"); },
         [](const Fixture&, TestApp&, TestNavigator&) { return true; }},
        {"activity reporting close", [](TestApp& a, TestNavigator&) { return new ActivityReportingDialog(a.ctx); },
         [](QWidget* w, TestApp&) { realClickOn(w, "cmdClose"); },
         [](const Fixture&, TestApp&, TestNavigator&) { return true; }},
        {"password options close", [](TestApp& a, TestNavigator&) { return new PasswordOptionsDialog(a.ctx); },
         [](QWidget* w, TestApp&) { realClickOn(w, "cmdClose"); },
         [](const Fixture&, TestApp&, TestNavigator&) { return true; }},
        {"e-mail notification saves",
         [](TestApp& a, TestNavigator&) { return new EmailOptionsDialog(a.ctx, QStringLiteral("Lab One")); },
         [](QWidget* w, TestApp& a) {
             a.prompter.answerYes(true);  // "Save these email settings?"
             realClickOn(w, "cmdSave");
         },
         [](const Fixture& f, TestApp&, TestNavigator&) { return f.exists("labs/Lab One/emailsettings.res"); }},
        {"administrator label from the list",
         [](TestApp& a, TestNavigator&) { return new AdminLabelDialog(a.ctx, QStringLiteral("Reserved")); },
         [](QWidget* w, TestApp&) {
             // The label box takes typing as well as a name from its list.
             clickAt(find<QComboBox>(w, QStringLiteral("Combo1")));
             // Selects the text already in the box, so that the typed label replaces it instead of
             // being inserted into it.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Science fair"));
             realClickOn(w, "cmdOK");
             QCOMPARE(static_cast<AdminLabelDialog*>(w)->label(), QStringLiteral("Science fair"));
         },
         [](const Fixture&, TestApp&, TestNavigator&) { return true; }},
        {"recurring times marks Wednesday",
         [](TestApp& a, TestNavigator&) {
             return new WeeklyEditorScreen(a.ctx, QStringLiteral("Lab One"), RecurringRecord());
         },
         [](QWidget* w, TestApp& a) {
             // Days count from 0 for Monday, so button 2 is Wednesday, and the saved record is
             // read with the same index.
             clickAt(find<QPushButton>(w, QString::fromLatin1(RecurringEditorNames::kDay).arg(2)));
             auto* list = find<QListWidget>(w, RecurringEditorNames::kBlockList);
             clickCheckBox(list, 1);
             clickCheckBox(list, 4);
             a.prompter.answerYes(true);  // "Mark selected times as Reserved?"
             realClickOn(w, RecurringEditorNames::kApply);
         },
         [](const Fixture& f, TestApp& a, TestNavigator&) {
             RecurringRecord r;
             // The record is read back from disk, where an empty return means success. Blocks 1
             // and 4 must be marked, while block 0, which was not ticked, must stay empty.
             return RecurringRecord::load(f.dir(), QStringLiteral("Lab One"), r).isEmpty() &&
                    a.prompter.questions == QStringList{"Mark selected times as Reserved?"} &&
                    r.recurringEntry(2, 1) == u"Reserved" && r.recurringEntry(2, 4) == u"Reserved" &&
                    r.recurringEntry(2, 0).isEmpty() && r.kindTrimmed() == u"week";
         },
         false},
        {"usage report makes a spreadsheet",
         [](TestApp& a, TestNavigator&) {
             // The school year is set in the context before the screen is created with it.
             a.ctx.state.FirstDayofSchool = QDate(2024, 9, 2);
             a.ctx.state.LastDayOfSchool = QDate(2025, 6, 20);
             return new UsageReportScreen(a.ctx);
         },
         [](QWidget* w, TestApp&) {
             clickCheckBox(find<QListWidget>(w, QStringLiteral("List1")), 0);
             clickAt(find<QCheckBox>(w, QStringLiteral("chkInclude1")));   // "Total Hours Used Per Resource"
             clickAt(find<QRadioButton>(w, QStringLiteral("chkStyle1")));  // "Spreadsheet"
             realClickOn(w, "Command1");
         },
         [](const Fixture& f, TestApp& a, TestNavigator&) {
             // No day file is written in this test, so the resource has no reservations and its
             // total on the second line is 0.
             return f.read(QStringLiteral("temp.csv")).value(1) == u"Lab One,0" &&
                    a.shell.opened == QList<QPair<QString, WindowState>>{{f.path("temp.csv"), WindowState::Maximised}};
         },
         false},
    };
    return all;
}

}  // namespace

void TestJourney::eachScreenWorksByMouse_data() {
    // The table holds only the index; the functions are fetched by it from journeys(), which
    // spares them from being passed through Qt Test as data.
    QTest::addColumn<int>("index");
    for (int i = 0; i < journeys().size(); ++i)
        QTest::newRow(journeys()[i].name) << i;
}

void TestJourney::eachScreenWorksByMouse() {
    QFETCH(int, index);
    const MouseJourney& j = journeys()[index];
    Fixture f;
    writeSchool(f);
    // With these settings the e-mail dialog opens ticked and with an address. Without them it
    // would open unticked, and saving would leave no file for that row's check to find.
    f.write(QStringLiteral("labs/Lab One/emailsettings.res"),
            {"head@example.org", "", "Lab request", "On", "On", "On", "On", "On", "On", "------", "Scheduling Rights",
             "Fail OK"});
    TestApp app(f, kToday);
    QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
    TestNavigator navigator;
    navigator.available = {Screen::Calendar};
    // Takes over the widget from make. It is declared after app and navigator, so it is destroyed
    // before the objects it refers to.
    std::unique_ptr<QWidget> screen(j.make(app, navigator));
    auto* dialog = qobject_cast<QDialog*>(screen.get());
    std::unique_ptr<QSignalSpy> finished;
    if (auto* base = qobject_cast<ScreenBase*>(screen.get()))
        finished = std::make_unique<QSignalSpy>(base, &ScreenBase::finished);
    if (dialog) {
        screen->show();
        // Typed keys go to whatever has the focus, so the dialog must be the active window before
        // the journey starts. It is shown without exec(), so act can run right here.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    } else {
        showFull(screen.get());
    }

    j.act(screen.get(), app);
    QVERIFY(j.done(f, app, navigator));
    if (dialog)
        QTRY_VERIFY(!dialog->isVisible());
    else
        QCOMPARE(finished->count(), j.leaves ? 1 : 0);
    QCOMPARE(app.prompter.unexpected, QStringList());
}

QTEST_MAIN(TestJourney)
#include "tst_journey.moc"
