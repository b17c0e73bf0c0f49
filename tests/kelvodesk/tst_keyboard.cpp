#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "DropDown.h"
#include "Fixture.h"
#include "FocusVisible.h"
#include "ModalDriver.h"
#include "RealInput.h"
#include "ScheduleRig.h"
#include "ScheduleScreen.h"
#include "ScheduleScreenNames.h"
#include "ScreenCatalogue.h"
#include "ScreenDriver.h"
#include "SignInScreen.h"
#include "school/Settings.h"
#include "users/PasswordRecord.h"

using namespace kelvo;
using namespace kelvo::test;

// The schedule screen and the sign-in used without a mouse: every key goes to
// whatever has the keyboard, as on a real desk.

namespace {

const QDate kToday(2025, 3, 3);  // a Monday
const QString kToday_ = QStringLiteral("labs/Lab One/25-03-03.sch");
const QString kCartToday = QStringLiteral("labs/Cart/25-03-03.sch");
const QString kLocked = QStringLiteral("This lab is inactive and changes to the schedule cannot be made at this time.");

// Two resources with Periods 1 to 6, the second locked; Ann has a password.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Zed"},
                     {QString(), PasswordRecord::make(QStringLiteral("apple"), kTestIterations)},
                     QStringLiteral("pass"));
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "*Cart"});
    for (const char* lab : {"Lab One", "Cart"})
        f.write(QStringLiteral("labs/%1/labdata.res").arg(QLatin1String(lab)), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("resource/cal.res"),
            {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------", "----------"});
}

void typeText(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
}

struct Schedule : ScheduleRig {
    explicit Schedule(const Fixture& f, const QString& user = QStringLiteral("Ann"), bool manager = false)
        : ScheduleRig(f, kToday, user, manager) {}
    QWidget* calendarGrid() const {
        return find<QCalendarWidget>(main.get(), ScheduleNames::kCalendar)
            ->findChild<QWidget*>("qt_calendar_calendarview");
    }
    QPushButton* save() const { return find<QPushButton>(main.get(), ScheduleNames::kSave); }
};

// Presses Tab until `target` has the keyboard; false after a whole round without it.
bool tabTo(QWidget* target) {
    for (int i = 0; i < 40 && !target->hasFocus(); ++i)
        pressKey(Qt::Key_Tab);
    return target->hasFocus();
}

// What a tick left behind: the lines, their ticks, what was said and asked,
// and the day file once saved.
struct Outcome {
    QStringList lines;
    QList<bool> ticks;
    QStringList messages;
    QStringList questions;
    QStringList file;
    bool operator==(const Outcome&) const = default;
};

QDebug operator<<(QDebug d, const Outcome& o) {
    return d << o.lines << o.ticks << o.messages << o.questions << o.file;
}

char* toString(const Outcome& o) {
    QString text;
    QDebug(&text) << o;
    return qstrdup(qPrintable(text));
}

}  // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FocusVisible::install(); }
    void cleanup();
    void enterTicksAsAClickDoes_data();
    void enterTicksAsAClickDoes();
    void spaceNeverTicks();
    void signInReserveSaveAndLeave();
    void pendingScanLeavesTheFocus();
    void enterOnQuitQuits();
    void focusIsShownFromTheStart();
    void typedNamesKeepTheirSpaces_data();
    void typedNamesKeepTheirSpaces();
    void datePickersOpenTheirCalendarByKeys_data();
    void datePickersOpenTheirCalendarByKeys();
    void tabLeavesADatePicker_data();
    void tabLeavesADatePicker();
};

void TestKeyboard::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestKeyboard::enterTicksAsAClickDoes_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<int>("resource");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<QString>("holder");  // of the block in the file afterwards
    // Each resource today: Zed holds Period 1, Ann Period 2, the rest are free.
    const QString free = QStringLiteral("--AVAILABLE--");
    const QStringList saved{"Schedule saved."};
    QTest::newRow("free block, reserved") << "Ann" << false << 0 << 2 << saved << "Ann";
    QTest::newRow("own block, cancelled") << "Ann" << false << 0 << 1 << saved << free;
    QTest::newRow("another's block, refused") << "Ann" << false << 0 << 0 << QStringList() << "Zed";
    QTest::newRow("locked resource, refused") << "Ann" << false << 1 << 3 << QStringList{kLocked} << free;
    QTest::newRow("manager takes over, asked") << "Mia" << true << 0 << 0 << saved << "Mia";
}

void TestKeyboard::enterTicksAsAClickDoes() {
    QFETCH(QString, user);
    QFETCH(bool, manager);
    QFETCH(int, resource);
    QFETCH(int, row);
    QFETCH(QStringList, said);
    QFETCH(QString, holder);

    auto run = [&](bool byKey) {
        Fixture f;
        writeSchool(f);
        const QStringList start{"Zed", "?", "Ann", "?", "--AVAILABLE--", "?", "--AVAILABLE--", "?"};
        f.write(kToday_, start);
        f.write(kCartToday, start);
        Schedule s(f, user, manager);
        s.app.prompter.answerYes(true);  // "Override scheduled time for user Zed?"
        Outcome o;
        s.main->chooseResource(resource);
        if (byKey) {
            // Tab to the list, down from the first line to the block, then Enter.
            if (!tabTo(s.list()))
                return o;
            for (int i = 0; i < row; ++i)
                pressKey(Qt::Key_Down);
            if (s.list()->currentRow() != row)
                return o;
            pressKey(Qt::Key_Return);
        } else {
            clickCheckBox(s.list(), row);
        }
        o.lines = texts(s.list());
        o.ticks = ticks(s.list());
        if (s.save()->isVisible()) {
            if (byKey) {
                if (tabTo(s.save()))
                    pressKey(Qt::Key_Return);
            } else {
                clickAt(s.save());
            }
        }
        o.messages = s.app.prompter.messages;
        o.questions = s.app.prompter.questions;
        o.file = f.read(resource == 0 ? kToday_ : kCartToday);
        return o;
    };
    const Outcome clicked = run(false);
    const Outcome pressed = run(true);
    QCOMPARE(pressed, clicked);
    QCOMPARE(clicked.messages, said);
    QCOMPARE(clicked.file.value(2 * row), holder);
    QCOMPARE(clicked.questions, manager ? QStringList{"Override scheduled time for user Zed?"} : QStringList());
}

void TestKeyboard::spaceNeverTicks() {
    Fixture f;
    writeSchool(f);
    Schedule s(f);
    s.main->chooseResource(0);
    QVERIFY(tabTo(s.list()));
    for (int i = 0; i < 3; ++i) {
        pressKey(Qt::Key_Space);
        pressKey(Qt::Key_Down);
    }
    QCOMPARE(s.list()->currentRow(), 3);
    QCOMPARE(ticks(s.list()), QList<bool>(6, false));
    QVERIFY(!s.save()->isVisible());
}

void TestKeyboard::signInReserveSaveAndLeave() {
    Fixture f;
    writeSchool(f);
    const QString tuesday = QStringLiteral("labs/Lab One/25-03-04.sch");

    // Sign-in: the name drop-down has the keyboard when the screen opens.
    {
        TestApp app(f, kToday);
        QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
        app.navigator.available = {Screen::Schedule};
        SignInScreen title(app.ctx, app.navigator);
        showFull(&title);
        auto* names = find<QComboBox>(&title, "NameList");
        QVERIFY(names->hasFocus());
        pressKey(Qt::Key_Down);  // "Ann", the first name
        QCOMPARE(names->currentText(), QStringLiteral("Ann"));
        ModalDriver driver;
        driver.then([](QWidget* dialog) {
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // Keys typed before the field has the focus would be lost.
            QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QWidget*>(QStringLiteral("txtPassword")));
            typeText(QStringLiteral("apple"));
            pressKey(Qt::Key_Return);
        });
        pressKey(Qt::Key_Return);
        QVERIFY(driver.finished());
        QCOMPARE(app.prompter.messages, QStringList());
        QCOMPARE(app.navigator.opened, QList<Screen>{Screen::Schedule});
        QCOMPARE(app.ctx.state.CurrentUser, QStringLiteral("Ann"));
    }

    // The schedule: the resource drop-down has the keyboard first.
    Schedule s(f);
    QVERIFY(s.opened);
    QSignalSpy left(s.main.get(), &ScheduleScreen::finished);
    QVERIFY(s.resources()->hasFocus());
    pressKey(Qt::Key_Down);
    QCOMPARE(find<QGroupBox>(s.main.get(), ScheduleNames::kDayFrame)->title(), QStringLiteral("Lab One"));

    // Tab to the calendar, a day on with the arrow key; the day list and its name follow.
    pressKey(Qt::Key_Tab);
    QVERIFY(s.calendarGrid()->hasFocus());
    pressKey(Qt::Key_Right);
    QCOMPARE(s.main->DisplayDay(), QDate(2025, 3, 4));
    QCOMPARE(s.list()->accessibleName(), QStringLiteral("Schedule for Tuesday, March 4, 2025"));

    // Tab passes the day's History on the way to its list; down to Period 3,
    // Enter reserves it.
    pressKey(Qt::Key_Tab);
    QVERIFY(find<QPushButton>(s.main.get(), ScheduleNames::kHistory)->hasFocus());
    pressKey(Qt::Key_Tab);
    QVERIFY(s.list()->hasFocus());
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);
    QCOMPARE(ticks(s.list()), (QList<bool>{false, false, true, false, false, false}));

    // "Save Changes" is next in the Tab order; Enter presses it.
    pressKey(Qt::Key_Tab);
    QVERIFY(s.save()->hasFocus());
    pressKey(Qt::Key_Return);
    QCOMPARE(s.app.prompter.messages, QStringList{"Schedule saved."});
    QCOMPARE(f.read(tuesday).mid(0, 6), (QStringList{"--AVAILABLE--", "?", "--AVAILABLE--", "?", "Ann", "?"}));
    // The button is gone; the keyboard is back on the line just reserved.
    QVERIFY(!s.save()->isVisible());
    QVERIFY(s.list()->hasFocus());
    QCOMPARE(s.list()->currentRow(), 2);

    // Esc leaves.
    pressKey(Qt::Key_Escape);
    QCOMPARE(left.count(), 1);
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

void TestKeyboard::pendingScanLeavesTheFocus() {
    Fixture f;
    writeSchool(f);
    f.write(kToday_, {"Ann", "?"});
    Schedule s(f);
    s.main->chooseResource(0);
    auto* pending = find<QListWidget>(s.main.get(), ScheduleNames::kPendingList);
    QCOMPARE(pending->count() > 0, true);
    const QStringList before = texts(pending);

    // The scan that runs once the screen is on view, with the keyboard on the calendar.
    QVERIFY(tabTo(s.calendarGrid()));
    s.main->afterShown();
    QVERIFY(s.calendarGrid()->hasFocus());

    // "Refresh" pressed from the keyboard scans again and keeps the keyboard.
    auto* refresh = find<QPushButton>(s.main.get(), ScheduleNames::kRefresh);
    QVERIFY(tabTo(refresh));
    pressKey(Qt::Key_Return);
    QCOMPARE(texts(pending), before);
    QVERIFY(refresh->hasFocus());
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

void TestKeyboard::enterOnQuitQuits() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
    app.navigator.available = {Screen::Schedule};
    SignInScreen title(app.ctx, app.navigator);
    showFull(&title);
    pressKey(Qt::Key_Down);  // a name chosen: Enter elsewhere would sign in
    QVERIFY(tabTo(find<QPushButton>(&title, "cmdQuit")));
    pressKey(Qt::Key_Return);
    QCOMPARE(app.end.count, 1);
    QCOMPARE(app.navigator.opened, QList<Screen>());
}

// Styles draw the focus frame only in a window marked as driven by the
// keyboard; each window is so marked as it opens, dialogs included.
void TestKeyboard::focusIsShownFromTheStart() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
    SignInScreen title(app.ctx, app.navigator);
    showFull(&title);
    QVERIFY(title.testAttribute(Qt::WA_KeyboardFocusChange));
    bool dialogShown = false;
    ModalDriver driver;
    driver.then([&dialogShown](QWidget* dialog) {
        dialogShown = dialog->testAttribute(Qt::WA_KeyboardFocusChange);
        // A key pressed before the dialog has the focus would be lost.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_VERIFY(dialog->isAncestorOf(QApplication::focusWidget()));
        pressKey(Qt::Key_Escape);
    });
    pressKey(Qt::Key_Down);
    pressKey(Qt::Key_Return);  // the password prompt
    QVERIFY(driver.finished());
    QVERIFY(dialogShown);
}

void TestKeyboard::typedNamesKeepTheirSpaces_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("resource on the schedule screen") << "schedule"
                                                     << "lab t"
                                                     << "Lab Two";
    QTest::newRow("name at sign-in") << "sign-in"
                                     << "Mary A"
                                     << "Mary Ann";
}

// A name typed into a closed drop-down chooses it, spaces and all; the space
// opens the list only once nothing has been typed for a second.
void TestKeyboard::typedNamesKeepTheirSpaces() {
    QFETCH(QString, screen);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    Fixture f;
    writeSchool(f);
    f.writeInstalled({"Mary", "Mary Ann", "Zed"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "Lab Two", "*Cart"});
    f.write(QStringLiteral("labs/Lab Two/labdata.res"), {"local", "Periods", "45", "1", "6"});

    std::unique_ptr<Schedule> schedule;
    std::unique_ptr<TestApp> app;
    std::unique_ptr<SignInScreen> title;
    QComboBox* box = nullptr;
    if (screen == u"schedule") {
        schedule = std::make_unique<Schedule>(f);
        box = schedule->resources();
    } else {
        app = std::make_unique<TestApp>(f, kToday);
        QCOMPARE(Settings::load(f.dir(), app->ctx.state.settings), QString());
        title = std::make_unique<SignInScreen>(app->ctx, app->navigator);
        showFull(title.get());
        box = find<QComboBox>(title.get(), "NameList");
    }
    QVERIFY(box->hasFocus());

    typeText(typed);
    QVERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), chosen);
    if (schedule)
        QCOMPARE(find<QGroupBox>(schedule->main.get(), ScheduleNames::kDayFrame)->title(), chosen);

    QTest::qWait(DropDown::kTypingMs + 100);
    pressKey(Qt::Key_Space);
    QTRY_VERIFY(box->view()->isVisible());
    pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), chosen);
    if (title)
        QCOMPARE(app->end.count, 0);
}

// The catalogue's number for the screen of that name; -1 when there is none.
static int catalogueIndexOf(const QString& screen) {
    for (int i = 0; i < screenCases().size(); ++i)
        if (screen == QLatin1String(screenCases()[i].name))
            return i;
    return -1;
}

void TestKeyboard::datePickersOpenTheirCalendarByKeys_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* screen : {"recurring step 4", "recurring times, rotating", "usage reports"}) {
        QTest::addRow("%s, F4", screen) << QString::fromLatin1(screen) << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::addRow("%s, Alt+Down", screen)
            << QString::fromLatin1(screen) << int(Qt::Key_Down) << int(Qt::AltModifier);
    }
}

// A date picker's calendar opens from the keyboard as a drop-down's list
// does; in it the arrows move, Enter chooses, and Esc closes the calendar
// alone, never the screen under it.
void TestKeyboard::datePickersOpenTheirCalendarByKeys() {
    QFETCH(QString, screen);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const int index = catalogueIndexOf(screen);
    QVERIFY(index >= 0);
    ShownScreen s(index, QSize(1024, 768));
    QVERIFY(s.exposed);
    s.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
    auto* picker = s.screen->findChild<QDateEdit*>(QStringLiteral("SDate"));
    QVERIFY(picker);
    picker->setFocus(Qt::TabFocusReason);
    const QDate before = picker->date();
    const auto open = [&] {
        QTest::keyClick(picker, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QWidget* popup = QApplication::activePopupWidget();
        return popup && popup->findChild<QCalendarWidget*>();
    };

    QVERIFY(open());
    pressKey(Qt::Key_Right);
    pressKey(Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(picker->date(), before.addDays(1));
    QVERIFY(s.screen->isVisible());

    QVERIFY(open());
    pressKey(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(s.screen->isVisible());
    QCOMPARE(picker->date(), before.addDays(1));
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

void TestKeyboard::tabLeavesADatePicker_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    // The picker's sections (month, day, year) are the arrows' to move
    // between; Tab goes on to the next control whichever section is chosen.
    QTest::newRow("usage reports, Tab") << "usage reports" << "SDate" << int(Qt::Key_Tab) << "EDate";
    QTest::newRow("usage reports, Shift+Tab") << "usage reports" << "EDate" << int(Qt::Key_Backtab) << "SDate";
    QTest::newRow("recurring step 4, Tab") << "recurring step 4" << "SDate" << int(Qt::Key_Tab) << "cmdContinue";
}

void TestKeyboard::tabLeavesADatePicker() {
    QFETCH(QString, screen);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    const int index = catalogueIndexOf(screen);
    QVERIFY(index >= 0);
    ShownScreen s(index, QSize(1024, 768));
    QVERIFY(s.exposed);
    s.screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.screen.get()));
    auto* picker = s.screen->findChild<QDateEdit*>(from);
    QWidget* next = s.screen->findChild<QWidget*>(to);
    QVERIFY(picker && next);
    for (int section = 0; section < picker->sectionCount(); ++section) {
        picker->setFocus(key == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        picker->setCurrentSectionIndex(section);
        pressKey(key);
        QVERIFY2(next->hasFocus(), qPrintable(QStringLiteral("from section %1").arg(section)));
    }
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
