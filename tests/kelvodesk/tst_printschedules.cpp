/*
 * Works the dialog that prints the schedules of ticked resources over a range of dates, either to
 * a printer, here a PDF file, or as an RTF file handed to the word processor. A test writes a
 * school of three resources, builds a Dialog over it, ticks rows and presses print. It then
 * compares the messages shown, the calls to the shell, the number of print runs and the files on
 * disk. What the PDF says is checked only where pdftotext is installed; the other checks run
 * regardless.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "Fixture.h"
#include "PdfPrinter.h"
#include "PrintSchedulesDialog.h"
#include "PrintSchedulesDialogNames.h"
#include "RealInput.h"
#include "ScreenDriver.h"
#include "school/Settings.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Day files are named after their date, so this day is 25-03-03.sch and the next 25-03-04.sch.
// Another date here means changing those names in the tests as well.
const QDate kToday(2025, 3, 3);
const QString kRtf = QStringLiteral("resource/printschedule.rtf");
// Also tells toPrinter which row expects a printout.
const QString kSent = QStringLiteral("The schedule has been sent to the printer.");

// Fills a label with dots to 45 characters, as the printout does: "Period 1" has 8, so 37 dots
// follow. A label of 45 or more gets none.
QString padded(const QString& label) {
    return label + QString(45 - label.size(), u'.');
}

// Two resources of three periods and one that is locked; a day file for today
// in the first only.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"Ann"});
    // The blank line and the leading marks are there to be dropped: the dialog lists just Lab One,
    // Cart and Room Three, and the folders below are named without the marks.
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "  ", "*Cart", "+Room Three"});
    for (const QString lab : {"Lab One", "Cart", "Room Three"})
        f.write(QStringLiteral("labs/%1/labdata.res").arg(lab), {"local", "Periods", "45", "1", "3"});
    // A period takes two lines, the holder and then a question mark with the activity. This fills
    // Period 1 alone; Period 3, which the file does not reach, prints as --AVAILABLE--.
    f.write(QStringLiteral("labs/Lab One/25-03-03.sch"), {"Ann", "?Research"});
}

// The dialog over a fixture, shown and active, printing to a PDF file.
struct Dialog {
    explicit Dialog(const Fixture& f, bool activityOn = true) : app(f, kToday), printer(pdf.filePath("out.pdf")) {
        // The settings go in before the dialog is built, as its activity box starts out ticked or
        // not according to ActivityEnabled.
        app.ctx.state.settings.SchoolName = QStringLiteral("Hill School");
        app.ctx.state.settings.ActivityEnabled = activityOn;
        form = std::make_unique<PrintSchedulesDialog>(app.ctx, printer);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    QListWidget* list() const { return find<QListWidget>(form.get(), PrintSchedulesNames::kResourceList); }
    // A click, not a setting: on a row already ticked it takes the tick away, which the last test
    // uses to leave out Cart.
    void tick(int row) const { clickCheckBox(list(), row); }
    void choose(const char* option) const { clickAt(find<QRadioButton>(form.get(), QLatin1String(option))); }
    void print() const { realClick(form.get(), PrintSchedulesNames::kPrint); }

    // Members are built in this order and destroyed in reverse. The printer's path comes from this
    // directory, so the directory must come first, and the form, built on app and printer, must
    // come last.
    QTemporaryDir pdf;
    TestApp app;
    PdfPrinter printer;
    std::unique_ptr<PrintSchedulesDialog> form;
};

}  // namespace

class TestPrintSchedules : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void opensWithTheListAndDefaults_data();
    void opensWithTheListAndDefaults();
    void selectAllAndClearSelection();
    void toPrinter_data();
    void toPrinter();
    void toWordProcessor_data();
    void toWordProcessor();
    void nothingTickedPrintsNothing();
    void timeTypeNotSetEndsTheProgram();
    void escapeCloses();
    void journeyPrintsTwoDaysByClicks();
};

// An open popup takes the mouse and keyboard for itself, so one left by a failed test would
// swallow the next test's clicks.
void TestPrintSchedules::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestPrintSchedules::opensWithTheListAndDefaults_data() {
    QTest::addColumn<bool>("activityOn");
    QTest::newRow("activity reporting on") << true;
    QTest::newRow("activity reporting off") << false;
}

// Only the activity box differs between the two rows; the dates, the paper saver and the word
// processor option start the same in both.
void TestPrintSchedules::opensWithTheListAndDefaults() {
    QFETCH(bool, activityOn);
    Fixture f;
    writeSchool(f);
    Dialog d(f, activityOn);
    QVERIFY(d.form->opened());
    QCOMPARE(d.form->windowTitle(), QStringLiteral("Print Schedules"));
    QCOMPARE(texts(d.list()), (QStringList{"Lab One", "Cart", "Room Three"}));
    QCOMPARE(ticks(d.list()), (QList<bool>{false, false, false}));
    QCOMPARE(find<QDateEdit>(d.form.get(), PrintSchedulesNames::kFrom)->date(), kToday);
    QCOMPARE(find<QDateEdit>(d.form.get(), PrintSchedulesNames::kTo)->date(), kToday);
    QVERIFY(find<QCheckBox>(d.form.get(), PrintSchedulesNames::kPaperSaver)->isChecked());
    QCOMPARE(find<QCheckBox>(d.form.get(), PrintSchedulesNames::kActivity)->isChecked(), activityOn);
    QVERIFY(find<QRadioButton>(d.form.get(), PrintSchedulesNames::kToWordProcessor)->isChecked());
    QCOMPARE(d.app.prompter.messages, QStringList());
}

void TestPrintSchedules::selectAllAndClearSelection() {
    Fixture f;
    writeSchool(f);
    Dialog d(f);
    // One row is ticked beforehand to tell setting from flipping: a button that flipped every row
    // would leave true, false, true.
    d.tick(1);
    realClick(d.form.get(), PrintSchedulesNames::kSelectAll);
    QCOMPARE(ticks(d.list()), (QList<bool>{true, true, true}));
    realClick(d.form.get(), PrintSchedulesNames::kClearSelection);
    QCOMPARE(ticks(d.list()), (QList<bool>{false, false, false}));
}

void TestPrintSchedules::toPrinter_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("noPrinter");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("printed") << false << false << QStringList{kSent};
    QTest::newRow("dialog cancelled") << true << false << QStringList();
    QTest::newRow("no printer") << false << true << QStringList{"No printer is installed on this computer."};
}

void TestPrintSchedules::toPrinter() {
    QFETCH(bool, cancel);
    QFETCH(bool, noPrinter);
    QFETCH(QStringList, messages);
    Fixture f;
    writeSchool(f);
    Dialog d(f);
    d.printer.cancelDialog = cancel;
    d.printer.noPrinter = noPrinter;
    d.tick(0);
    d.choose(PrintSchedulesNames::kToPrinter);
    d.print();
    QCOMPARE(d.app.prompter.messages, messages);
    // The count follows from the expected message: one run when the row expects kSent, none when
    // the dialog is cancelled or there is no printer.
    QCOMPARE(d.printer.printed, messages == QStringList{kSent} ? 1 : 0);
    // The dialog stays for another print, and nothing goes to the word processor.
    QVERIFY(d.form->isVisible());
    QVERIFY(!f.exists(kRtf));
    QCOMPARE(d.app.shell.opened.size(), 0);
    // The cancelled and no printer rows end here, having no printout to read.
    if (d.printer.printed == 0)
        return;
    // The skip comes after the checks that do not need the tool, so those count on every machine.
    bool missing = false;
    const QString text = pdfText(d.pdf.filePath("out.pdf"), &missing);
    if (missing)
        QSKIP("pdftotext is not installed");
    // The text tool gives runs of blanks as one.
    const QString words = text.simplified();
    QVERIFY(words.contains(QStringLiteral("Hill School")));
    // The padding is dots, not blanks, so simplified() leaves its length alone and the match is
    // exact.
    QVERIFY2(words.contains(padded("Period 1") + "Ann (Research)"), qPrintable(text));
    QVERIFY2(words.contains(padded("Period 3") + "--AVAILABLE--"), qPrintable(text));
}

void TestPrintSchedules::toWordProcessor_data() {
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("opened") << true << QStringList();
    QTest::newRow("no word processor") << false << QStringList{"No default Word Processor found on this machine."};
}

// No option is chosen, as the word processor is the default. The older file is written first to
// show that printing replaces its content instead of adding to it.
void TestPrintSchedules::toWordProcessor() {
    QFETCH(bool, found);
    QFETCH(QStringList, messages);
    Fixture f;
    writeSchool(f);
    f.write(kRtf, {"an older schedule"});
    Dialog d(f);
    d.app.shell.failAll = !found;
    d.tick(2);
    d.print();
    QCOMPARE(d.app.prompter.messages, messages);
    // The test shell records an attempt even when it is told to fail, so both rows expect one
    // entry.
    QCOMPARE(d.app.shell.opened.size(), 1);
    QCOMPARE(d.app.shell.opened[0].first, f.dir().printTemplate());
    QCOMPARE(d.app.shell.opened[0].second, WindowState::Maximised);
    // Written anew either way; the file stays when nothing opens it.
    const QByteArray rtf = f.readBytes(kRtf);
    QVERIFY(rtf.startsWith("{\\rtf1"));
    QVERIFY(!rtf.contains("an older schedule"));
    QVERIFY(rtf.contains("Room Three"));
    QVERIFY(!rtf.contains("Lab One"));
    // Unlike printing to the printer, this way closes the dialog as accepted, even when no word
    // processor was found.
    QVERIFY(!d.form->isVisible());
    QCOMPARE(d.form->result(), int(QDialog::Accepted));
    // Room Three had no day file today: the date's files are created for every resource.
    QVERIFY(f.exists(QStringLiteral("labs/Cart/25-03-03.sch")));
    QVERIFY(f.exists(QStringLiteral("labs/Room Three/25-03-03.sch")));
}

void TestPrintSchedules::nothingTickedPrintsNothing() {
    Fixture f;
    writeSchool(f);
    // Taken before the dialog is built, so that opening it is covered too. A print with something
    // ticked would have created the day files still missing for today.
    const QStringList before = f.snapshot();
    Dialog d(f);
    d.print();
    QCOMPARE(d.app.prompter.messages, QStringList{"You need to select one or more labs to print."});
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(d.app.shell.opened.size(), 0);
    QVERIFY(d.form->isVisible());
}

void TestPrintSchedules::timeTypeNotSetEndsTheProgram() {
    Fixture f;
    writeSchool(f);
    // Dashes stand where the other two resources have Periods. One such resource among those
    // ticked stops the whole print: the sound ones are not printed, and no day file is created.
    f.write(QStringLiteral("labs/Room Three/labdata.res"), {"local", "----------"});
    const QStringList before = f.snapshot();
    Dialog d(f);
    realClick(d.form.get(), PrintSchedulesNames::kSelectAll);
    d.print();
    QCOMPARE(d.app.prompter.messages,
             QStringList{"Time Type (Periods, Times, or Custom) is not set correctly for this lab. Please go to Lab "
                         "Setup-->Timetables and set before using."});
    // The test's program end notes the exit code instead of ending the process, so the checks can
    // go on.
    QCOMPARE(d.app.end.codes, QList<int>{ProgramEnd::kFailed});
    QVERIFY(!d.form->isVisible());
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(d.app.shell.opened.size(), 0);
}

void TestPrintSchedules::escapeCloses() {
    Fixture f;
    writeSchool(f);
    const QStringList before = f.snapshot();
    Dialog d(f);
    d.tick(0);
    // A tick and a changed option are pending when Escape is pressed, and neither may reach a
    // file.
    clickAt(find<QCheckBox>(d.form.get(), PrintSchedulesNames::kPaperSaver));
    pressKey(Qt::Key_Escape);
    QVERIFY(!d.form->isVisible());
    QCOMPARE(d.form->result(), int(QDialog::Rejected));
    QCOMPARE(f.snapshot(), before);
}

// Two days of two resources sent to the printer in large print, every step a
// click or a key where a person would make it.
void TestPrintSchedules::journeyPrintsTwoDaysByClicks() {
    Fixture f;
    writeSchool(f);
    Dialog d(f);
    auto* through = find<QDateEdit>(d.form.get(), PrintSchedulesNames::kTo);
    clickAt(through);
    // The picker writes the date in the system's order (day first here, the
    // month first in a US locale): Home goes to its first part, the right
    // arrow on to the day (Tab leaves the picker), and Up adds one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    // The limit makes a picker that never reaches the day fail at the comparison below instead of
    // looping for ever.
    for (int i = 0; i < 12 && through->currentSection() != QDateTimeEdit::DaySection; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(through->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // The first date stays at 3 March, so the range is now two days, 3 and 4 March.
    QCOMPARE(through->date(), kToday.addDays(1));
    realClick(d.form.get(), PrintSchedulesNames::kSelectAll);
    // Unticks Cart again, leaving Lab One and Room Three.
    d.tick(1);
    clickAt(find<QCheckBox>(d.form.get(), PrintSchedulesNames::kPaperSaver));
    d.choose(PrintSchedulesNames::kToPrinter);
    d.print();
    QCOMPARE(d.app.prompter.messages, QStringList{kSent});
    QCOMPARE(d.printer.printed, 1);
    // Cart is not printed, yet it gets its file for the second day: day files are created for
    // every resource over the range.
    QVERIFY(f.exists(QStringLiteral("labs/Cart/25-03-04.sch")));
    // The dialog stays open after printing to the printer, so it is closed by its own button.
    realClick(d.form.get(), PrintSchedulesNames::kExit);
    QVERIFY(!d.form->isVisible());

    bool missing = false;
    const QString text = pdfText(d.pdf.filePath("out.pdf"), &missing);
    if (missing)
        QSKIP("pdftotext is not installed");
    // Two resources on two days make four schedules, but the heading appears only twice, and Room
    // Three once for each day.
    QCOMPARE(text.count(QStringLiteral("Schedules for")), 2);
    QCOMPARE(text.count(QStringLiteral("Room Three")), 2);
    QVERIFY(!text.contains(QStringLiteral("Cart")));
}

QTEST_MAIN(TestPrintSchedules)
#include "tst_printschedules.moc"
