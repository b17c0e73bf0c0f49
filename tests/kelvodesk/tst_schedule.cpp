/*
 * Drives the schedule screen through its own widgets and checks it against the day files on disk.
 * A test writes a small school with Fixture, opens the screen for a chosen user, ticks blocks,
 * saves, and then compares three things: what the list shows, what the prompter and shell
 * recorded, and what the file holds. OpenSchedule bundles the application state and the screen for
 * most tests. Answers to questions have to be queued on the prompter before the step that asks.
 * Other workstations are played by a direct file write, a second screen, a held lock or a separate
 * process.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>

#include "Fixture.h"
#include "HistoryDialog.h"
#include "ScheduleScreen.h"
#include "ScheduleScreenNames.h"
#include "ScreenDriver.h"
#include "core/WorkerThread.h"
#include "days/DayAssembly.h"
#include "days/DayFile.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"
#include "recurring/RecurringRecord.h"
#include "school/Settings.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QDate kToday(2025, 3, 3);  // a Monday
// The file name is kToday written as yy-MM-dd, so the two constants must change together. The
// weekday matters as well: the recurring entries below are set for Monday, and two tests compare
// the full date text.
const QString kDay = QStringLiteral("labs/Lab One/25-03-03.sch");
const QStringList kSix{"Period 1", "Period 2", "Period 3", "Period 4", "Period 5", "Period 6"};

// A school with two resources (the second locked), Periods 1 to 6, and users.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Mary Ann"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "*Cart"});
    // Both resources get the same timetable, running from Period 1 to Period 6, so row n of the
    // list is "Period n+1" whichever resource is chosen. unsetTimeTypeEndsTheProgram overwrites
    // Cart's copy afterwards.
    for (const char* lab : {"Lab One", "Cart"})
        f.write(QStringLiteral("labs/%1/labdata.res").arg(QLatin1String(lab)), {"local", "Periods", "45", "1", "6"});
    // The first two lines bound the school year, and both dates still count as inside it. The last
    // line, 3/05/2025, is the closed date that unsavedChangesAndDates tries to move to; the dashes
    // fill the lines that are not set.
    f.write(QStringLiteral("resource/cal.res"), {"9/01/2024", "6/30/2025", "----------", "----------", "----------",
                                                 "----------", "----------", "3/05/2025"});
}

QStringList day(const QStringList& holders) {
    QStringList lines;
    for (const QString& h : holders)
        lines << h << QStringLiteral("?");
    return lines;
}

// Notification on for Lab One, every include choice on.
void writeMailSettings(const Fixture& f, const QString& rights, const QString& fail) {
    // Line order matters here: address, copy address, subject, six choices, a filler, then rights
    // and fail at indexes 10 and 11. The blank in the address and the "&" and "?" in the subject
    // are there so that notificationOutcomes can see them percent-encoded in the mail link.
    QStringList mail{
        "lab manager@example.org", "", "Lab & Cart?", "On", "On", "On", "On", "On", "On", "------", rights, fail};
    // Twelve lines are given above; the loop pads the list with unset lines until it has 31.
    while (mail.size() < 31)
        mail << "------";
    f.write(QStringLiteral("labs/Lab One/emailsettings.res"), mail);
}

// Cuts the address just behind "&Body=", which is six characters long, and decodes the rest. This
// relies on the body being the last part of the address, since everything up to the end is taken.
QString mailBody(const QString& address) {
    return QUrl::fromPercentEncoding(address.mid(address.indexOf("&Body=") + 6).toLatin1());
}

// One signed-in person at one workstation. Several can live side by side on the same Fixture,
// which is how the tests put two screens on one day.
struct OpenSchedule {
    explicit OpenSchedule(Fixture& f, const QString& user = QStringLiteral("Ann"), bool admin = false,
                            bool manager = false, const QString& dayIndex = QString())
        : app(f, kToday) {
        // Settings and the signed-in state are filled in before the screen is built and opened,
        // because open() already depends on them: it decides by the school year and greets the
        // person according to their rights.
        QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
        // Screens given the same index path share the remembered pending times.
        // laterOpeningShowsTheIndexThenTheDayFiles relies on this; the other tests pass no path.
        app.ctx.dir.setDayIndexFile(dayIndex);
        app.ctx.state.CurrentUser = user;
        app.ctx.state.AdminScheduling = admin;
        app.ctx.state.IsManager = manager;
        main = std::make_unique<ScheduleScreen>(app.ctx);
        // The unique_ptr owns the screen. Were Qt to delete it on close as well, it would be
        // destroyed twice, and tests could not look at it after it closes.
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        opened = main->open();
        // Most tests never show the window, so this step is called by hand. A screen that refused
        // to open must not go through it.
        if (opened)
            main->afterShown();
    }
    QListWidget* list() const { return child<QListWidget>(ScheduleNames::kBlockList); }
    template <typename T>
    T* child(const char* name) const {
        return find<T>(main.get(), QLatin1String(name));
    }
    // The index follows the order of "lab names.res": 0 is Lab One and 1 is Cart.
    void choose(int resource) { main->chooseResource(resource); }
    // A click on a block's check box.
    void click(int row) {
        // Changing the state through the item makes the list emit itemChanged, as a real click on
        // the box would. The screen may answer by flipping the box back, as it does for a block
        // held by someone else, so read ticks() afterwards rather than assume that the click took.
        QListWidgetItem* item = list()->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QStringList lines() const { return texts(list()); }
    QList<bool> ticks() const { return test::ticks(list()); }
    // Asks isHidden() and not isVisible(): a child of a window that was never shown is not
    // visible, whatever the screen decided about the button.
    bool saveVisible() const { return !child<QPushButton>(ScheduleNames::kSave)->isHidden(); }

    // The order of these members matters. They are destroyed in reverse, so the screen goes before
    // the app whose context it was built on.
    TestApp app;
    std::unique_ptr<ScheduleScreen> main;
    bool opened = false;
};

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data runs first
// and supplies the rows, and the slot of the same name then runs once per row. Each run makes its
// own Fixture, so no test depends on files left by another.
class TestSchedule : public QObject {
    Q_OBJECT
private slots:
    void opensOnlyInsideTheSchoolYear_data();
    void opensOnlyInsideTheSchoolYear();
    void openingForUserManagerAndAdministrator();
    void showsTheDayWithRecurringEntries();
    void reserveAndSave();
    void laterOpeningShowsTheIndexThenTheDayFiles();
    void anotherWorkstationsSaveShowsAtOnce_data();
    void anotherWorkstationsSaveShowsAtOnce();
    void historyShowsWhatTheViewerMaySee_data();
    void historyShowsWhatTheViewerMaySee();
    void twoScreensSavingOneDayLoseNothing_data();
    void twoScreensSavingOneDayLoseNothing();
    void saveWaitsForAnotherWorkstation_data();
    void saveWaitsForAnotherWorkstation();
    void unsetTimeTypeEndsTheProgram();
    void unsavedChangesAndDates();
    void activityDropDownFollowsTheResource();
    void notificationOutcomes_data();
    void notificationOutcomes();
    void notificationFollowsTheSave_data();
    void notificationFollowsTheSave();
    void administratorTakesOverRecurringBlocks();
    void aDayThatCannotBeReadLeavesTheScreenAsItWas();
};

void TestSchedule::opensOnlyInsideTheSchoolYear_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("opens");
    // The rows sit on both edges of the year in cal.res and one day outside each: September 1 and
    // June 30 open, August 31 and July 1 do not.
    QTest::newRow("first day") << QDate(2024, 9, 1) << true;
    QTest::newRow("last day") << QDate(2025, 6, 30) << true;
    QTest::newRow("day after") << QDate(2025, 7, 1) << false;
    QTest::newRow("day before") << QDate(2024, 8, 31) << false;
}

void TestSchedule::opensOnlyInsideTheSchoolYear() {
    QFETCH(QDate, today);
    QFETCH(bool, opens);
    Fixture f;
    writeSchool(f);
    // TestApp is set up by hand here because OpenSchedule always uses kToday, and it would call
    // afterShown() itself.
    TestApp app(f, today);
    QCOMPARE(Settings::load(f.dir(), app.ctx.state.settings), QString());
    app.ctx.state.CurrentUser = QStringLiteral("Ann");
    ScheduleScreen main(app.ctx);
    main.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(main.open(), opens);
    // Ending the program is recorded in app.end instead of stopping the test process. A refusal
    // asks for exit code 1; a successful opening asks for nothing.
    QCOMPARE(app.end.codes, opens ? QList<int>{} : QList<int>{1});
    if (!opens)
        QCOMPARE(app.prompter.messages,
                 QStringList{"Today's date does not fall within the active school year as setup by the resource "
                             "administrator. Please contact your resource administrator for assistance."});
    // Today's day files are created for every resource: by a screen that
    // opens, once it is on view.
    const QString todays = QStringLiteral("labs/Lab One/%1.sch").arg(today.toString("yy-MM-dd"));
    if (opens) {
        QVERIFY(!f.exists(todays));
        main.show();
    }
    QTRY_VERIFY(f.exists(todays));
}

void TestSchedule::openingForUserManagerAndAdministrator() {
    Fixture f;
    writeSchool(f);
    // Ann holds two of the three blocks today and one in Cart on the last day of the year, so the
    // expected counts are 2 and 1, 3 in all. The file dated yesterday would make it 4 if past days
    // were counted.
    f.write(kDay, day({"Ann", "Mary Ann", "Ann"}));
    f.write(QStringLiteral("labs/Cart/25-06-30.sch"), day({"Ann"}));
    f.write(QStringLiteral("labs/Cart/25-03-02.sch"), day({"Ann"}));  // yesterday: not pending

    OpenSchedule user(f);
    QVERIFY(user.opened);
    // Cart is stored as "*Cart"; the star is a mark in the file and must not reach the drop-down.
    QCOMPARE(user.child<QComboBox>(ScheduleNames::kResourceChooser)->itemText(1), QStringLiteral("Cart"));
    QCOMPARE(user.main->PendingCount(), (QList<int>{2, 1}));
    QCOMPARE(user.main->PendingTotal(), 3);
    QCOMPARE(user.child<QLabel>(ScheduleNames::kInfoCaption)->text(), QStringLiteral("Currently Scheduled For:"));
    QCOMPARE(user.child<QLabel>(ScheduleNames::kWaiting)->text(),
             QStringLiteral("Choose the schedule you want to use by choosing it in the drop-down list above."));
    const QListWidget* info = user.child<QListWidget>(ScheduleNames::kPendingList);
    // Five rows: a heading, one line of times, a separator, the second heading and its line. Ann's
    // two blocks in Lab One fall on the same day and share a single line.
    QCOMPARE(info->count(), 5);
    QCOMPARE(info->item(0)->text(), QStringLiteral("Lab One"));
    QCOMPARE(info->item(2)->text(), QStringLiteral("-------------"));
    QCOMPARE(info->item(3)->text(), QStringLiteral("Cart"));

    OpenSchedule manager(f, QStringLiteral("Boss"), false, true);
    QCOMPARE(manager.child<QLabel>(ScheduleNames::kWaiting)->text(),
             QStringLiteral("***\nSigned in as Boss with manager rights.\n***"));
    QCOMPARE(manager.child<QLabel>(ScheduleNames::kDirections)->text(),
             QStringLiteral("Signed in as Boss with manager rights."));

    OpenSchedule admin(f, QString(), true);
    QCOMPARE(admin.child<QLabel>(ScheduleNames::kInfoCaption)->text(), QStringLiteral("Label Reserves As:"));
    QCOMPARE(admin.child<QLabel>(ScheduleNames::kReserveAs)->text(), QStringLiteral("Reserved"));
    // The administrator has no pending list; the space is used for the label that reservations are
    // made under, "Reserved" by default.
    QVERIFY(admin.child<QListWidget>(ScheduleNames::kPendingList)->isHidden());
    QCOMPARE(admin.child<QLabel>(ScheduleNames::kWaiting)->text(),
             QStringLiteral("***\nSigned in as resource administrator.\n***"));
}

void TestSchedule::showsTheDayWithRecurringEntries() {
    Fixture f;
    writeSchool(f);
    // The activity line may be missing. Only a line starting with "?" belongs to the holder before
    // it, so these four lines are three blocks: Ann with activity Art, Mary Ann, and Boss.
    f.write(kDay, QStringList{"Ann", "?Art", "Mary Ann", "Boss"});
    RecurringRecord weekly;
    weekly.setKind(QStringLiteral("week"));
    weekly.setCycleLength(7);
    // Block 1 is held by Mary Ann in the file, but the recurring entry wins on the screen. The
    // leading blanks are expected to be gone when it is shown.
    weekly.setEntry(0, 1, QStringLiteral("  Homeroom"));  // Monday, second block
    QCOMPARE(RecurringRecord::save(f.dir(), QStringLiteral("Lab One"), weekly), QString());

    OpenSchedule s(f);
    s.choose(0);
    QCOMPARE(s.child<QLabel>(ScheduleNames::kTodayIs)->text(), QStringLiteral("Monday, March 3, 2025"));
    QCOMPARE(s.lines().size(), 6);
    QCOMPARE(s.lines()[0], displayLine("Period 1", "Ann"));
    QCOMPARE(s.lines()[1], displayLine("Period 2", "Homeroom"));
    QCOMPARE(s.lines()[2], displayLine("Period 3", "Boss"));
    // Written out in full instead of using displayLine, so the padding is checked on its own: 8
    // characters of "Period 4" and 24 dots put the holder at column 32.
    QCOMPARE(s.lines()[3], QStringLiteral("Period 4") + QString(24, u'.') + QStringLiteral("--AVAILABLE--"));
    QCOMPARE(s.ticks(), (QList<bool>{true, true, true, false, false, false}));
    QCOMPARE(s.main->blocks()[0].activity, QStringLiteral("Art"));
    // Setting the ticks while a day loads must not count as a change by the user, or the Save
    // button would show on every opening.
    QVERIFY(!s.saveVisible());
}

void TestSchedule::reserveAndSave() {
    Fixture f;
    writeSchool(f);
    f.write(kDay, day({"Mary Ann", "", "Ann"}));
    OpenSchedule s(f);
    s.choose(0);
    const int total = s.main->PendingTotal();

    // Ann starts with one pending block. Reserving block 1 makes it two and cancelling block 2
    // makes it one again, which is why the total below equals the one taken before the clicks.
    s.click(1);  // free: reserved
    s.click(2);  // own: cancelled
    s.click(0);  // another user's: put back without a word
    QCOMPARE(s.ticks(), (QList<bool>{true, true, false, false, false, false}));
    QCOMPARE(s.main->PendingTotal(), total);
    QVERIFY(s.saveVisible());
    QVERIFY(s.app.prompter.messages.isEmpty());

    s.main->saveChanges();
    QCOMPARE(s.app.prompter.messages, QStringList{"Schedule saved."});
    // The file started with three blocks and comes back with all six. Free blocks are written as
    // "--AVAILABLE--", including the one Ann gave up, while Mary Ann's line stays untouched.
    QCOMPARE(f.read(kDay),
             day({"Mary Ann", "Ann", "--AVAILABLE--", "--AVAILABLE--", "--AVAILABLE--", "--AVAILABLE--"}));
    QVERIFY(!s.saveVisible());
    QVERIFY(!s.main->MadeChanges());
}

// A later opening shows the pending time this workstation remembers at once
// and checks the day files after; a limit is judged on the checked count.
void TestSchedule::laterOpeningShowsTheIndexThenTheDayFiles() {
    Fixture f;
    writeSchool(f);
    f.write(kDay, day({"Ann", "Ann"}));
    // Only files left alone a while are remembered.
    QFile old(f.path(kDay));
    // The file is made an hour old, since a freshly written one would not be remembered and the
    // later opening would have nothing to show from the index.
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();
    QTest::qSleep(1100);
    QTemporaryDir cache;
    const QString index = cache.filePath(QStringLiteral("day.idx"));
    {
        // The inner scope destroys this screen before the next one opens on the same index file,
        // as if the program had been closed in between.
        OpenSchedule first(f, QStringLiteral("Ann"), false, false, index);
        QCOMPARE(first.main->PendingTotal(), 2);
        QVERIFY(first.main->PendingChecked());  // nothing remembered yet: read at once
    }

    // Another workstation took a block over since.
    f.write(kDay, day({"Mary Ann", "Ann"}));
    // From here the index still remembers two blocks for Ann while the file gives her one. The
    // rest of the test turns on that difference.
    OpenSchedule later(f, QStringLiteral("Ann"), false, false, index);
    // The limit is set after the screen has opened, so it is first felt at the click. Judged on
    // the remembered count, 2 + 1 would pass the limit of 2 and the tick would be refused; on the
    // checked count, 1 + 1 just fits.
    later.app.ctx.state.settings.PendingLimitMode = 2;  // two blocks in all
    later.app.ctx.state.settings.PendingLimit = 2;
    later.choose(0);
    later.click(2);  // a free block: allowed on the checked count of one
    QCOMPARE(later.app.prompter.messages, QStringList());
    QCOMPARE(later.ticks(), (QList<bool>{true, true, true, false, false, false}));
    QVERIFY(later.main->PendingChecked());
    QCOMPARE(later.main->PendingTotal(), 2);
    // Both are in Lab One: Period 2 from the file and the new, unsaved tick on Period 3.
    QCOMPARE(later.main->PendingCount(), (QList<int>{2, 0}));

    // Left alone, a screen checks by itself: once the panel has drawn the
    // remembered answer, or soon in any case when it is not drawn (a
    // minimised window).
    for (const bool shown : {true, false}) {
        OpenSchedule idle(f, QStringLiteral("Ann"), false, false, index);
        if (shown)
            idle.main->show();
        QTRY_VERIFY(idle.main->PendingChecked());
        // The tick made on the earlier screen was never saved, so the day file still gives Ann a
        // single block.
        QCOMPARE(idle.main->PendingTotal(), 1);
    }
}

// Another workstation, a real process, saves the day this screen shows: the
// change shows within the check's period without a click, and this screen's
// unsaved ticks stay, but for a tick on the very block just taken, which
// gives way with a quiet line. The check itself writes nothing.
void TestSchedule::anotherWorkstationsSaveShowsAtOnce_data() {
    QTest::addColumn<int>("taken");  // the block the other workstation reserves for Lee
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("pendingChange");
    // Ann starts with one saved block and two fresh ticks, three pending in all. Lee taking a free
    // block leaves that at three; taking Ann's saved block or one of her ticks makes it two. Only
    // the lost tick brings up the note.
    QTest::newRow("a free block") << 4 << QStringList{"Ann", "", "Ann", "Ann", "Lee", ""} << "" << 0;
    QTest::newRow("one's own saved block") << 0 << QStringList{"Lee", "", "Ann", "Ann", "", ""} << "" << -1;
    QTest::newRow("a block just ticked") << 3 << QStringList{"Ann", "", "Ann", "Lee", "", ""}
                                         << "Period 4 was just reserved by Lee." << -1;
}

void TestSchedule::anotherWorkstationsSaveShowsAtOnce() {
    QFETCH(int, taken);
    QFETCH(QStringList, holders);
    QFETCH(QString, note);
    QFETCH(int, pendingChange);
    Fixture f;
    writeSchool(f);
    f.write(kDay, day({"Ann", "--AVAILABLE--", "--AVAILABLE--", "--AVAILABLE--", "--AVAILABLE--", "--AVAILABLE--"}));
    OpenSchedule s(f);
    s.main->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.main.get()));
    // The short interval lets several checks run within the 200 ms wait below, so that a check
    // finding no change is shown to leave the ticks alone.
    s.main->setDayCheckInterval(50);
    s.choose(0);
    s.click(2);
    s.click(3);
    const int pending = s.main->PendingTotal();
    QTest::qWait(200);  // looked at, unchanged: nothing moves
    QCOMPARE(s.ticks(), (QList<bool>{true, false, true, true, false, false}));
    // Where the controls around the quiet line are: a line that comes and
    // goes must not move the block the teacher is about to click.
    const auto placeOf = [&s](const char* name) {
        // Positions are measured relative to the screen and not to the desktop, so moving the
        // window itself makes no difference.
        const auto* w = s.child<QWidget>(name);
        return QRect(w->mapTo(s.main.get(), QPoint()), w->size());
    };
    const QList<const char*> neighbours{ScheduleNames::kDirections, ScheduleNames::kBlockList, ScheduleNames::kSave,
                                        ScheduleNames::kHistory};
    QList<QRect> places;
    for (const char* name : neighbours)
        places << placeOf(name);

    const QString go = f.path(QStringLiteral("go"));
    f.writeBytes(QStringLiteral("go"), "go");
    // Its first round frees the block, its second reserves it for Lee.
    QProcess other;
    // KELVO_DAYSAVER has to expand to a string literal, because QStringLiteral accepts nothing
    // else. The test waits for the process to end, so the file has its final content before the
    // bytes are read.
    other.start(QStringLiteral(KELVO_DAYSAVER),
                {f.path(kDay), QString::number(taken), QStringLiteral("Lee"), QStringLiteral("2"), QStringLiteral("6"), go});
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(other.exitCode(), 0);
    // Kept to prove that the screen's check only reads: after it has picked up the change, the
    // file must still be the same byte for byte.
    const QByteArray saved = f.readBytes(kDay);

    auto shownHolders = [&s] {
        QStringList out;
        for (const DayBlock& b : s.main->blocks())
            out << b.holder;
        return out;
    };
    // The screen learns of the change from its timer, so the comparison is repeated while events
    // run instead of being made once.
    QTRY_COMPARE(shownHolders(), holders);
    const auto* shownNote = s.child<QLabel>(ScheduleNames::kOthersNote);
    QCOMPARE(shownNote->text(), note);
    QCOMPARE(shownNote->isHidden(), note.isEmpty());
    QCoreApplication::processEvents();  // the layout follows a shown line at once, if it ever moves
    for (int i = 0; i < neighbours.size(); ++i)
        QCOMPARE(placeOf(neighbours[i]), places[i]);
    // In each row the tick on Period 3 survives, so there is still something to save even when the
    // tick on Period 4 was lost.
    QVERIFY(s.main->MadeChanges());
    QVERIFY(s.saveVisible());
    QCOMPARE(s.main->PendingTotal(), pending + pendingChange);
    QCOMPARE(f.readBytes(kDay), saved);

    // Saved now, the screen's own ticks join the other workstation's block.
    s.main->saveChanges();
    QList<DayEntry> written;
    QCOMPARE(DayFile::read(f.path(kDay), written), QString());
    QStringList writtenHolders;
    for (const DayEntry& e : written)
        writtenHolders << e.holder;
    // The expected list is the same as before the save: ticks already counted as held on the
    // screen, and they must now be in the file next to Lee's block. DayFile::read gives an empty
    // holder for a free block, which is why the lists can be compared directly.
    QCOMPARE(writtenHolders, holders);
}

// Managers and the administrator see every change of the day; a teacher sees
// the changes to blocks that were or became theirs, and is told so.
void TestSchedule::historyShowsWhatTheViewerMaySee_data() {
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<bool>("manager");
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QStringList>("rows");
    // A row reads: block time, holder before, holder after, who saved, and on which workstation.
    // An activity follows its holder in brackets. The expected order is newest first, the reverse
    // of the three saves in the test.
    const QString annTaken = QStringLiteral("8:00 | Ann (Maths) | Zed | Mia | PC 2");
    const QString annMade = QStringLiteral("8:00 | Free | Ann (Maths) | Ann | PC 1");
    const QString zedMade = QStringLiteral("9:00 | Free | Zed | Zed | PC 3");
    QTest::newRow("manager") << "Mia" << true << false << QStringList{zedMade, annTaken, annMade};
    QTest::newRow("administrator") << "" << false << true << QStringList{zedMade, annTaken, annMade};
    // The lower-case "ann" also checks that names are matched without regard to case.
    QTest::newRow("teacher whose block was taken") << "ann" << false << false << QStringList{annTaken, annMade};
    // Zed sees the change that gave him Ann's block, made by Mia, but not Ann's earlier
    // reservation of it, when he was neither the old nor the new holder.
    QTest::newRow("teacher who holds two") << "Zed" << false << false << QStringList{zedMade, annTaken};
    QTest::newRow("teacher with none") << "Bob" << false << false << QStringList{};
}

void TestSchedule::historyShowsWhatTheViewerMaySee() {
    QFETCH(QString, viewer);
    QFETCH(bool, manager);
    QFETCH(bool, admin);
    QFETCH(QStringList, rows);
    Fixture f;
    writeSchool(f);
    const QString path = f.path(kDay);
    // Saves one block through DaySave, without a screen, so that each record can have its own
    // author and workstation. The other five blocks stay default-made, meaning no change. "from"
    // has to match what the day holds at that moment, so the calls below build on each other.
    auto save = [&](const QString& who, const QString& pc, int block, const DayEntry& from, const DayEntry& to) {
        QList<SaveBlock> blocks(6);
        blocks[block] = {from, to, false};
        ChangeAuthor author{who, pc, kToday, {"8:00", "9:00", "10:00", "11:00", "12:00", "13:00"}};
        QCOMPARE(DaySave::save(path, blocks, {}, author).historyError, QString());
        QTest::qWait(2);  // records a few milliseconds apart are ordered by their times
    };
    save("Ann", "PC 1", 0, {}, {"Ann", "Maths"});
    save("Mia", "PC 2", 0, {"Ann", "Maths"}, {"Zed", ""});
    save("Zed", "PC 3", 1, {}, {"Zed", ""});

    TestApp app(f, kToday);
    app.ctx.state.CurrentUser = viewer;
    app.ctx.state.IsManager = manager;
    app.ctx.state.AdminScheduling = admin;
    HistoryDialog history(app.ctx, QStringLiteral("Lab One"), kToday);
    QCOMPARE(history.rows(), rows);
    const QString note = history.findChild<QLabel*>(QStringLiteral("HistoryNote"))->text();
    // The restriction is told to teachers even when they do have rows, and never to managers or
    // the administrator. An empty list needs the second text as well, so Bob sees both.
    QCOMPARE(note.contains(QStringLiteral("Only changes to your own reservations are shown.")), !manager && !admin);
    QCOMPARE(note.contains(QStringLiteral("No changes")), rows.isEmpty());
}

void TestSchedule::twoScreensSavingOneDayLoseNothing_data() {
    QTest::addColumn<QString>("maryName");
    QTest::newRow("plain name") << "Mary Ann";
    // Day files hold names trimmed; a roster line may not be.
    QTest::newRow("name with blanks around it") << "  Mary Ann ";
}

void TestSchedule::twoScreensSavingOneDayLoseNothing() {
    QFETCH(QString, maryName);
    Fixture f;
    writeSchool(f);
    OpenSchedule ann(f, QStringLiteral("Ann"));
    OpenSchedule mary(f, maryName);
    // Both screens load the day before either saves, so each still shows Period 3 as free when it
    // is ticked.
    ann.choose(0);
    mary.choose(0);

    ann.click(0);
    ann.click(2);
    mary.click(1);
    mary.click(2);  // the same block as Ann: whoever saves first keeps it
    ann.main->saveChanges();
    mary.main->saveChanges();

    QCOMPARE(f.read(kDay).value(0), QStringLiteral("Ann"));
    // Mary Ann's own block goes in although her save lost another. The file has the trimmed name
    // in both rows, also when the user name carries blanks.
    QCOMPARE(f.read(kDay).value(2), QStringLiteral("Mary Ann"));
    QCOMPARE(f.read(kDay).value(4), QStringLiteral("Ann"));
    // Two messages in a fixed order: first the block that was lost, then the confirmation for the
    // rest.
    QCOMPARE(mary.app.prompter.messages.size(), 2);
    QVERIFY(mary.app.prompter.messages[0].contains(QStringLiteral("Period 3: now held by Ann")));
    QCOMPARE(mary.app.prompter.messages[1], QStringLiteral("Schedule saved."));
    // Mary Ann's screen shows the day as the file holds it, and her count follows it.
    QCOMPARE(mary.main->blocks()[0].holder, QStringLiteral("Ann"));
    QCOMPARE(mary.main->blocks()[2].holder, QStringLiteral("Ann"));
    // The lost block is taken off her count: two ticks, one kept. With the padded name this also
    // proves that her blocks are still recognised as hers after the day is read back.
    QCOMPARE(mary.main->PendingCount(), (QList<int>{1, 0}));
    QCOMPARE(mary.main->PendingTotal(), 1);
}

// Another workstation holds the day while this one saves: the save waits, and
// after a moment says so, until the other is done or the person cancels.
void TestSchedule::saveWaitsForAnotherWorkstation_data() {
    QTest::addColumn<int>("holdMs");      // how long the other workstation keeps the day
    QTest::addColumn<int>("cancelAtMs");  // when the person presses Cancel; -1: never
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("noticeShown");

    // Together the rows place the moment of the notice: it must not have appeared by 300 ms, and
    // must have by 1600 ms.
    QTest::newRow("a short wait shows nothing") << 300 << -1 << true << false;
    QTest::newRow("a long wait is shown, then saved") << 1600 << -1 << true << true;
    QTest::newRow("cancelled while waiting") << 60000 << 1300 << false << true;
}

void TestSchedule::saveWaitsForAnotherWorkstation() {
    QFETCH(int, holdMs);
    QFETCH(int, cancelAtMs);
    QFETCH(bool, saved);
    QFETCH(bool, noticeShown);
    Fixture f;
    writeSchool(f);
    OpenSchedule s(f);
    s.choose(0);
    s.click(1);
    const QStringList before = f.read(kDay);

    // The lock is taken before the save starts, so saveChanges() is sure to find the day held. It
    // is released from the worker thread because this thread is busy inside the save.
    DayFileLock other(f.path(kDay));
    QVERIFY(other.acquire());
    WorkerThread otherFinishes([&] {
        // Capped at 3 seconds so that the cancelled row does not keep the test for a minute. The
        // cap has to stay well above the 1300 ms of the cancel, or the lock would come free first
        // and the save would go through.
        QThread::msleep(std::min(holdMs, 3000));
        other.release();
    });
    s.app.prompter.cancelWaitAfterMs = cancelAtMs;
    s.main->saveChanges();
    // The worker uses "other" by reference, so it must be finished before the test leaves this
    // scope.
    otherFinishes.join();

    QCOMPARE(s.app.prompter.waitNotices,
             noticeShown ? QStringList{QStringLiteral("Waiting for another workstation…")} : QStringList());
    // The notice is gone before the outcome is said.
    QCOMPARE(s.app.prompter.messagesOverWaitNotice, QStringList());
    if (saved) {
        QCOMPARE(s.app.prompter.messages, QStringList{"Schedule saved."});
        QCOMPARE(f.read(kDay).value(2), QStringLiteral("Ann"));
        QVERIFY(!s.saveVisible());
    } else {
        // Nothing said, nothing written, and the change is still on the screen to save.
        QCOMPARE(s.app.prompter.messages, QStringList());
        QCOMPARE(f.read(kDay), before);
        QVERIFY(s.saveVisible());
        QVERIFY(s.main->MadeChanges());
    }
}

void TestSchedule::unsetTimeTypeEndsTheProgram() {
    Fixture f;
    writeSchool(f);
    f.write(QStringLiteral("labs/Cart/labdata.res"), QStringList(15, "----------"));
    OpenSchedule s(f);
    // Lab One is set up properly and opens without a word, so the one message expected below comes
    // from choosing Cart.
    s.choose(0);
    s.choose(1);
    QCOMPARE(s.app.prompter.messages,
             QStringList{"Time Type (Periods, Times, or Custom) is not set correctly for this lab. Please go to Lab "
                         "Setup-->Timetables and set before using."});
    QCOMPARE(s.app.end.codes, QList<int>{1});
}

void TestSchedule::unsavedChangesAndDates() {
    Fixture f;
    writeSchool(f);
    OpenSchedule s(f);
    s.choose(0);
    s.click(3);
    QVERIFY(s.saveVisible());

    // An inactive date: the message, and the changes and the day stay.
    s.main->chooseDate(QDate(2025, 3, 5));
    // The closed date is refused before the unsaved change is brought up: no answer has been
    // queued yet, and the count of questions at the end leaves no room for one.
    QCOMPARE(s.app.prompter.messages, QStringList{"Closed that day"});
    QCOMPARE(s.main->DisplayDay(), kToday);
    QVERIFY(s.saveVisible());

    // Another resource, answered No: the old day stays with its changes.
    s.app.prompter.answerYes(false);
    s.main->chooseResource(1);
    QCOMPARE(s.child<QComboBox>(ScheduleNames::kResourceChooser)->currentIndex(), 0);
    QVERIFY(s.saveVisible());
    QCOMPARE(s.main->blocks()[3].holder, QStringLiteral("Ann"));

    // Esc leaves at once, without the question.
    QSignalSpy finished(s.main.get(), &ScheduleScreen::finished);
    s.main->show();
    // Key events go to the active window, so the screen is shown and activated before Escape is
    // sent to the list.
    QApplication::setActiveWindow(s.main.get());
    QVERIFY(QTest::qWaitForWindowActive(s.main.get()));
    QTest::keyClick(s.list(), Qt::Key_Escape);
    QCOMPARE(finished.count(), 1);
    // The single question is the one answered No when changing the resource; neither the closed
    // date nor Escape asked anything.
    QCOMPARE(s.app.prompter.questions.size(), 1);
    QVERIFY(s.app.prompter.unexpected.isEmpty());
}

void TestSchedule::activityDropDownFollowsTheResource() {
    Fixture f;
    writeSchool(f);
    QCOMPARE(
        Settings::update(f.path(QStringLiteral("resource/kvdata.dat")), {{SettingsLine::ActivityReporting, "use"}}),
        QString());
    f.write(QStringLiteral("resource/usage.lst"), {"Research", "Typing"});
    // Resources named in this file go without the activity list: Lab One shows it and Cart does
    // not. The blanks around the name must not prevent the match.
    f.write(QStringLiteral("resource/usage.res"), {" Cart "});
    OpenSchedule s(f);
    QComboBox* activity = s.child<QComboBox>(ScheduleNames::kActivityChooser);
    QCOMPARE(activity->itemText(0), QStringLiteral("Choose Activity..."));
    QCOMPARE(activity->count(), 3);
    // This test asks isVisible(), which is true only inside a shown window, so the screen has to
    // be shown first.
    s.main->show();
    s.choose(0);
    QVERIFY(activity->isVisible());
    // Not required: a reservation without a choice records the first entry.
    s.click(0);
    QCOMPARE(s.main->blocks()[0].activity, QStringLiteral("Choose Activity..."));
    // The tick on Period 1 is unsaved, so changing the resource asks whether to lose it.
    s.app.prompter.answerYes(true);
    s.choose(1);
    QVERIFY(!activity->isVisible());
}

void TestSchedule::notificationOutcomes_data() {
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("fail");
    QTest::addColumn<bool>("mailFound");
    QTest::addColumn<bool>("mailed");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("stillUnsaved");
    QTest::addColumn<QString>("message");

    QTest::newRow("mail opened, rights") << "Ann"
                                         << "Scheduling Rights"
                                         << "Fail Cancel" << true << true << true << false << "Schedule saved.";
    // Without scheduling rights the mail is only a request: the file stays as it was, yet the
    // screen no longer counts the ticks as unsaved.
    QTest::newRow("request only") << "Ann"
                                  << "No Scheduling Rights"
                                  << "Fail OK" << true << true << false << false
                                  << "Your email has been generated to the resource manager requesting this time.";
    // Without a mail program the save is refused before anything is written or asked.
    QTest::newRow("no mail program, fail cancel")
        << "Ann"
        << "Scheduling Rights"
        << "Fail Cancel" << false << false << false << true
        << "Unable to connect to mail program. This resource manager requires that you send an email before "
           "scheduling this resource. You will not be able to schedule at this time.";
    QTest::newRow("no mail program, fail ok") << "Ann"
                                              << "Scheduling Rights"
                                              << "Fail OK" << false << false << true << false << "Schedule saved.";
    // The day holds the name trimmed; the times are still the user's own.
    QTest::newRow("name with blanks around it") << " Ann  "
                                                << "Scheduling Rights"
                                                << "Fail Cancel" << true << true << true << false << "Schedule saved.";
}

void TestSchedule::notificationOutcomes() {
    QFETCH(QString, user);
    QFETCH(QString, rights);
    QFETCH(QString, fail);
    QFETCH(bool, mailFound);
    QFETCH(bool, mailed);
    QFETCH(bool, written);
    QFETCH(bool, stillUnsaved);
    QFETCH(QString, message);

    Fixture f;
    writeSchool(f);
    writeMailSettings(f, rights, fail);
    OpenSchedule s(f, user);
    s.choose(0);
    const QByteArray before = f.readBytes(kDay);
    s.click(1);
    s.click(2);
    s.click(4);
    // The input is queued just for rows that send a mail. Blanks alone count as no answer, so the
    // body is expected to say "None".
    if (mailed)
        s.app.prompter.answerInput(QStringLiteral("   "));
    if (!mailFound)
        s.app.shell.failAll = true;
    s.main->saveChanges();

    // The last message is compared because another may come before it: with "Fail OK" and no mail
    // program, the warning comes first and "Schedule saved." second.
    QCOMPARE(s.app.prompter.messages.last(), message);
    QCOMPARE(f.readBytes(kDay) != before, written);
    QCOMPARE(s.main->MadeChanges(), stillUnsaved);
    if (!mailed) {
        QCOMPARE(s.app.prompter.questions, QStringList());
        QCOMPARE(s.app.shell.opened.size(), 0);
        if (written)
            QCOMPARE(
                s.app.prompter.messages.first(),
                QStringLiteral(
                    "Unable to connect to mail program. Although you can continue with this schedule, please contact "
                    "the manager for this resource at a later time to notify them of your times and activity."));
        return;
    }
    QCOMPARE(s.app.prompter.questions,
             QStringList{"Please type any help or preparation requested for this scheduled time:"});
    QCOMPARE(s.app.prompter.inputTitles, QStringList{"Email Notification"});
    QCOMPARE(s.app.shell.opened.size(), 1);
    const QString address = s.app.shell.opened[0].first;
    QCOMPARE(s.app.shell.opened[0].second, WindowState::Maximised);
    // Checks the encoding against writeMailSettings: the blank becomes %20, "&" becomes %26 and
    // "?" becomes %3F. Left as they are, the last two would be read as part of the link's own
    // structure and cut the subject short.
    QVERIFY(
        address.startsWith(QStringLiteral("mailto:lab%20manager@example.org?CC=&Subject=Lab%20%26%20Cart%3F&Body=")));
    const QString body = mailBody(address);
    // Periods 2, 3 and 5 were ticked, and the mail names 2 and 5: Period 3 follows straight on
    // from Period 2 and gets no line of its own. The empty line at the end of the expected text
    // makes sure nothing else is listed.
    QVERIFY2(body.contains(QStringLiteral("Scheduled Times: \r\n     -Period 2\r\n     -Period 5\r\n\r\n")),
             qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("Help or Preparation Requested: None\r\n")));
    // The name appears just as the user signed in, blanks included, unlike in the day file, where
    // it is trimmed.
    QVERIFY(body.contains(QStringLiteral("Person Requesting: ") + user + QStringLiteral("\r\n\r\n")));
}

void TestSchedule::notificationFollowsTheSave_data() {
    QTest::addColumn<QString>("meanwhile");  // what happens to the day file between the ticks and the save
    QTest::addColumn<QStringList>("times");  // the times the mail names; none: no mail at all
    QTest::newRow("saved whole") << "" << QStringList{"Period 2", "Period 5"};
    QTest::newRow("a block lost to another workstation") << "Period 5 taken" << QStringList{"Period 2"};
    QTest::newRow("every block lost to another workstation") << "all taken" << QStringList{};
    QTest::newRow("the day file cannot be written") << "unwritable" << QStringList{};
}

// The notification follows the save and names only what was saved: a save
// that fails, or whose blocks another workstation took first, sends nothing
// for them.
void TestSchedule::notificationFollowsTheSave() {
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, times);
    Fixture f;
    writeSchool(f);
    writeMailSettings(f, QStringLiteral("Scheduling Rights"), QStringLiteral("Fail Cancel"));
    OpenSchedule s(f);
    s.choose(0);
    s.click(1);
    s.click(2);
    s.click(4);
    // The file is changed behind the screen's back after the ticks, so the clash first shows up
    // during the save. A folder in place of the file makes the write itself fail.
    if (meanwhile == u"Period 5 taken")
        f.write(kDay, day({"", "", "", "", "Bob", ""}));
    else if (meanwhile == u"all taken")
        f.write(kDay, day({"", "Bob", "Bob", "", "Bob", ""}));
    else if (meanwhile == u"unwritable")
        QVERIFY(QFile::remove(f.path(kDay)) && QDir().mkpath(f.path(kDay)));
    // The answer is queued only when a mail is due. A question asked in the other rows would be
    // caught by the checks on questions and unexpected calls.
    if (!times.isEmpty())
        s.app.prompter.answerInput(QStringLiteral("Projector"));
    s.main->saveChanges();

    QVERIFY2(s.app.prompter.unexpected.isEmpty(), qPrintable(s.app.prompter.unexpected.join(u'|')));
    if (times.isEmpty()) {
        QCOMPARE(s.app.prompter.questions, QStringList());
        QCOMPARE(s.app.shell.opened.size(), 0);
        return;
    }
    QCOMPARE(s.app.shell.opened.size(), 1);
    const QString body = mailBody(s.app.shell.opened[0].first);
    QString listed;
    for (const QString& t : times)
        listed += QStringLiteral("     -") + t + QStringLiteral("\r\n");
    // The closing line break directly after the last time is what excludes a lost block: with
    // Period 5 taken, the list has to end after Period 2.
    QVERIFY2(body.contains(QStringLiteral("Scheduled Times: \r\n") + listed + QStringLiteral("\r\n")),
             qPrintable(body));
    QCOMPARE(s.app.prompter.messages.last(), QStringLiteral("Schedule saved."));
}

void TestSchedule::administratorTakesOverRecurringBlocks() {
    Fixture f;
    writeSchool(f);
    RecurringRecord weekly;
    weekly.setKind(QStringLiteral("week"));
    weekly.setCycleLength(7);
    weekly.setEntry(0, 0, QStringLiteral("Homeroom"));
    weekly.setEntry(0, 1, QStringLiteral("Choir"));
    QCOMPARE(RecurringRecord::save(f.dir(), QStringLiteral("Lab One"), weekly), QString());
    OpenSchedule s(f, QString(), true);
    s.choose(0);
    // One answer is queued for each click, since ticking a recurring block asks the administrator
    // first.
    s.app.prompter.answerYes(true);
    s.click(0);
    s.app.prompter.answerYes(true);
    s.click(1);
    QCOMPARE(s.main->blocks()[0].holder, QStringLiteral("Reserved"));
    s.main->saveChanges();

    QCOMPARE(s.app.prompter.messages.size(), 3);
    QVERIFY(s.app.prompter.messages[0].contains(QStringLiteral("\"Homeroom\"")));
    QVERIFY(s.app.prompter.messages[1].contains(QStringLiteral("\"Choir\"")));
    // Taking the blocks over shows "Reserved" on the screen, but the save leaves both free in the
    // day file, and the recurring entries are laid over it again when the day is shown.
    QCOMPARE(f.read(kDay).mid(0, 4), (QStringList{"--AVAILABLE--", "?", "--AVAILABLE--", "?"}));
    // Shown again from the file: the recurring labels are back.
    QCOMPARE(s.main->blocks()[0].holder, QStringLiteral("Homeroom"));
}

void TestSchedule::aDayThatCannotBeReadLeavesTheScreenAsItWas() {
    Fixture f;
    writeSchool(f);
    f.write(kDay, day({"Ann"}));
    // A folder where a file belongs cannot be read, even by an administrator's account.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Lab One/25-03-04.sch"))));
    // Both folders are made before the screen opens, and opening must not complain about either:
    // the first message counted below is the one for the date.
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("labs/Cart/newblocked.res"))));
    OpenSchedule s(f);
    s.choose(0);
    s.click(1);
    QVERIFY(s.saveVisible());
    // Taken after the tick on Period 2, so the comparisons below also prove that the unsaved
    // change is still on the screen.
    const QStringList shown = s.lines();
    auto* calendar = s.child<QCalendarWidget>(ScheduleNames::kCalendar);
    // A failed comparison leaves just this lambda, so the test carries on, but Qt Test has already
    // marked it as failed.
    auto unchanged = [&] {
        QCOMPARE(s.child<QGroupBox>(ScheduleNames::kDayFrame)->title(), QStringLiteral("Lab One"));
        QCOMPARE(s.child<QComboBox>(ScheduleNames::kResourceChooser)->currentIndex(), 0);
        QCOMPARE(s.child<QLabel>(ScheduleNames::kTodayIs)->text(), QStringLiteral("Monday, March 3, 2025"));
        QCOMPARE(s.main->DisplayDay(), kToday);
        QCOMPARE(calendar->selectedDate(), kToday);
        QCOMPARE(s.lines(), shown);
    };

    // Another date whose day file cannot be read.
    s.app.prompter.answerYes(true);  // lose the unsaved change
    // Setting the date emits the calendar's selection signal, as picking it by hand would. The new
    // day cannot be read, so the calendar itself has to go back to March 3 too.
    calendar->setSelectedDate(QDate(2025, 3, 4));
    QCOMPARE(s.app.prompter.messages.size(), 1);
    QVERIFY(s.app.prompter.messages[0].contains(QStringLiteral("25-03-04.sch")));
    unchanged();

    // Another resource whose recurring schedule cannot be read.
    s.app.prompter.answerYes(true);
    // A second Yes is needed because the first attempt failed and kept the change, so the question
    // comes up again.
    s.choose(1);
    QCOMPARE(s.app.prompter.messages.size(), 2);
    QVERIFY(s.app.prompter.messages[1].contains(QStringLiteral("newblocked.res")));
    unchanged();
    QCOMPARE(s.app.prompter.unexpected, QStringList());
}

// QTEST_MAIN creates the QApplication that widgets need and runs the slots. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
