/*
 * Drives the calendar setup screen against a fixture's calendar file and checks the list of
 * inactive dates, the limits of the date pickers, the prompts and the saved result. Each test
 * builds an OpenCalendar, which writes the file first and then opens the screen on it. Edits stay
 * in the screen until "Save" writes them. Dates are listed and saved in text order, so the
 * expected lists are not in calendar order.
 */
#include <QApplication>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "CalendarScreen.h"
#include "Fixture.h"
#include "ScreenDriver.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QStringList kFillers{"----------", "----------", "----------", "----------", "----------"};

// The members are declared in the order they depend on each other: the fixture, the application
// built on it, then the form. They are destroyed in reverse, so the form goes first.
struct OpenCalendar {
    explicit OpenCalendar(const QStringList& inactive) : app(fixture) {
        // The file starts with the first and last day of school, followed by five filler lines and
        // then one inactive date per line.
        fixture.write(QStringLiteral("resource/cal.res"), QStringList{"9/4/2006", "9/17/2006"} + kFillers + inactive);
        form = std::make_unique<CalendarScreen>(app.ctx);
        // The unique_ptr owns the form. If closing also deleted it, the tests would read a dead
        // object after "Save" and it would be deleted twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    QListWidget* list() const { return find<QListWidget>(form.get(), QStringLiteral("List1")); }
    QDateEdit* picker(const char* name) const { return find<QDateEdit>(form.get(), QLatin1String(name)); }
    void click(const char* name) const { test::click(form.get(), QLatin1String(name)); }
    QStringList shown() const { return texts(list()); }
    QStringList file() const { return fixture.read(QStringLiteral("resource/cal.res")); }

    Fixture fixture;
    TestApp app;
    std::unique_ptr<CalendarScreen> form;
};

}  // namespace

class TestSetupCalendar : public QObject {
    Q_OBJECT
private slots:
    void opensWithDatesSortedAsText();
    void addAndRemove();
    void weekendsAndClear();
    void saveWritesTheFileAndReturns();
    void cancelWritesNothing();
    void lastDayMustFollowFirstDay();
};

void TestSetupCalendar::opensWithDatesSortedAsText() {
    OpenCalendar s({"9/5/2006", "", "10/2/2006"});
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Setup Calendar"));
    QCOMPARE(s.picker("FirstDay")->date(), QDate(2006, 9, 4));
    QCOMPARE(s.picker("LastDay")->date(), QDate(2006, 9, 17));
    QCOMPARE(s.picker("AddDay")->date(), QDate(2006, 9, 4));
    QCOMPARE(s.picker("AddDay")->maximumDate(), QDate(2006, 9, 17));
    // Text order puts "10/2/2006" first because "1" sorts before "9". The empty line is dropped,
    // while a date after the last day, 9/17/2006, is still listed.
    QCOMPARE(s.shown(), (QStringList{"10/2/2006", "9/5/2006"}));

    // A new last day moves the add picker's limit along.
    s.picker("LastDay")->setDate(QDate(2007, 6, 1));
    QCOMPARE(s.picker("AddDay")->maximumDate(), QDate(2007, 6, 1));
}

void TestSetupCalendar::addAndRemove() {
    OpenCalendar s({"9/5/2006"});
    s.picker("AddDay")->setDate(QDate(2006, 9, 12));
    s.click("cmdAdd");
    QCOMPARE(s.shown(), (QStringList{"9/12/2006", "9/5/2006"}));
    // The picker has not been changed since the first click, so the same date is offered again and
    // must be refused.
    s.click("cmdAdd");
    QCOMPARE(s.app.prompter.messages, QStringList{"This date is already on the list."});
    QCOMPARE(s.shown().size(), 2);

    // Both the selection and the current row are cleared, so that "Remove" finds nothing to act on
    // whichever of them it looks at.
    s.list()->clearSelection();
    s.list()->setCurrentRow(-1);
    s.click("cmdRemove");
    QCOMPARE(s.app.prompter.messages.last(),
             QStringLiteral("First select a date from the list that you want to remove..."));
    // Row 1 is "9/5/2006", as "9/12/2006" sorts before it.
    s.list()->setCurrentRow(1);
    s.click("cmdRemove");
    QCOMPARE(s.shown(), QStringList{"9/12/2006"});
    QVERIFY(s.app.prompter.questions.isEmpty());
}

void TestSetupCalendar::weekendsAndClear() {
    OpenCalendar s({"9/9/2006", "12/24/2005", "9/6/2006"});
    s.app.prompter.answerYes(true);
    s.click("cmdWeekends");
    QCOMPARE(s.app.prompter.questions, QStringList{"Add all weekends to the inactive dates list?"});
    // School runs from Monday 9/4 to Sunday 9/17, which gives the weekend days 9, 10, 16 and 17,
    // the last day included. 9/9 was already listed and appears once, the weekday 9/6 stays, and
    // 12/24/2005, which lies before the first day, is gone.
    QCOMPARE(s.shown(), (QStringList{"9/10/2006", "9/16/2006", "9/17/2006", "9/6/2006", "9/9/2006"}));

    s.app.prompter.answerYes(false);
    s.click("cmdClear");
    QCOMPARE(s.shown().size(), 5);
    s.app.prompter.answerYes(true);
    s.click("cmdClear");
    QCOMPARE(s.app.prompter.questions.last(), QStringLiteral("Clear all dates from inactive dates list?"));
    QCOMPARE(s.shown(), QStringList());
}

void TestSetupCalendar::saveWritesTheFileAndReturns() {
    OpenCalendar s({"9/5/2006"});
    QSignalSpy finished(s.form.get(), &CalendarScreen::finished);
    s.picker("FirstDay")->setDate(QDate(2006, 8, 28));
    // The picker's limit is still the old last day, 9/17/2006, so it cannot take this date yet. It
    // is set again below, once the last day has moved.
    s.picker("AddDay")->setDate(QDate(2006, 10, 2));
    s.picker("LastDay")->setDate(QDate(2007, 6, 15));
    s.picker("AddDay")->setDate(QDate(2006, 10, 2));
    s.click("cmdAdd");
    s.click("cmdSave");

    const QStringList expected =
        QStringList{"8/28/2006", "6/15/2007"} + kFillers + QStringList{"10/2/2006", "9/5/2006"};
    QCOMPARE(s.file(), expected);
    QCOMPARE(s.app.prompter.messages, QStringList{"Calendar Changes Saved"});
    QCOMPARE(finished.count(), 1);
    QVERIFY(!s.form->isVisible());
    // The new last day is in the program state at once, without the file being read again.
    QCOMPARE(s.app.ctx.state.LastDayOfSchool, QDate(2007, 6, 15));
}

void TestSetupCalendar::cancelWritesNothing() {
    OpenCalendar s({"9/5/2006"});
    const QByteArray before = s.fixture.readBytes(QStringLiteral("resource/cal.res"));
    QSignalSpy finished(s.form.get(), &CalendarScreen::finished);
    s.app.prompter.answerYes(true);
    // Empties the list on screen, so that an unwanted write on "Cancel" would change the file.
    s.click("cmdClear");
    s.click("cmdCancel");
    QCOMPARE(s.fixture.readBytes(QStringLiteral("resource/cal.res")), before);
    QCOMPARE(finished.count(), 1);
}

void TestSetupCalendar::lastDayMustFollowFirstDay() {
    OpenCalendar s({});
    s.form->show();
    QApplication::setActiveWindow(s.form.get());
    // Focus changes reach the widgets only in an active window, so the test has to wait for
    // activation first.
    QVERIFY(QTest::qWaitForWindowActive(s.form.get()));

    // Leaving the first-day picker warns, but lets the focus move on.
    QDateEdit* first = s.picker("FirstDay");
    first->setFocus();
    // 9/20 lies after the last day, 9/17, so the two dates are now in the wrong order.
    first->setDate(QDate(2006, 9, 20));
    s.list()->setFocus();
    QCOMPARE(s.app.prompter.messages, QStringList{"Start Date must be before End Date!"});
    // Lets pending events run, so that a delayed return of the focus to the first picker would
    // show up in the next check.
    QTest::qWait(20);
    QVERIFY(s.list()->hasFocus());

    // Leaving the last-day picker in the same state keeps the focus there.
    QDateEdit* last = s.picker("LastDay");
    last->setFocus();
    s.list()->setFocus();
    QCOMPARE(s.app.prompter.messages.size(), 2);
    // Retries for a while, because the focus may come back only after the event loop has run.
    QTRY_VERIFY(last->hasFocus());

    // 9/30 is after 9/20, so the order is right again: no third message comes, and the focus may
    // leave.
    last->setDate(QDate(2006, 9, 30));
    s.list()->setFocus();
    QCOMPARE(s.app.prompter.messages.size(), 2);
    QVERIFY(s.list()->hasFocus());
}

QTEST_MAIN(TestSetupCalendar)
#include "tst_setupcalendar.moc"
