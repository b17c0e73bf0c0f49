/*
 * Drives BlockWizard through its steps against a school written into a Fixture's data directory,
 * and compares the resulting screens, messages and files. paths() runs tables of short commands:
 * its loop turns each one into a wizard call and records the outcome. The wizard keeps the chosen
 * resource, the status and the record between calls, so a command depends on those before it. The
 * number rules of step 3 are tested through BlockWizardRules without files, and step 4's dates
 * need nothing but a calendar file.
 */
#include <QDir>
#include <QTest>

#include "Fixture.h"
#include "core/DataDir.h"
#include "recurring/BlockWizard.h"
#include "recurring/RecurringRecord.h"

using namespace kelvo;
using kelvo::test::Fixture;

namespace {

// A Monday within the school year of writeSchool(), two days before its inactive 5 March, so step
// 4 accepts it as the day to start from.
const QDate kToday(2025, 3, 3);
const QString kList = QStringLiteral("labs/lab names.res");

// The names hold no spaces because paths() joins them with spaces and compares the result with one
// string. The switch has no default, so a compiler that warns about unhandled enumerators points
// here when a screen is added; a value outside the list gives an empty name.
QString screenName(WizardScreen s) {
    switch (s) {
        case WizardScreen::ManagementMenu: return QStringLiteral("Menu");
        case WizardScreen::Step1: return QStringLiteral("Step1");
        case WizardScreen::Step2: return QStringLiteral("Step2");
        case WizardScreen::Step3: return QStringLiteral("Step3");
        case WizardScreen::Step4: return QStringLiteral("Step4");
        case WizardScreen::WeeklyEditor: return QStringLiteral("Weekly");
        case WizardScreen::RotatingEditor: return QStringLiteral("Rotating");
    }
    return {};
}

// Saves a record with one entry through the program's own RecurringRecord::save(), whose empty
// result means success. Any kind other than "week" gets a cycle of 5 days. A failing QCOMPARE
// leaves only this helper: the calling test is marked failed but goes on.
void writeRecord(const Fixture& f, const QString& name, const QString& kind) {
    RecurringRecord r;
    r.setKind(kind);
    r.setCycleLength(kind == u"week" ? 7 : 5);
    r.setEntry(0, 0, QStringLiteral("Math"));
    f.write(QStringLiteral("labs/%1/labdata.res").arg(name), {"local", "Periods", "45", "1", "6"});
    QCOMPARE(RecurringRecord::save(f.dir(), name, r), QString());
}

// A school year from September to June with 5 March inactive; Lab A has no
// recurring schedule, Lab B a weekly one, Lab C a rotating one, Lab D a folder
// where its file should be.
void writeSchool(const Fixture& f) {
    // The blank line and the leading "*" and "+" are there for step1ListsBareNames(), which
    // expects four names without them.
    f.write(kList, {"Lab A", "", "*Lab B", "+Lab C", "Lab D"});
    f.write(QStringLiteral("resource/cal.res"), {"9/2/2024", "6/13/2025", "----------", "----------", "----------",
                                                 "----------", "----------", "3/5/2025", "12/25/2024"});
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local", "Periods", "45", "1", "6"});
    writeRecord(f, QStringLiteral("Lab B"), QStringLiteral("week"));
    writeRecord(f, QStringLiteral("Lab C"), QStringLiteral("rotating"));
    // Writing a file below newblocked.res turns that name into a folder, so it exists but can be
    // neither read as a record nor deleted as a file.
    f.write(QStringLiteral("labs/Lab D/newblocked.res/x"), {"x"});
}

}  // namespace

// Qt Test calls the private slots one after another and runs a slot once per row of the table slot
// with the same name plus "_data". Tests that need files build their own Fixture, so none relies
// on what another left behind.
class TestBlockWizard : public QObject {
    Q_OBJECT

private slots:
    void paths_data();
    void paths();
    void step1ListsBareNames();
    void newRotatingCycleWritesNothing();
    void step3Characters();
    void cycleLength_data();
    void cycleLength();
    void step4Dates_data();
    void step4Dates();
};

// Each command is one click or step opening: "1" opens step 1, "c1:<name>"
// continues with a resource, "2" opens step 2, "weekly"/"rotating"/"edit"/
// "delete" are step 2's buttons (delete after Yes), "3:<text>" continues step 3,
// "4" opens step 4 on kToday, "c4:<date>" continues step 4.
void TestBlockWizard::paths_data() {
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("screens");    // the screen after each command
    QTest::addColumn<QStringList>("shown");  // messages, and step 2's status when it opens
    QTest::addColumn<bool>("fileAfter");     // the chosen resource's newblocked.res

    // The messages are written out here instead of being taken from the program, so a change of
    // wording there fails these rows.
    const QString none = QStringLiteral("This resource does not have any recurring schedule information.");
    const QString weekly = QStringLiteral("This resource is setup with a weekly schedule.");
    const QString rotating = QStringLiteral("This resource is setup with a custom rotating schedule.");
    const QString range = QStringLiteral("Please enter a value between 2 and 7");
    const QString done = QStringLiteral("Action completed successfully.");

    QTest::newRow("no schedule, weekly setup")
        << QStringList{"1", "c1:Lab A", "2", "weekly"} << "Step1 Step2 Step2 Weekly" << QStringList{none} << false;
    // The blanks around the name must not keep the wizard from finding Lab A. The file is still
    // absent at the end, since choosing a length and a first day saves nothing.
    QTest::newRow("no schedule, rotating setup")
        << QStringList{"1", "c1:  Lab A ", "2", "rotating", "3:3.5", "4", "c4:2025-03-04"}
        << "Step1 Step2 Step2 Step3 Step4 Step4 Rotating" << QStringList{none} << false;
    // Three texts are refused but only two range messages are expected, so one refusal is silent.
    // 6.5 passes because it lies within 2 to 7, and it is rounded to 6.
    QTest::newRow("step 3 refuses and stays")
        << QStringList{"1", "c1:Lab A", "2", "rotating", "3:7.4", "3:", "3:1.9", "3:6.5"}
        << "Step1 Step2 Step2 Step3 Step3 Step3 Step3 Step4" << QStringList{none, range, range} << false;
    QTest::newRow("inactive first day stays")
        << QStringList{"1", "c1:Lab A", "2", "rotating", "3:3", "4", "c4:2025-03-05", "c4:2025-03-06"}
        << "Step1 Step2 Step2 Step3 Step4 Step4 Step4 Rotating"
        << QStringList{none,
                       "You have chosen a date that is inactive in the resource sheduler. Please choose an active "
                       "date."}
        << false;
    QTest::newRow("weekly, edit") << QStringList{"1", "c1:Lab B", "2", "edit"} << "Step1 Step2 Step2 Weekly"
                                  << QStringList{weekly} << true;
    // While a schedule exists, both setup buttons leave the wizard on step 2 without a message,
    // and the file stays.
    QTest::newRow("weekly, no setup over it") << QStringList{"1", "c1:Lab B", "2", "weekly", "rotating"}
                                              << "Step1 Step2 Step2 Step2 Step2" << QStringList{weekly} << true;
    // Deleting returns to the menu; choosing the same resource again must then report no schedule,
    // not the status from the first visit.
    QTest::newRow("weekly, delete, then none")
        << QStringList{"1", "c1:Lab B", "2", "delete", "1", "c1:Lab B", "2"}
        << "Step1 Step2 Step2 Menu Step1 Step2 Step2" << QStringList{weekly, done, none} << false;
    QTest::newRow("rotating, edit") << QStringList{"1", "c1:Lab C", "2", "edit"} << "Step1 Step2 Step2 Rotating"
                                    << QStringList{rotating} << true;
    QTest::newRow("rotating, delete") << QStringList{"1", "c1:Lab C", "2", "delete"} << "Step1 Step2 Step2 Menu"
                                      << QStringList{rotating, done} << false;
    // The read error appears as step 2's status, "edit" stays there silently and "delete" adds its
    // own message. The last column is true because the folder itself still exists.
    QTest::newRow("delete fails and stays")
        << QStringList{"1", "c1:Lab D", "2", "edit", "delete"} << "Step1 Step2 Step2 Step2 Step2"
        << QStringList{"Unable to read @/labs/Lab D/newblocked.res: a folder stands where the file should be.",
                       "Error deleting recurring schedule file. Make sure the file is not currently in use or write "
                       "protected and that you have access to the directory."}
        << true;
}

void TestBlockWizard::paths() {
    QFETCH(QStringList, commands);
    QFETCH(QString, screens);
    QFETCH(QStringList, shown);
    QFETCH(bool, fileAfter);

    Fixture f;
    writeSchool(f);
    BlockWizard wizard(f.dir());
    QStringList visited;
    QStringList texts;
    for (const QString& c : commands) {
        // Takes all that follows the first colon, blanks included: "c1:  Lab A " gives "  Lab A ".
        // A command without a colon gives an empty text.
        const QString arg = c.section(u':', 1);
        WizardOutcome out;
        if (c == u"1")
            out = wizard.openStep1();
        else if (c.startsWith(u"c1:"))
            out = wizard.continueStep1(arg);
        else if (c == u"2")
            out = wizard.openStep2();
        else if (c == u"weekly")
            out = wizard.step2(Step2Action::SetupWeekly);
        else if (c == u"rotating")
            out = wizard.step2(Step2Action::SetupRotating);
        else if (c == u"edit")
            out = wizard.step2(Step2Action::Edit);
        else if (c == u"delete")
            out = wizard.step2(Step2Action::Delete);
        else if (c.startsWith(u"3:"))
            out = wizard.continueStep3(arg);
        else if (c == u"4")
            out = wizard.openStep4(kToday);
        else if (c.startsWith(u"c4:"))
            out = wizard.continueStep4(QDate::fromString(arg, Qt::ISODate));
        else
            QFAIL(qPrintable("unknown command " + c));
        visited << screenName(out.next);
        // The status is recorded before any message of the same command, which fixes the order of
        // the texts in the "shown" column.
        if (c == u"2")
            texts << wizard.status();
        if (!out.message.isEmpty())
            texts << out.message;
    }
    QCOMPARE(visited.join(u' '), screens);
    // "@" stands for the data directory in the texts that name a file; the
    // path, up to the colon after it, is shown with the system's separators.
    for (QString& s : shown) {
        const qsizetype at = s.indexOf(u'@');
        if (at < 0)
            continue;
        // The colon is searched for before the root is put in, because a Windows path has a colon
        // of its own after the drive letter. In "Unable to read @/labs/Lab D/newblocked.res: a
        // folder", the part from "@" up to that colon is replaced.
        const qsizetype end = s.indexOf(u':', at);
        s.replace(at, end - at, QDir::toNativeSeparators(f.root() + s.mid(at + 1, end - at - 1)));
    }
    QCOMPARE(texts, shown);
    QCOMPARE(f.exists(QStringLiteral("labs/%1/newblocked.res").arg(wizard.resourceName())), fileAfter);
}

void TestBlockWizard::step1ListsBareNames() {
    Fixture f;
    writeSchool(f);
    BlockWizard wizard(f.dir());
    QCOMPARE(wizard.openStep1().next, WizardScreen::Step1);
    QCOMPARE(wizard.resources(), (QStringList{"Lab A", "Lab B", "Lab C", "Lab D"}));

    // A list without lines and one with only blank lines both count as no resources. The wizard is
    // the one that has just listed four, so names read earlier must not let it into step 1.
    for (const QStringList& list : {QStringList{}, QStringList{"", "   "}}) {
        f.write(kList, list);
        const WizardOutcome out = wizard.openStep1();
        QCOMPARE(out.next, WizardScreen::ManagementMenu);
        QCOMPARE(out.message, QStringLiteral("You need to create some resources before you can do this step."));
    }
}

void TestBlockWizard::newRotatingCycleWritesNothing() {
    Fixture f;
    writeSchool(f);
    // Taken before the wizard is constructed, so a file written by its constructor would show up
    // as well.
    const QStringList before = f.snapshot();
    BlockWizard wizard(f.dir());
    QCOMPARE(wizard.openStep1().next, WizardScreen::Step1);
    QCOMPARE(wizard.continueStep1(QStringLiteral("Lab A")).next, WizardScreen::Step2);
    QCOMPARE(wizard.openStep2().next, WizardScreen::Step2);
    QCOMPARE(wizard.step2(Step2Action::SetupRotating).next, WizardScreen::Step3);
    QCOMPARE(wizard.continueStep3(QStringLiteral("3.5")).next, WizardScreen::Step4);
    QCOMPARE(wizard.openStep4(kToday).next, WizardScreen::Step4);
    QCOMPARE(wizard.continueStep4(QDate(2025, 3, 4)).next, WizardScreen::RotatingEditor);
    QCOMPARE(f.snapshot(), before);

    // The editor starts from this record: the length and day chosen, no entry.
    const RecurringRecord& r = wizard.record();
    QCOMPARE(r.exists(), false);
    // 3.5 was entered and rounds to 4. The expected value is cast because QCOMPARE wants both
    // sides to have the same type.
    QCOMPARE(r.cycleLength(), qint16(4));
    QCOMPARE(r.firstRotationDay(), QDate(2025, 3, 4));
    // The comparison covers the length too: 70 bytes before the entries and 7140 zero bytes after
    // them make a record of 7210 bytes.
    QCOMPARE(r.toBytes().mid(70), QByteArray(7140, '\0'));
}

void TestBlockWizard::step3Characters() {
    // Backspace and Enter reach the field as characters, so they have to be accepted along with
    // digits and the point.
    for (const QChar c : QStringLiteral("0123456789.\b\r"))
        QVERIFY2(BlockWizardRules::step3Accepts(c), qPrintable(QString::number(c.unicode())));
    for (const QChar c : QStringLiteral("a-+, eE"))
        QVERIFY2(!BlockWizardRules::step3Accepts(c), qPrintable(QString(c)));
    // A comma is dropped, not read as a decimal point: "3,5" becomes "35", which is then out of
    // range.
    QCOMPARE(BlockWizardRules::step3AcceptedText(QStringLiteral("x3,5 days")), QStringLiteral("35"));
    QCOMPARE(BlockWizardRules::step3AcceptedText(QStringLiteral("4.5")), QStringLiteral("4.5"));
    QCOMPARE(BlockWizardRules::enterContinues(QString()), false);
    QCOMPARE(BlockWizardRules::enterContinues(QStringLiteral("4")), true);
}

void TestBlockWizard::cycleLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");  // 0: refused

    QTest::newRow("2") << "2" << 2;
    QTest::newRow("7") << "7" << 7;
    // Exact halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Ordinary rounding
    // up would give 3 here.
    QTest::newRow("2.5 to even") << "2.5" << 2;
    QTest::newRow("3.5 to even") << "3.5" << 4;
    QTest::newRow("4.5 to even") << "4.5" << 4;
    QTest::newRow("6.5 to even") << "6.5" << 6;
    QTest::newRow("6.6 up") << "6.6" << 7;
    QTest::newRow("3.49 down") << "3.49" << 3;
    QTest::newRow("trailing point") << "5." << 5;
    QTest::newRow("leading zero") << "03" << 3;
    // The range is checked before rounding: 7.4 would round to 7 and 1.9 to 2, yet both are
    // refused.
    QTest::newRow("7.4 above") << "7.4" << 0;
    QTest::newRow("1.9 below") << "1.9" << 0;
    QTest::newRow("two points") << "3.5.1" << 0;
    QTest::newRow("point alone") << "." << 0;
    QTest::newRow("letters") << "four" << 0;
}

void TestBlockWizard::cycleLength() {
    QFETCH(QString, text);
    QFETCH(int, length);
    // 0 can stand for a refusal because the smallest valid length is 2.
    QCOMPARE(BlockWizardRules::cycleLength(text).value_or(0), length);
}

void TestBlockWizard::step4Dates_data() {
    QTest::addColumn<QStringList>("calendar");  // empty: no file
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QDate>("shown");

    const QStringList year{"9/2/2024", "6/13/2025", "----------"};
    QTest::newRow("today in the year") << year << kToday << "" << kToday;
    // A day outside the school year is moved to its nearer end: 1 July 2024 to the first day, 1
    // July 2025 to the last.
    QTest::newRow("summer before") << year << QDate(2024, 7, 1) << "" << QDate(2024, 9, 2);
    QTest::newRow("summer after") << year << QDate(2025, 7, 1) << "" << QDate(2025, 6, 13);
    QTest::newRow("no calendar") << QStringList{} << kToday
                                 << "Error: Calendar for scheduler must be setup before recurring schedules can be set."
                                 << QDate();
    const QString noYear = BlockWizardText::kNoSchoolYear;
    // A file that exists but yields no usable year gets a different message from a missing file.
    // Fillers, a single line and a last day before the first are treated alike.
    QTest::newRow("fillers for the year") << QStringList{"----------", "----------"} << kToday << noYear << QDate();
    QTest::newRow("one line") << QStringList{"9/2/2024"} << kToday << noYear << QDate();
    QTest::newRow("year backwards") << QStringList{"6/13/2025", "9/2/2024"} << kToday << noYear << QDate();
}

void TestBlockWizard::step4Dates() {
    QFETCH(QStringList, calendar);
    QFETCH(QDate, today);
    QFETCH(QString, message);
    QFETCH(QDate, shown);
    Fixture f;
    if (!calendar.isEmpty())
        f.write(QStringLiteral("resource/cal.res"), calendar);
    BlockWizard wizard(f.dir());
    // No earlier step has been taken: opening step 4 depends on the calendar and the given day
    // alone.
    const WizardOutcome out = wizard.openStep4(today);
    QCOMPARE(out.message, message);
    QCOMPARE(out.next, message.isEmpty() ? WizardScreen::Step4 : WizardScreen::ManagementMenu);
    if (!message.isEmpty())
        return;
    QCOMPARE(wizard.shownDate(), shown);
    // Rows without a message all use the same calendar, so the limits can be fixed values here.
    QCOMPARE(wizard.earliest(), QDate(2024, 9, 2));
    QCOMPARE(wizard.latest(), QDate(2025, 6, 13));
    // A date the picker would not offer is refused all the same.
    QCOMPARE(wizard.continueStep4(QDate(2025, 6, 14)).next, WizardScreen::Step4);
    // The last day of the year is itself allowed; the day after it was refused just above.
    QCOMPARE(wizard.continueStep4(QDate(2025, 6, 13)).next, WizardScreen::RotatingEditor);
}

QTEST_GUILESS_MAIN(TestBlockWizard)
#include "tst_blockwizard.moc"
