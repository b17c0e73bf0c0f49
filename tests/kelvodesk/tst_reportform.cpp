/*
 * Runs the usage report screen against a small made-up school and checks which report file is
 * written, what is handed to the shell and which messages appear. ReportScreen writes the school's
 * files, puts the school dates into the application state and only then builds the screen, which
 * reads them. The tests tick resources and information items, choose document or spreadsheet and
 * press the create button. Stubs for the prompter, the shell and the program end record the
 * outcome, so no outside program is started.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "RealInput.h"
#include "ScreenDriver.h"
#include "UsageReportScreen.h"
#include "UsageReportScreenNames.h"
#include "reports/UsageSpreadsheet.h"
#include "reports/UsageStats.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QDate kToday(2025, 3, 3);
// The first and last day of school agree with the first two lines that writeSchool puts into the
// calendar file.
const QDate kFirst(2024, 9, 2);
const QDate kLast(2025, 6, 20);

// Rows of List1: North Lab (a reservation on Monday), Cart (nothing), Broken
// (a timetable that was never set up), Ghost (no timetable file at all).
void writeSchool(const Fixture& f) {
    // Five lines give four rows: the blank one is skipped, and a leading * or + does not show in
    // the list. The tests address the rows by index, so this order matters.
    f.write(QStringLiteral("labs/lab names.res"), {"North Lab", "  ", "*Cart", "+Broken", "Ghost"});
    f.write(QStringLiteral("resource/cal.res"),
            {"9/2/2024", "6/20/2025", "----------", "----------", "----------", "----------", "----------"});
    f.write(QStringLiteral("labs/North Lab/labdata.res"), {"local", "Periods", "60", "1", "6"});
    // Two pairs of lines, each a name and an activity. At 60 minutes a period they give the 2
    // hours expected in the spreadsheet.
    f.write(QStringLiteral("labs/North Lab/25-03-03.sch"), {"Ann", "?Math", "Ann", "?Math"});
    f.write(QStringLiteral("labs/Cart/labdata.res"), {"local", "Periods", "60", "1", "4"});
    // Dashes stand where the time type would be, which is what makes a run over this resource end
    // the program.
    f.write(QStringLiteral("labs/Broken/labdata.res"), {"local", "----------", "----------"});
}

struct ReportScreen {
    explicit ReportScreen(Fixture& f) : app(f, kToday) {
        writeSchool(f);
        // Set before the screen is built, because its date pickers take their starting dates and
        // upper limit from here.
        app.ctx.state.FirstDayofSchool = kFirst;
        app.ctx.state.LastDayOfSchool = kLast;
        app.ctx.state.settings.SchoolName = QStringLiteral("Maple School");
        form = std::make_unique<UsageReportScreen>(app.ctx);
        form->resize(1280, 800);
        form->show();
        form->activateWindow();
        // Without an active window no widget gets the focus and every later check would mislead,
        // so the whole run is aborted.
        if (!QTest::qWaitForWindowActive(form.get()))
            qFatal("the report screen never became active");
    }
    QListWidget* list() const { return find<QListWidget>(form.get(), UsageReportNames::kResourceList); }
    QDateEdit* picker(const QString& name) const { return find<QDateEdit>(form.get(), name); }
    // The index goes into a name pattern and counts the information items from 0.
    void include(int index) const {
        clickAt(find<QCheckBox>(form.get(), QString::fromLatin1(UsageReportNames::kInclude).arg(index)));
    }
    // Needed only for spreadsheets, since the screen opens with the document choice made.
    void chooseSpreadsheet() const { clickAt(find<QRadioButton>(form.get(), UsageReportNames::kSpreadsheet)); }
    void create() const { realClick(form.get(), UsageReportNames::kCreate); }

    // Declared before the form so that it is destroyed after it: the form works on this
    // application's context.
    TestApp app;
    std::unique_ptr<UsageReportScreen> form;
};

// chkInclude indices
constexpr int kComparison = 0;
constexpr int kTotalHours = 1;
constexpr int kUserTotals = 2;

}  // namespace

// Each test builds its own Fixture and ReportScreen, so ticks, files and recorded messages start
// afresh for every data row.
class TestReportForm : public QObject {
    Q_OBJECT
private slots:
    void opensWithEveryResourceAndTheSchoolYear();
    void allAndNone();
    void create_data();
    void create();
    void failedOpen_data();
    void failedOpen();
    void unreadableFileStopsTheRun_data();
    void unreadableFileStopsTheRun();
    void wrongOrderCannotLeaveAPicker_data();
    void wrongOrderCannotLeaveAPicker();
    void exitAndEscapeLeave_data();
    void exitAndEscapeLeave();
};

void TestReportForm::opensWithEveryResourceAndTheSchoolYear() {
    Fixture f;
    ReportScreen s(f);
    QCOMPARE(s.form->windowTitle(), QStringLiteral("Create Usage Reports"));
    QCOMPARE(texts(s.list()), (QStringList{"North Lab", "Cart", "Broken", "Ghost"}));
    QCOMPARE(ticks(s.list()), (QList<bool>{false, false, false, false}));
    QVERIFY(find<QRadioButton>(s.form.get(), UsageReportNames::kDocument)->isChecked());
    QStringList captions;
    for (int i = 0; i < 6; ++i)
        captions << find<QCheckBox>(s.form.get(), QString::fromLatin1(UsageReportNames::kInclude).arg(i))->text();
    QCOMPARE(captions,
             (QStringList{"Usage Comparison of Selected Resources", "Total Hours Used Per Resource", "User Time Totals",
                          "Resource Usage Time vs Capacity", "Activity Usage by Resource", "Activity Usage Totals"}));
    for (const char* name : {UsageReportNames::kStart, UsageReportNames::kEnd}) {
        // Both pickers share one range. Its upper end is the last day of school and not today, so
        // reports can cover days still to come.
        QCOMPARE(s.picker(name)->minimumDate(), QDate(2002, 1, 1));
        QCOMPARE(s.picker(name)->maximumDate(), kLast);
    }
    QCOMPARE(s.picker(UsageReportNames::kStart)->date(), kFirst);
    QCOMPARE(s.picker(UsageReportNames::kEnd)->date(), kLast);
    // The resource frame centred, the dates frame on its left edge.
    auto* dates = find<QGroupBox>(s.form.get(), UsageReportNames::kDateFrame);
    auto* resources = find<QGroupBox>(s.form.get(), UsageReportNames::kResourceFrame);
    // The form is 1280 wide, so its middle is at 640. One pixel is allowed for rounding when the
    // frame's width is even.
    QVERIFY(qAbs(resources->mapTo(s.form.get(), resources->rect().center()).x() - 640) <= 1);
    QCOMPARE(dates->x(), resources->x());
    QCOMPARE(s.app.prompter.messages, QStringList());
}

void TestReportForm::allAndNone() {
    Fixture f;
    ReportScreen s(f);
    // One row is ticked beforehand to show that All sets every tick and does not merely flip them,
    // which would clear this one.
    clickCheckBox(s.list(), 1);
    realClick(s.form.get(), UsageReportNames::kAll);
    QCOMPARE(ticks(s.list()), (QList<bool>{true, true, true, true}));
    realClick(s.form.get(), UsageReportNames::kNone);
    QCOMPARE(ticks(s.list()), (QList<bool>{false, false, false, false}));
}

void TestReportForm::create_data() {
    QTest::addColumn<QList<int>>("resources");
    QTest::addColumn<QList<int>>("items");
    QTest::addColumn<bool>("spreadsheet");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("written");  // the output file handed to the shell, or none
    QTest::addColumn<QList<int>>("endCodes");

    // These texts are spelled out here, so a change of wording on the screen has to be made here
    // as well.
    const QString noLab = QStringLiteral("You need to choose at least one lab for this report!");
    const QString oneItem = QStringLiteral(
        "You can only select one information item at a time when creating a spreadsheet report. Uncheck some of "
        "the items under 'Info To Include' and try again...");
    const QString noItem = QStringLiteral("You need to choose at least one information item for this report!");

    // An item is ticked, so the missing resource is the one thing to complain about.
    QTest::newRow("no resource") << QList<int>{} << QList<int>{kTotalHours} << false << QStringList{noLab} << QString()
                                 << QList<int>{};
    // The broken resource would end the program if anything were gathered.
    QTest::newRow("spreadsheet, two items") << QList<int>{2} << QList<int>{kTotalHours, kUserTotals} << true
                                            << QStringList{oneItem} << QString() << QList<int>{};
    QTest::newRow("no item") << QList<int>{0} << QList<int>{} << true << QStringList{noItem} << QString()
                             << QList<int>{};
    // A document takes several items at once, where a spreadsheet is refused with more than one.
    QTest::newRow("document") << QList<int>{0, 1} << QList<int>{kComparison, kTotalHours, kUserTotals} << false
                              << QStringList{} << "temp.rtf" << QList<int>{};
    QTest::newRow("spreadsheet") << QList<int>{0, 1} << QList<int>{kTotalHours} << true << QStringList{} << "temp.csv"
                                 << QList<int>{};
    // Cart has no reservations and so no users to list: a message appears and no file is written.
    QTest::newRow("spreadsheet without users") << QList<int>{1} << QList<int>{kUserTotals} << true
                                               << QStringList{UsageSpreadsheet::kNoUsers} << QString() << QList<int>{};
    // North Lab alone would succeed; adding Broken in row 2 makes the run report the missing time
    // type and end with the failure code.
    QTest::newRow("time type not set") << QList<int>{0, 2} << QList<int>{kTotalHours} << false
                                       << QStringList{UsageStats::kTimeTypeNotSet} << QString()
                                       << QList<int>{ProgramEnd::kFailed};
}

void TestReportForm::create() {
    QFETCH(QList<int>, resources);
    QFETCH(QList<int>, items);
    QFETCH(bool, spreadsheet);
    QFETCH(QString, written);
    Fixture f;
    ReportScreen s(f);
    for (int row : resources)
        clickCheckBox(s.list(), row);
    for (int item : items)
        s.include(item);
    if (spreadsheet)
        s.chooseSpreadsheet();
    s.create();

    // QTEST compares with the column of that name in the current row, which is why these two
    // columns are not fetched above.
    QTEST(s.app.prompter.messages, "messages");
    QTEST(s.app.end.codes, "endCodes");
    // Both names are checked each time, so a report of the wrong type is noticed too. With no
    // output expected, `written` is empty and neither file may exist.
    for (const QString file : {"temp.rtf", "temp.csv"})
        QCOMPARE(f.exists(file), file == written);
    if (written.isEmpty()) {
        QCOMPARE(s.app.shell.opened.size(), 0);
        return;
    }
    // Exactly one file may be opened, by its full path and in a maximised window.
    QCOMPARE(s.app.shell.opened, (QList<QPair<QString, WindowState>>{{f.path(written), WindowState::Maximised}}));
    // Only the row with both resources and total hours gets here: 2 hours for North Lab, 0 for
    // Cart and 2 in all.
    if (spreadsheet)
        QCOMPARE(f.read(written),
                 (QStringList{"Lab Name,Total Hours Scheduled", "North Lab,2", "Cart,0", " ", "TOTALS:,2"}));
    else
        QVERIFY(f.readBytes(written).contains("Scheduled Resources Report"));
}

void TestReportForm::failedOpen_data() {
    QTest::addColumn<bool>("spreadsheet");
    QTest::addColumn<QString>("message");
    QTest::newRow("document") << false << "Unable to open word processor.";
    QTest::newRow("spreadsheet") << true << "Unable to open default spreadsheet program.";
}

void TestReportForm::failedOpen() {
    QFETCH(bool, spreadsheet);
    QFETCH(QString, message);
    Fixture f;
    ReportScreen s(f);
    // From here on the shell reports failure for whatever it is asked to open, so the report is
    // made but cannot be shown.
    s.app.shell.failAll = true;
    clickCheckBox(s.list(), 0);
    s.include(kTotalHours);
    if (spreadsheet)
        s.chooseSpreadsheet();
    s.create();
    QCOMPARE(s.app.prompter.messages, QStringList{message});
    // The screen stays for another try.
    QVERIFY(s.form->isVisible());
}

void TestReportForm::unreadableFileStopsTheRun_data() {
    QTest::addColumn<QString>("removed");  // made unreadable, empty for none
    QTest::addColumn<QString>("named");    // the file the message names
    // Nothing has to be removed for this row, as Ghost never had a timetable file.
    QTest::newRow("timetable") << QString() << "labs/Ghost/labdata.res";
    QTest::newRow("calendar") << "resource/cal.res"
                              << "resource/cal.res";
}

void TestReportForm::unreadableFileStopsTheRun() {
    QFETCH(QString, removed);
    QFETCH(QString, named);
    Fixture f;
    ReportScreen s(f);
    // The calendar can go only now, because building ReportScreen is what writes it.
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(f.path(removed)));
    clickCheckBox(s.list(), 0);
    // Row 3 is Ghost, for the missing timetable. With the calendar gone Cart is taken instead, so
    // that the calendar is the only file at fault.
    clickCheckBox(s.list(), removed.isEmpty() ? 3 : 1);
    s.include(kTotalHours);
    s.create();
    QCOMPARE(s.app.prompter.messages.size(), 1);
    const QString message = s.app.prompter.messages.constFirst();
    QVERIFY2(message.contains(QDir::toNativeSeparators(f.path(named))), qPrintable(message));
    QVERIFY(!f.exists("temp.rtf"));
    QCOMPARE(s.app.shell.opened.size(), 0);
    // A file that cannot be read stops just this report; the program goes on, unlike with a time
    // type that was not set.
    QCOMPARE(s.app.end.count, 0);
}

void TestReportForm::wrongOrderCannotLeaveAPicker_data() {
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QDate>("wrong");
    QTest::addColumn<QDate>("reset");
    // Each picker falls back to its own end of the school year, not to the date it held before.
    QTest::newRow("start after end") << UsageReportNames::kStart << kLast << kFirst;
    QTest::newRow("end before start") << UsageReportNames::kEnd << QDate(2024, 1, 1) << kLast;
}

void TestReportForm::wrongOrderCannotLeaveAPicker() {
    QFETCH(QString, picker);
    QFETCH(QDate, wrong);
    QFETCH(QDate, reset);
    Fixture f;
    ReportScreen s(f);
    clickCheckBox(s.list(), 0);
    s.include(kTotalHours);
    // The other picker makes the order wrong first, then this one is left.
    QDateEdit* other = s.picker(picker == u"SDate" ? UsageReportNames::kEnd : UsageReportNames::kStart);
    // For the start picker, the end becomes 1 October 2024 and the start is then set to 20 June
    // 2025. For the end picker, the start becomes 1 February 2025 and the end 1 January 2024.
    // Either way the start falls after the end.
    other->setDate(picker == u"SDate" ? QDate(2024, 10, 1) : QDate(2025, 2, 1));
    QDateEdit* edit = s.picker(picker);
    edit->setFocus();
    // The focus may arrive only after some events are handled, so this waits. The order is checked
    // when the picker is left, which requires that it had the focus.
    QTRY_VERIFY(edit->hasFocus());
    edit->setDate(wrong);

    // Leaving by pressing "Create Report" only resets the picker and keeps the focus in it.
    s.create();
    QCOMPARE(edit->date(), reset);
    QTRY_VERIFY(edit->hasFocus());
    // The press is used up by the correction: no report is made and no message explains it.
    QCOMPARE(s.app.shell.opened.size(), 0);
    QCOMPARE(s.app.prompter.messages, QStringList());

    // Now in order: the next press makes the report.
    other->setDate(picker == u"SDate" ? kLast : kFirst);
    s.create();
    // Still one opening in all, so the first press did not queue a report that came out later.
    QCOMPARE(s.app.shell.opened.size(), 1);
}

void TestReportForm::exitAndEscapeLeave_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Exit") << false;
    QTest::newRow("Esc") << true;
}

void TestReportForm::exitAndEscapeLeave() {
    QFETCH(bool, escape);
    Fixture f;
    ReportScreen s(f);
    QSignalSpy finished(s.form.get(), &ScreenBase::finished);
    // A tick is set first to show that leaving does not ask about choices already made.
    clickCheckBox(s.list(), 0);
    if (escape)
        pressKey(Qt::Key_Escape);
    else
        realClick(s.form.get(), UsageReportNames::kExit);
    // Finishing has to be reported once only, whichever way the screen is left.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!s.form->isVisible());
    QCOMPARE(s.app.prompter.messages, QStringList());
}

QTEST_MAIN(TestReportForm)
#include "tst_reportform.moc"
