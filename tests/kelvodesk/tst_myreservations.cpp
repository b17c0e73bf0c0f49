#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "FileAge.h"
#include "Fixture.h"
#include "ModalDriver.h"
#include "MyReservationsDialog.h"
#include "MyReservationsDialogNames.h"
#include "RealInput.h"
#include "SaveFileChooser.h"
#include "ScheduleRig.h"
#include "ScheduleScreenNames.h"
#include "ScreenDriver.h"

using namespace kelvo;
using namespace kelvo::test;

// "My Reservations" on the schedule screen, driven as a person drives it.
class TestMyReservations : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void openADayAndExportByMouse();
    void unsavedTicksAreAskedAboutAndEscCloses();
    void administratorHasNone();
    void remembersFirstThenChecks();
};

namespace {

const QDate kToday(2025, 3, 3);
const QString kChangeQuestion = QStringLiteral(
    "You have made changes to the schedule. If you change schedules without first pressing the SAVE "
    "button, those changes will be lost. Do you want to continue and lose your changes?");

// Ann holds a period in Lab One tomorrow and two half hours in the Cart on
// Wednesday; her block of last week is past.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Zed"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "Cart"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Cart/labdata.res"), {"local", "Times", "30", "9:00:00 AM", "3:00:00 PM"});
    f.write(QStringLiteral("labs/Lab One/25-02-24.sch"), {"Ann", "?"});
    f.write(QStringLiteral("labs/Lab One/25-03-04.sch"), {"--AVAILABLE--", "?", "Ann", "?Choir"});
    f.write(QStringLiteral("labs/Cart/25-03-05.sch"), {"--AVAILABLE--", "?", "Ann", "?Art, \"clay\"", "Ann", "?Art"});
}

QStringList column(const QTreeWidget* list, int c) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(c);
    return out;
}

// Where a row of the list is, in its window.
QPoint rowInWindow(QTreeWidget* list, int row) {
    return list->viewport()->mapTo(list->window(), list->visualItemRect(list->topLevelItem(row)).center());
}

// A double click sent to the window, which makes a double click of two clicks
// as it does for a mouse.
void doubleClickRow(QTreeWidget* list, int row) {
    QTest::mouseDClick(list->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, rowInWindow(list, row));
}

}  // namespace

void TestMyReservations::cleanup() {
    SaveFileChooser::setNextAnswer(std::nullopt);
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
}

// The button opens the list; "Export to Calendar..." writes the file the
// save dialog names and hands it to the desktop; a double click on a row
// shows that day of that resource on the screen and closes the list.
void TestMyReservations::openADayAndExportByMouse() {
    Fixture f;
    writeSchool(f);
    ScheduleRig rig(f, kToday);
    QTemporaryDir out;
    const QString ics = out.filePath(QStringLiteral("mine.ics"));

    ModalDriver driver;
    driver.then([&](QWidget* w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* list = find<QTreeWidget>(w, MyReservationsNames::kList);
        QCOMPARE(column(list, 2), QStringList({"Lab One", "Cart", "Cart"}));
        QCOMPARE(column(list, 1).first(), QStringLiteral("Period 2"));
        QCOMPARE(column(list, 3), QStringList({"Choir", "Art, \"clay\"", "Art"}));

        SaveFileChooser::setNextAnswer(ics);
        realClick(w, MyReservationsNames::kExport);
        QVERIFY(QFile::exists(ics));
        QCOMPARE(rig.app.shell.opened, (QList<QPair<QString, WindowState>>{{ics, WindowState::Normal}}));

        doubleClickRow(list, 1);
    });
    realClick(rig.main.get(), ScheduleNames::kMyReservations);
    QTRY_VERIFY(driver.finished());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(find<QComboBox>(rig.main.get(), ScheduleNames::kResourceChooser)->currentText(), QStringLiteral("Cart"));
    QCOMPARE(rig.main->DisplayDay(), QDate(2025, 3, 5));
    QCOMPARE(find<QCalendarWidget>(rig.main.get(), ScheduleNames::kCalendar)->selectedDate(), QDate(2025, 3, 5));
    QCOMPARE(rig.main->blocks().value(1).holder, QStringLiteral("Ann"));

    // The file holds the two half hours as one event, with both activities.
    QFile file(ics);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.count("BEGIN:VEVENT"), 2);
    QVERIFY(bytes.contains("SUMMARY:Art\\, \"clay\"\\, Art\r\n"));
    QCOMPARE(rig.app.prompter.unexpected, QStringList());
}

// With unsaved ticks, Enter on a row asks the screen's question; No keeps the
// ticks and the list, and Esc then closes the list.
void TestMyReservations::unsavedTicksAreAskedAboutAndEscCloses() {
    Fixture f;
    writeSchool(f);
    ScheduleRig rig(f, kToday);
    QVERIFY(chooseInDropDown(rig.resources(), QStringLiteral("Lab One")));
    clickCheckBox(rig.list(), 3);
    QVERIFY(rig.main->MadeChanges());

    bool stayed = false;
    ModalDriver driver;
    driver.then([&](QWidget* w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* list = find<QTreeWidget>(w, MyReservationsNames::kList);
        clickAt(list->viewport(), list->viewport()->mapFrom(list->window(), rowInWindow(list, 1)));
        rig.app.prompter.answerYes(false);
        pressKey(Qt::Key_Return);
        stayed = w->isVisible();
        pressKey(Qt::Key_Escape);
    });
    realClick(rig.main.get(), ScheduleNames::kMyReservations);
    QTRY_VERIFY(driver.finished());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QVERIFY(stayed);
    QCOMPARE(rig.app.prompter.questions, QStringList{kChangeQuestion});
    QVERIFY(rig.main->MadeChanges());
    QCOMPARE(rig.main->DisplayDay(), kToday);
    QCOMPARE(rig.main->blocks().value(3).holder, QStringLiteral("Ann"));
    QCOMPARE(rig.app.prompter.unexpected, QStringList());
}

// The administrator reserves under a label, not a name of their own.
void TestMyReservations::administratorHasNone() {
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    app.ctx.state.AdminScheduling = true;
    ScheduleScreen main(app.ctx);
    QVERIFY(main.open());
    showFull(&main);
    QVERIFY(!find<QPushButton>(&main, ScheduleNames::kMyReservations)->isVisible());
}

// With a day index, the list is first what this workstation remembers, at
// once, and then what the day files say: here another workstation has taken
// Ann's block in Lab One and given her one on Thursday since. The row she is
// on stays hers.
void TestMyReservations::remembersFirstThenChecks() {
    Fixture f;
    writeSchool(f);
    // Only files left alone a while are remembered.
    for (const char* day : {"labs/Lab One/25-03-04.sch", "labs/Cart/25-03-05.sch"})
        QVERIFY(ageBy(f.path(QLatin1String(day)), std::chrono::hours(1)));
    QTest::qSleep(1100);  // nor files whose details changed within the last second
    ScheduleRig rig(f, kToday);
    QTemporaryDir cache;
    rig.app.ctx.dir.setDayIndexFile(cache.filePath(QStringLiteral("day.idx")));
    const QStringList resources{QStringLiteral("Lab One"), QStringLiteral("Cart")};
    const auto stays = [](const QString&, const QDate&) { return false; };
    {
        MyReservationsDialog first(rig.app.ctx, resources, {}, stays);
        QVERIFY(!first.checking());  // nothing remembered yet: read at once
        QCOMPARE(first.reservations().size(), 3);
    }

    f.write(QStringLiteral("labs/Lab One/25-03-04.sch"), {"Zed", "?Choir"});
    f.write(QStringLiteral("labs/Lab One/25-03-06.sch"), {"Ann", "?Maths"});
    MyReservationsDialog later(rig.app.ctx, resources, {}, stays);
    auto* list = find<QTreeWidget>(&later, MyReservationsNames::kList);
    QCOMPARE(column(list, 3), QStringList({"Choir", "Art, \"clay\"", "Art"}));
    list->setCurrentItem(list->topLevelItem(2));
    QTRY_VERIFY(!later.checking());
    QCOMPARE(column(list, 2), QStringList({"Cart", "Cart", "Lab One"}));
    QCOMPARE(column(list, 3), QStringList({"Art, \"clay\"", "Art", "Maths"}));
    QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), 1);
    QCOMPARE(rig.app.prompter.unexpected, QStringList());
}

QTEST_MAIN(TestMyReservations)
#include "tst_myreservations.moc"
