/*
 * Drives the readiness check screen through real clicks against a small school written to disk.
 * Most tests write that school with writeSchool(), wrap it in CheckScreen and call show() before
 * clicking, because the clicks need a window on display. The report is then read back as plain
 * lines from the text box, or as text from a PDF that takes the place of paper. Messages, printed
 * jobs and the finished signal are counted, so a test also notices something that happened once
 * too often.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "Fixture.h"
#include "ManagementScreen.h"
#include "PdfPrinter.h"
#include "ReadinessScreen.h"
#include "ReadinessScreenNames.h"
#include "RealInput.h"
#include "ScreenDriver.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"
#include "school/Settings.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QDate kToday(2025, 3, 3);

// Two resources: one set up with a weekly recurring schedule, one new.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Zed"});
    // The blank line is skipped and the star is not part of the shown name: the chooser is
    // expected to hold two entries, the second being "New Cart".
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "", "*New Cart"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "6"});
    // A timetable as it stands for a new resource, which the report must call "NOT SETUP".
    f.write(QStringLiteral("labs/New Cart/labdata.res"), TimetableFile::newFile());
    RecurringRecord r;
    r.setKind(QStringLiteral("week"));
    r.setCycleLength(7);
    // Block indexes start at 0, so entry 1 is reported as "Period 2". The "Closed" entry after it
    // must not appear in the report at all.
    r.setEntry(0, 1, QStringLiteral("Math"));
    r.setEntry(0, 2, QStringLiteral("Closed"));
    QVERIFY(RecurringRecord::save(f.dir(), QStringLiteral("Lab One"), r).isEmpty());
}

// Holds the screen together with all it works on. Members are initialised in the order they are
// declared, so the temporary folder must stay above the printer whose file path comes from it.
// They are destroyed in reverse, so the screen goes before the printer and the application state
// it was given.
struct CheckScreen {
    explicit CheckScreen(const Fixture& f) : app(f, kToday), pdf(out.filePath(QStringLiteral("report.pdf"))) {
        // Set before the screen is made, with kToday inside the school year.
        app.ctx.state.FirstDayofSchool = QDate(2024, 9, 1);
        app.ctx.state.LastDayOfSchool = QDate(2025, 6, 30);
        screen = std::make_unique<ReadinessScreen>(app.ctx);
        // The unique_ptr owns the screen; if closing also deleted it, it would be freed twice.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->setPrinter(pdf);
        // Listening starts before the screen is shown, so a finish during opening is counted too.
        finished = std::make_unique<QSignalSpy>(screen.get(), &ScreenBase::finished);
    }
    void show() {
        screen->resize(1280, 800);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
    }
    QComboBox* resources() const { return find<QComboBox>(screen.get(), ReadinessNames::kResourceChooser); }
    QTextEdit* box() const { return find<QTextEdit>(screen.get(), ReadinessNames::kReport); }
    QPushButton* printButton() const { return find<QPushButton>(screen.get(), ReadinessNames::kPrint); }

    TestApp app;
    QTemporaryDir out;
    PdfPrinter pdf;
    std::unique_ptr<ReadinessScreen> screen;
    std::unique_ptr<QSignalSpy> finished;
};

QStringList lines(const QTextEdit* box) {
    return box->toPlainText().split(u'\n');
}

}  // namespace

class TestReadyCheck : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void opensWithTheResourcesAndNoReport();
    void checkShowsTheReportOfTheChosenResource();
    void printing_data();
    void printing();
    void noResourcesGivesWayOnceOpened();
    void journeyFromTheManagementScreen();
};

// Runs after each test and each data row. A drop-down left open by a failed test would otherwise
// keep taking the mouse and keyboard input of the next one.
void TestReadyCheck::cleanup() {
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestReadyCheck::opensWithTheResourcesAndNoReport() {
    Fixture f;
    writeSchool(f);
    CheckScreen s(f);
    s.show();
    QCOMPARE(s.screen->windowTitle(), QStringLiteral("Resource Readiness Check"));
    QCOMPARE(s.resources()->count(), 2);
    QCOMPARE(s.resources()->itemText(1), QStringLiteral("New Cart"));
    QCOMPARE(s.resources()->currentText(), QStringLiteral("Lab One"));
    QCOMPARE(find<QGroupBox>(s.screen.get(), ReadinessNames::kResourceFrame)->title(),
             QStringLiteral("Time Block Format:"));
    QVERIFY(!s.box()->isVisible());
    QVERIFY(!s.printButton()->isVisible());

    // "Back to Main" at the bottom right, where every screen keeps its buttons.
    auto* back = find<QPushButton>(s.screen.get(), ReadinessNames::kBack);
    const QPoint centre = back->mapTo(s.screen.get(), back->rect().center());
    // At the 1280 by 800 that show() asks for, the centre must lie right of x = 640 and below y =
    // 640.
    QVERIFY(centre.x() > s.screen->width() / 2 && centre.y() > s.screen->height() * 4 / 5);
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

void TestReadyCheck::checkShowsTheReportOfTheChosenResource() {
    Fixture f;
    writeSchool(f);
    // Taken before the screen exists, so the comparison at the end covers opening as well as both
    // checks: neither may write to the school's files.
    const QStringList before = f.snapshot();
    CheckScreen s(f);
    s.show();

    realClick(s.screen.get(), ReadinessNames::kCheck);
    QVERIFY(s.box()->isVisible() && s.box()->isReadOnly());
    QVERIFY(s.printButton()->isVisible());
    QStringList shown = lines(s.box());
    QCOMPARE(shown.first(), QStringLiteral("Readiness Report for \"Lab One\""));
    // The list is searched for whole lines, so spacing counts, including the padding after "Math"
    // below.
    QVERIFY(shown.contains("School Name:      Test School"));
    QVERIFY(shown.contains("Number of enrolled users: 3"));
    QVERIFY(shown.contains("Time Format for this Resource: Periods"));
    QVERIFY(shown.contains("     Monday"));
    QVERIFY(shown.contains("          -Period 2.................Math                "));
    QVERIFY(!s.box()->toPlainText().contains("Closed"));
    // The box shows the top of the report.
    QCOMPARE(s.box()->textCursor().position(), 0);

    // A second check replaces the report; "NOT SETUP" is red.
    QVERIFY(chooseInDropDown(s.resources(), QStringLiteral("New Cart")));
    realClick(s.screen.get(), ReadinessNames::kCheck);
    shown = lines(s.box());
    QCOMPARE(shown.first(), QStringLiteral("Readiness Report for \"New Cart\""));
    QVERIFY(!s.box()->toPlainText().contains("Lab One"));
    QVERIFY(shown.contains("Time Format for this Resource: NOT SETUP"));
    // The found text is selected with the cursor at its end, so charFormat() gives the colour of
    // the last letter of the match.
    QTextCursor at = s.box()->document()->find(QStringLiteral("NOT SETUP"));
    QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::red));
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

// Each row lists every message expected, so a cancelled dialog must pass in silence.
void TestReadyCheck::printing_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("noPrinter");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("printed") << false << false << QStringList{"This report has been sent to the printer."};
    QTest::newRow("dialog cancelled") << true << false << QStringList();
    QTest::newRow("no printer") << false << true << QStringList{"No printer is installed on this computer."};
}

void TestReadyCheck::printing() {
    QFETCH(bool, cancel);
    QFETCH(bool, noPrinter);
    Fixture f;
    writeSchool(f);
    CheckScreen s(f);
    s.pdf.cancelDialog = cancel;
    s.pdf.noPrinter = noPrinter;
    s.show();
    realClick(s.screen.get(), ReadinessNames::kCheck);
    realClick(s.screen.get(), ReadinessNames::kPrint);

    QFETCH(QStringList, messages);
    QCOMPARE(s.app.prompter.messages, messages);
    // The condition before the question mark is the whole "or": a cancelled dialog has no messages
    // and a missing printer has one, yet both give 0. Only the "printed" row gives 1.
    QCOMPARE(s.pdf.printed, messages.isEmpty() || noPrinter ? 0 : 1);
    if (s.pdf.printed == 1) {
        // Reading the PDF needs an outside tool. Without it the row is skipped, but only after the
        // message and the job count have been checked.
        bool missing = false;
        const QString text = pdfText(s.out.filePath(QStringLiteral("report.pdf")), &missing);
        if (missing)
            QSKIP("pdftotext is not installed");
        QVERIFY2(text.contains("Readiness Report for \"Lab One\""), qPrintable(text));
        QVERIFY(text.contains("Activity Reporting for this Resource: Disabled"));
    }
    // Printing, cancelling or lacking a printer must leave the screen open.
    QCOMPARE(s.finished->count(), 0);
}

void TestReadyCheck::noResourcesGivesWayOnceOpened() {
    Fixture f;
    f.writeInstalled({"Ann"});
    // An empty line and one of spaces both count as no resource.
    f.write(QStringLiteral("labs/lab names.res"), {"", "  "});
    CheckScreen s(f);
    // The message comes while the screen is being constructed, before anything is shown.
    QCOMPARE(s.app.prompter.messages, QStringList{ReadinessScreen::noResourcesMessage()});
    // Not while it is being opened, but as soon as that is done.
    QCOMPARE(s.finished->count(), 0);
    // Shown directly because CheckScreen::show() waits for the window to become active, and this
    // screen closes itself as soon as events run.
    s.screen->show();
    QTRY_COMPARE(s.finished->count(), 1);
    QVERIFY(!s.screen->isVisible());
}

void TestReadyCheck::journeyFromTheManagementScreen() {
    Fixture f;
    writeSchool(f);
    {
        // This half only proves that the button asks the navigator for the readiness screen. The
        // scope ends its application state before CheckScreen builds a new one on the same
        // fixture.
        TestApp app(f, kToday);
        TestNavigator navigator;
        navigator.available = {Screen::ReadinessCheck};
        ManagementScreen manage(app.ctx, navigator);
        manage.setAttribute(Qt::WA_DeleteOnClose, false);
        manage.resize(1280, 800);
        manage.show();
        QVERIFY(QTest::qWaitForWindowExposed(&manage));
        realClick(&manage, "cmdReadiness");
        QCOMPARE(navigator.opened, QList<Screen>{Screen::ReadinessCheck});
    }
    CheckScreen s(f);
    s.show();
    QVERIFY(chooseInDropDown(s.resources(), QStringLiteral("New Cart")));
    realClick(s.screen.get(), ReadinessNames::kCheck);
    QVERIFY(lines(s.box()).contains("Recurring Scheduled Times for this Resource: "));
    // Only "Lab One" was given a recurring record, so the heading is followed by this line.
    QVERIFY(lines(s.box()).contains("None set for this lab"));
    realClick(s.screen.get(), ReadinessNames::kPrint);
    QCOMPARE(s.pdf.printed, 1);
    realClick(s.screen.get(), ReadinessNames::kBack);
    // Exactly one finish, and it comes from the back button.
    QCOMPARE(s.finished->count(), 1);
    QCOMPARE(s.app.prompter.messages, QStringList{ReadinessScreen::sentMessage()});
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

QTEST_MAIN(TestReadyCheck)
#include "tst_readycheck.moc"
