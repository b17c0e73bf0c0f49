/*
 * Drives applyTick with one simulated click per table row and checks the block, the pending
 * counts, the prompter's messages and questions, and the returned madeChanges flag. The same
 * program opens the administrator label dialog over a written roster and checks its list, its
 * refusals and the text it gives back. Blocks and people are built by small helpers: a Person
 * starts as a user, manager or administrator and is then adjusted by chained setters before it
 * enters a row as context. In the tick tests no dialog opens, because TestPrompter supplies
 * prepared answers and records what was said. The dialog tests use a fresh Fixture and TestApp,
 * with ModalDriver acting inside the blocking ask call.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <optional>

#include "AdminLabelDialog.h"
#include "Fixture.h"
#include "ModalDriver.h"
#include "ReserveRules.h"
#include "days/DayAssembly.h"

using namespace kelvo;
using namespace kelvo::test;

// QTest::addColumn and QFETCH carry row values through QVariant, so these types must be registered
// before their first use, and the macro has to stand at global scope.
Q_DECLARE_METATYPE(kelvo::DayBlock)
Q_DECLARE_METATYPE(kelvo::PendingCounts)

namespace {

// This name is also the ending of "Mary Ann". The pair shows that ownership is decided on the
// whole name: a match on the end of the text would give Ann control of Mary Ann's block.
const QString kAnn = QStringLiteral("Ann");
const QString kMaryAnn = QStringLiteral("Mary Ann");
const QString kTom = QStringLiteral("Teacher, Tom");
const QString kMia = QStringLiteral("Manager, Mia");
// The full stop matters twice: a person with such a name must still be recognised as holder of
// their own block, and the same text must be refused as an administrator label.
const QString kDoctor = QStringLiteral("Dr. Smith");
const QString kStaff = QStringLiteral("STAFF TRAINING");
const QString kReserved = QStringLiteral("Reserved");
const QString kChoose = QStringLiteral("Choose Activity...");
const QString kScience = QStringLiteral("Science");

// The message texts are compared word for word, so a change of wording in the rules has to be
// repeated here.
const QString kLocked = QStringLiteral("This lab is inactive and changes to the schedule cannot be made at this time.");
const QString kActivityFirst =
    QStringLiteral("You must first report the planned activity using the control in the bottom right...");
const QString kResourceLimit =
    QStringLiteral("Your limit of scheduled pending time for this resource has been reached.");
const QString kTotalLimit = QStringLiteral(
    "Your limit of pending scheduled time has been reached. You cannot schedule additional blocks at this time.");

// Builds the exact text expected when a manager or administrator clicks a block held under another
// name. The current holder appears in it, not the person clicking.
QString question(const QString& holder) {
    return QStringLiteral("Override scheduled time for user ") + holder + QStringLiteral("?");
}

// With no arguments this is a free block, since an empty holder means free. The activity can be
// set separately to see whether a click keeps, replaces or clears it.
DayBlock block(const QString& holder = {}, const QString& activity = {}) {
    DayBlock b;
    b.label = QStringLiteral("9:00 - 9:30");
    b.minutes = 30;
    b.holder = holder;
    b.activity = activity;
    return b;
}

// As the day assembly lays a recurring entry on a block.
DayBlock recurringBlock(const QString& label) {
    // Holder and recurringLabel get the same text, so the block looks held by that label. The
    // second field is what tells it apart from an ordinary reservation under the same name.
    DayBlock b = block(label);
    b.recurringLabel = label;
    return b;
}

// A person at the screen and what they see of the chosen resource.
struct Person : ReserveContext {
    // The setters return the object itself so that conditions can be chained in a table row, as in
    // user().collect(kChoose).require().
    Person& lock() {
        locked = true;
        return *this;
    }
    // The activity drop-down shows `shown`; "Choose Activity..." is its first entry.
    Person& show(const QString& shown) {
        // Sets what the drop-down displays without turning activities on. Used alone it describes
        // a resource where the shown activity must be ignored: the block then stores no activity,
        // or keeps the one it had.
        activityShown = shown;
        activityAtFirstEntry = shown == kChoose;
        return *this;
    }
    // Turns activity collection on as well, so the shown text is what a successful reservation
    // stores, even when that text is still "Choose Activity...".
    Person& collect(const QString& shown) {
        activityOn = true;
        return show(shown);
    }
    Person& require() {
        activityRequiredHere = true;
        return *this;
    }
    // Mode 1 compares the limit with the pending count of this resource, mode 2 with the total
    // over all resources. A limit counts as reached when the count equals it: limit(1, 2) refuses
    // a user who already has 2.
    Person& limit(int mode, int n) {
        pendingLimitMode = mode;
        pendingLimit = n;
        return *this;
    }
    Person& asManagerToo() {
        isManager = true;
        return *this;
    }
    // Lifts the pending limit for this resource, but a reservation made here is still added to
    // both counts.
    Person& exclude() {
        pendingExcluded = true;
        return *this;
    }
    // Everything that would stop a user: a lock, a limit already reached, a
    // required activity not chosen.
    Person& barriers() { return lock().collect(kChoose).require().limit(1, 0); }
};

// The base for the other two builders. Manager and administrator start as this plain user and
// differ in one flag.
Person user(const QString& name = kAnn) {
    Person p;
    p.person = name;
    return p;
}

Person manager(const QString& name = kMia) {
    Person p = user(name);
    p.isManager = true;
    return p;
}

// For an administrator the person field carries the label being scheduled under, not the
// administrator's own name. Ownership is therefore judged by label: with "Reserved" set, a
// "Reserved" block is their own and "STAFF TRAINING" is not.
Person admin(const QString& label = kReserved) {
    Person p = user(label);
    p.adminScheduling = true;
    return p;
}

}  // namespace

// Person lives in the unnamed namespace, which is closed and reopened around this line because the
// macro must be used at global scope.
Q_DECLARE_METATYPE(Person)

namespace {

// One click: the check state the list would ask for is the opposite of the shown one.
TickOutcome click(DayBlock& b, const ReserveContext& ctx, PendingCounts& counts, Prompter& prompter) {
    // Holder decides the tick, so a free block asks for true and a held one for false. Since the
    // request always differs from the present state, this never takes the path where applyTick has
    // nothing to do.
    return applyTick(b, !b.ticked(), ctx, counts, prompter);
}

}  // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. The column names given there must match the QFETCH names and types.
class TestReserve : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void userRules_data();
    void userRules();
    void cancellingAndReservingAgainRestoresCounts();
    void takeOverRules_data();
    void takeOverRules();
    void takenOverBlockIsFreedByTheNextClick_data();
    void takenOverBlockIsFreedByTheNextClick();
    void checkStateThatMatchesTheBlockIsNoClick();

    void adminLabelListsRosterNames();
    void adminLabelWithUnreadableRoster();
    void adminLabelChecks_data();
    void adminLabelChecks();
    void adminLabelTypedTextIsTakenAsTyped();
    void adminLabelAsk();
};

// Runs after each test row. A failed check returns from the test early and can leave a modal
// window open, which would block the input of the tests that follow.
void TestReserve::cleanup() {
    while (QWidget* w = QApplication::activeModalWidget())
        w->close();
}

void TestReserve::userRules_data() {
    QTest::addColumn<DayBlock>("before");
    QTest::addColumn<Person>("ctx");
    QTest::addColumn<PendingCounts>("counts");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<PendingCounts>("countsAfter");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("madeChanges");

    // Two pending blocks on this resource and five in total. The figures differ so that a mix-up
    // of the two counts shows, and a reservation is expected to give 3 and 6, a cancellation 1 and
    // 4.
    const PendingCounts two{2, 5};
    const QStringList none;

    // A lock is reported and stops both reserving and cancelling. It leaves madeChanges false,
    // unlike the refusals further down.
    QTest::newRow("locked resource, free block")
        << block() << user().lock() << two << QString() << QString() << two << QStringList{kLocked} << false;
    QTest::newRow("locked resource, own block")
        << block(kAnn, kScience) << user().lock() << two << kAnn << kScience << two << QStringList{kLocked} << false;
    // For a plain user, a block held under any other name is left alone silently: no message, no
    // question and no change.
    QTest::newRow("another user's block")
        << block(kTom, kScience) << user() << two << kTom << kScience << two << none << false;
    QTest::newRow("Ann on Mary Ann's block")
        << block(kMaryAnn) << user() << two << kMaryAnn << QString() << two << none << false;
    QTest::newRow("Mary Ann on Ann's block")
        << block(kAnn) << user(kMaryAnn) << two << kAnn << QString() << two << none << false;
    QTest::newRow("an administrator label")
        << block(kStaff) << user() << two << kStaff << QString() << two << none << false;
    QTest::newRow("recurring block") << recurringBlock(kStaff) << user() << two << kStaff << QString() << two << none
                                     << false;
    // A matching name is not enough for ownership. The recurring label marks the block as not the
    // user's own, so the click must not cancel it or lower the counts.
    QTest::newRow("recurring entry labelled with the user's name")
        << recurringBlock(kAnn) << user() << two << kAnn << QString() << two << none << false;

    // The row gives the user an unchosen activity, yet cancelling works and clears the stored one.
    // The activity is needed for taking a block, not for giving it up.
    QTest::newRow("cancel own block, activity on") << block(kAnn, kScience) << user().collect(kChoose) << two
                                                   << QString() << QString() << PendingCounts{1, 4} << none << true;
    QTest::newRow("cancel own block, activity off")
        << block(kAnn, kScience) << user() << two << QString() << QString() << PendingCounts{1, 4} << none << true;

    // The block stays free and the counts stay put, but madeChanges is still true. The same holds
    // for the refusals at a limit below, so the flag does not prove that the block was altered.
    QTest::newRow("required activity not chosen") << block() << user().collect(kChoose).require() << two << QString()
                                                  << QString() << two << QStringList{kActivityFirst} << true;
    QTest::newRow("required activity chosen") << block() << user().collect(kScience).require() << two << kAnn
                                              << kScience << PendingCounts{3, 6} << none << true;
    // Without the requirement, the placeholder entry is no obstacle and is stored as it stands.
    QTest::newRow("voluntary activity not chosen")
        << block() << user().collect(kChoose) << two << kAnn << kChoose << PendingCounts{3, 6} << none << true;
    // The drop-down shows "Science", but activities are off for this resource, so the reservation
    // is stored with an empty activity.
    QTest::newRow("activity not collected here")
        << block() << user().show(kScience) << two << kAnn << QString() << PendingCounts{3, 6} << none << true;

    QTest::newRow("per-resource limit reached")
        << block() << user().limit(1, 2) << two << QString() << QString() << two << QStringList{kResourceLimit} << true;
    QTest::newRow("per-resource limit, resource excluded")
        << block() << user().limit(1, 2).exclude() << two << kAnn << QString() << PendingCounts{3, 6} << none << true;
    // Mode 1 ignores the total: one pending block here is below the limit of 2, so the 7 elsewhere
    // do not matter and the counts become 2 and 8.
    QTest::newRow("per-resource limit not reached, total above it")
        << block() << user().limit(1, 2) << PendingCounts{1, 7} << kAnn << QString() << PendingCounts{2, 8} << none
        << true;
    // A limit of 0 means that no block may be pending, not that there is no limit: 0 pending
    // already reaches it.
    QTest::newRow("total limit 0") << block() << user().limit(2, 0) << PendingCounts{0, 0} << QString() << QString()
                                   << PendingCounts{0, 0} << QStringList{kTotalLimit} << true;
    // Nothing is pending on this resource, but mode 2 looks at the total, and 5 of 5 is reached.
    QTest::newRow("total limit reached in other resources")
        << block() << user().limit(2, 5) << PendingCounts{0, 5} << QString() << QString() << PendingCounts{0, 5}
        << QStringList{kTotalLimit} << true;
    QTest::newRow("total limit, resource excluded") << block() << user().limit(2, 0).exclude() << PendingCounts{0, 0}
                                                    << kAnn << QString() << PendingCounts{1, 1} << none << true;
    QTest::newRow("no limits") << block() << user() << two << kAnn << QString() << PendingCounts{3, 6} << none << true;
}

void TestReserve::userRules() {
    QFETCH(DayBlock, before);
    QFETCH(Person, ctx);
    QFETCH(PendingCounts, counts);
    QFETCH(QString, holder);
    QFETCH(QString, activity);
    QFETCH(PendingCounts, countsAfter);
    QFETCH(QStringList, messages);
    QFETCH(bool, madeChanges);

    TestPrompter prompter;
    // The click works on a copy, so that the label and recurring label can afterwards be compared
    // with the untouched original.
    DayBlock b = before;
    const TickOutcome outcome = click(b, ctx, counts, prompter);

    QCOMPARE(b.holder, holder);
    QCOMPARE(b.activity, activity);
    QCOMPARE(b.recurringLabel, before.recurringLabel);
    QCOMPARE(b.label, before.label);
    QCOMPARE(counts.resource, countsAfter.resource);
    QCOMPARE(counts.total, countsAfter.total);
    QCOMPARE(prompter.messages, messages);
    // A plain user is never offered a take-over, so a question in any row is a failure.
    QCOMPARE(prompter.questions, QStringList());
    QCOMPARE(outcome.madeChanges, madeChanges);
}

void TestReserve::cancellingAndReservingAgainRestoresCounts() {
    TestPrompter prompter;
    // The conditions start exactly at the limit, 2 of 2. Cancelling must lower the count to 1
    // before the second click, or that click would be refused. Copying a Person into a
    // ReserveContext loses nothing, as Person adds no fields.
    const ReserveContext ctx = user().collect(kScience).limit(1, 2);
    PendingCounts counts{2, 4};
    DayBlock b = block(kAnn, QStringLiteral("Math"));

    QVERIFY(click(b, ctx, counts, prompter).madeChanges);
    QVERIFY(b.isFree());
    QCOMPARE(counts.resource, 1);
    QCOMPARE(counts.total, 3);

    // Back under the limit, so the block can be taken again.
    QVERIFY(click(b, ctx, counts, prompter).madeChanges);
    QCOMPARE(b.holder, kAnn);
    QVERIFY(b.ticked());
    QCOMPARE(b.activity, kScience);
    QCOMPARE(counts.resource, 2);
    QCOMPARE(counts.total, 4);
    QCOMPARE(prompter.messages, QStringList());
}

void TestReserve::takeOverRules_data() {
    QTest::addColumn<DayBlock>("before");
    QTest::addColumn<Person>("ctx");
    QTest::addColumn<int>("answer");  // -1: no question expected; 0 No; 1 Yes
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("activity");

    const QString none;

    QTest::newRow("manager, free block") << block() << manager().collect(kScience) << -1 << none << kMia << kScience;
    // Lock, reached limit and unchosen required activity are all set, and still the block is taken
    // without a message. These barriers bind plain users only; the placeholder is stored as the
    // activity.
    QTest::newRow("manager, free block past every barrier")
        << block() << manager().barriers() << -1 << none << kMia << kChoose;
    // Clicking one's own block frees it without a question, and the activity goes with it.
    QTest::newRow("manager, own block named with a full stop")
        << block(kDoctor, QStringLiteral("Math")) << manager(kDoctor).collect(kScience) << -1 << none << QString()
        << QString();
    QTest::newRow("manager, a user's block, Yes") << block(kTom, QStringLiteral("Math")) << manager().collect(kScience)
                                                  << 1 << question(kTom) << kMia << kScience;
    QTest::newRow("manager, a user's block, No") << block(kTom, QStringLiteral("Math")) << manager().collect(kScience)
                                                 << 0 << question(kTom) << kTom << QStringLiteral("Math");
    // With activities off, a take-over changes the holder and leaves the stored activity as it
    // was. With them on, as two rows above, "Math" is replaced by "Science".
    QTest::newRow("manager, activity off, Yes keeps the activity")
        << block(kTom, QStringLiteral("Math")) << manager().show(kScience) << 1 << question(kTom) << kMia
        << QStringLiteral("Math");
    // A manager called Ann must be asked about Mary Ann's block. Treating it as her own would free
    // it without a question.
    QTest::newRow("manager, a block whose holder ends with the manager's name")
        << block(QStringLiteral("Mary Ann")) << manager(kAnn) << 0 << question(kMaryAnn) << kMaryAnn << QString();
    QTest::newRow("manager, recurring block, Yes")
        << recurringBlock(kStaff) << manager().barriers() << 1 << question(kStaff) << kMia << kChoose;
    // The holder equals the manager's name, but the block is recurring, so it is not treated as
    // the manager's own and the question is asked. After No it stays as it was.
    QTest::newRow("manager, recurring entry labelled with the manager's name")
        << recurringBlock(kMia) << manager() << 0 << question(kMia) << kMia << QString();

    QTest::newRow("administrator, free block") << block() << admin().barriers() << -1 << none << kReserved << kChoose;
    QTest::newRow("administrator, another label, Yes")
        << block(kStaff) << admin().collect(kScience) << 1 << question(kStaff) << kReserved << kScience;
    QTest::newRow("administrator, another label, No")
        << block(kStaff, QStringLiteral("Math")) << admin().collect(kScience) << 0 << question(kStaff) << kStaff
        << QStringLiteral("Math");
    QTest::newRow("administrator, own label")
        << block(kReserved, kScience) << admin().barriers() << -1 << none << QString() << QString();
    // With a user's name as label, that user's blocks count as the administrator's own and are
    // freed without a question.
    QTest::newRow("administrator as a user, user's block")
        << block(kTom, kScience) << admin(kTom) << -1 << none << QString() << QString();
    QTest::newRow("administrator, recurring block, No")
        << recurringBlock(kStaff) << admin() << 0 << question(kStaff) << kStaff << QString();
    // When both roles are set, the administrator's label wins: the block passes to "Reserved" and
    // not to Mia, and Mia's block is not taken as the clicker's own.
    QTest::newRow("administrator with manager rights too, label rules")
        << block(kMia) << admin().asManagerToo() << 1 << question(kMia) << kReserved << QString();
}

void TestReserve::takeOverRules() {
    QFETCH(DayBlock, before);
    QFETCH(Person, ctx);
    QFETCH(int, answer);
    QFETCH(QString, asked);
    QFETCH(QString, holder);
    QFETCH(QString, activity);

    TestPrompter prompter;
    // An answer is prepared only for rows that expect a question.
    if (answer >= 0)
        prompter.answerYes(answer == 1);
    PendingCounts counts{2, 5};
    DayBlock b = before;

    // A declined take-over still counts as a change.
    QVERIFY(click(b, ctx, counts, prompter).madeChanges);

    QCOMPARE(prompter.questions, asked.isEmpty() ? QStringList() : QStringList{asked});
    QCOMPARE(prompter.unexpected, QStringList());
    QCOMPARE(prompter.messages, QStringList());
    QCOMPARE(b.holder, holder);
    QCOMPARE(b.ticked(), !holder.isEmpty());
    QCOMPARE(b.activity, activity);
    // Saving decides what becomes of a recurring block taken over.
    QCOMPARE(b.recurringLabel, before.recurringLabel);
    // Pending counts belong to plain users' reservations. Taking, freeing or taking over a block
    // as manager or administrator leaves them at 2 and 5.
    QCOMPARE(counts.resource, 2);
    QCOMPARE(counts.total, 5);
}

void TestReserve::takenOverBlockIsFreedByTheNextClick_data() {
    QTest::addColumn<DayBlock>("before");
    QTest::addColumn<Person>("ctx");

    QTest::newRow("administrator Reserved over STAFF TRAINING") << block(kStaff) << admin();
    // The recurring label stays on the block after the take-over, so this row checks that it no
    // longer hides the new ownership on the second click.
    QTest::newRow("manager over a recurring entry") << recurringBlock(kStaff) << manager();
}

void TestReserve::takenOverBlockIsFreedByTheNextClick() {
    QFETCH(DayBlock, before);
    QFETCH(Person, ctx);

    TestPrompter prompter;
    prompter.answerYes(true);
    PendingCounts counts;
    DayBlock b = before;

    click(b, ctx, counts, prompter);
    QCOMPARE(b.holder, ctx.person);
    // The line shown in the list must end with the new holder, for example its last 8 characters
    // must read "Reserved".
    QCOMPARE(displayLine(b.label, b.holder).right(ctx.person.size()), ctx.person);

    QVERIFY(click(b, ctx, counts, prompter).madeChanges);
    QVERIFY(b.isFree());
    // One question for two clicks: the first click asks about the old holder, the second meets the
    // person's own block and frees it silently.
    QCOMPARE(prompter.questions, QStringList{question(kStaff)});
    QCOMPARE(prompter.unexpected, QStringList());
}

// Calls applyTick directly, because click always asks for the opposite state. Asking for the state
// a block already has must do nothing for all three roles, even for another person's block, where
// a manager would otherwise be asked.
void TestReserve::checkStateThatMatchesTheBlockIsNoClick() {
    TestPrompter prompter;
    PendingCounts counts{2, 5};
    for (const Person& ctx : {user(), manager(), admin(kAnn)}) {
        DayBlock own = block(kAnn, kScience);
        DayBlock other = block(kTom);
        DayBlock free = block();
        QVERIFY(!applyTick(own, true, ctx, counts, prompter).madeChanges);
        QVERIFY(!applyTick(other, true, ctx, counts, prompter).madeChanges);
        QVERIFY(!applyTick(free, false, ctx, counts, prompter).madeChanges);
        QCOMPARE(own.holder, kAnn);
        QCOMPARE(own.activity, kScience);
        QCOMPARE(other.holder, kTom);
        QVERIFY(free.isFree());
    }
    QCOMPARE(counts.resource, 2);
    QCOMPARE(counts.total, 5);
    QCOMPARE(prompter.messages, QStringList());
    QCOMPARE(prompter.questions, QStringList());
}

namespace {

QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QComboBox* labelCombo(const QWidget* dialog) {
    return dialog->findChild<QComboBox*>(QStringLiteral("Combo1"));
}

void pressOk(const QWidget* dialog) {
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
}

// The roster mixes plain names, names with a leading * or + and entries with no name in them. Of
// the 8 entries, 5 are expected in the list: the marks are stripped, and the blank, empty and bare
// "+ " entries are dropped, with the order kept.
void writeRoster(const Fixture& f) {
    f.writeInstalled({QStringLiteral("*") + kMia, QStringLiteral("+Newbie, Ned"), kTom, QStringLiteral("   "),
                      QString(), kMaryAnn, QStringLiteral("+ "), QStringLiteral("Zed")});
}

}  // namespace

void TestReserve::adminLabelListsRosterNames() {
    Fixture f;
    writeRoster(f);
    TestApp app(f);
    AdminLabelDialog dialog(app.ctx, kStaff);
    dialog.show();
    // The frame position is checked below, and it is dependable only once the window is really on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Administrator Scheduled Times Label:"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.findChild<QLabel*>()->text(),
             QStringLiteral("Type the message you want to appear for your reserved times (Ex: STAFF TRAINING) or "
                            "select a user's name to schedule time for them:"));
    QComboBox* combo = labelCombo(&dialog);
    QVERIFY(combo->isEditable());
    QCOMPARE(items(combo), (QStringList{kMia, QStringLiteral("Newbie, Ned"), kTom, kMaryAnn, QStringLiteral("Zed")}));
    // The label passed in is shown although it is not a roster name, so the text field does not
    // depend on the list.
    QCOMPARE(combo->currentText(), kStaff);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
    const QPoint centre = dialog.screen()->availableGeometry().center();
    // One pixel of tolerance allows for the rounding of the centre when a size is odd.
    QVERIFY(qAbs(dialog.frameGeometry().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(dialog.frameGeometry().center().y() - centre.y()) <= 1);
    QCOMPARE(app.prompter.messages, QStringList());
}

void TestReserve::adminLabelWithUnreadableRoster() {
    Fixture f;
    f.writeInstalled({});
    // The file has to go first, because a directory cannot be made at a path where a file exists.
    // With a directory in its place, reading the roster fails.
    QFile::remove(f.path(QStringLiteral("resource/users.res")));
    QVERIFY(QDir().mkpath(f.path(QStringLiteral("resource/users.res"))));
    TestApp app(f);

    AdminLabelDialog dialog(app.ctx, kReserved);

    // The dialog has not been shown yet, so the failure is reported during construction. It stays
    // usable for typing: the list is empty, but the given label is still there.
    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY2(app.prompter.messages[0].contains(QStringLiteral("users.res")), qPrintable(app.prompter.messages[0]));
    QCOMPARE(labelCombo(&dialog)->count(), 0);
    QCOMPARE(labelCombo(&dialog)->currentText(), kReserved);
}

void TestReserve::adminLabelChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("accepted");

    const QStringList none;
    const QString period = QStringLiteral("Label cannot contain periods (.)");
    const QString tooLong = QStringLiteral("Limit for label is 30 characters.");
    const QString questionMark = QStringLiteral("A label cannot begin with a question mark (?).");

    QTest::newRow("a label") << kStaff << none << true;
    QTest::newRow("a full stop") << kDoctor << QStringList{period} << false;
    // The text is 31 characters long and breaks two rules, but one message is expected: the full
    // stop is reported ahead of the length.
    QTest::newRow("a full stop, also too long") << QString(30, u'x') + u'.' << QStringList{period} << false;
    QTest::newRow("31 characters") << QString(31, u'x') << QStringList{tooLong} << false;
    // Surrounding spaces count towards the limit: 1 + 29 + 1 is 31 and is refused, while 1 + 28 +
    // 1 is 30 and passes.
    QTest::newRow("29 characters and two spaces around them")
        << u' ' + QString(29, u'x') + u' ' << QStringList{tooLong} << false;
    QTest::newRow("30 characters") << QString(30, u'x') << none << true;
    QTest::newRow("28 characters and two spaces around them") << u' ' + QString(28, u'x') + u' ' << none << true;
    // Empty or blank text is refused without a message; the dialog simply stays open.
    QTest::newRow("empty") << QString() << none << false;
    QTest::newRow("spaces only") << QStringLiteral("    ") << none << false;
    QTest::newRow("a leading question mark") << QStringLiteral("?Science") << QStringList{questionMark} << false;
    // Leading spaces are skipped when looking for the question mark, although they do count for
    // the length.
    QTest::newRow("a question mark after spaces") << QStringLiteral("  ?x") << QStringList{questionMark} << false;
    QTest::newRow("a question mark inside") << QStringLiteral("Who? Me") << none << true;
}

void TestReserve::adminLabelChecks() {
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(bool, accepted);

    Fixture f;
    writeRoster(f);
    TestApp app(f);
    AdminLabelDialog dialog(app.ctx, kReserved);
    dialog.show();
    labelCombo(&dialog)->setEditText(text);

    pressOk(&dialog);

    QCOMPARE(app.prompter.messages, messages);
    QCOMPARE(dialog.isVisible(), !accepted);
    // A dialog that has not been finished reports Rejected, so a refusal is recognised by this
    // together with the window still being visible.
    QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // An accepted label comes back untrimmed, exactly as typed. After a refusal label() is empty
    // and does not expose the refused text.
    QCOMPARE(dialog.label(), accepted ? text : QString());
}

void TestReserve::adminLabelTypedTextIsTakenAsTyped() {
    Fixture f;
    writeRoster(f);
    TestApp app(f);
    AdminLabelDialog dialog(app.ctx, kReserved);
    dialog.show();
    // The window is made active and the combo box focused so that typing meets the same completion
    // behaviour as it would for a person.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QComboBox* combo = labelCombo(&dialog);
    combo->lineEdit()->clear();
    combo->setFocus();

    // The start of a roster name, in other letters' case, then Enter.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("mary"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.label(), QStringLiteral("mary"));
    QCOMPARE(items(combo), (QStringList{kMia, QStringLiteral("Newbie, Ned"), kTom, kMaryAnn, QStringLiteral("Zed")}));
}

void TestReserve::adminLabelAsk() {
    Fixture f;
    writeRoster(f);
    TestApp app(f);

    {
        ModalDriver driver;
        // ask blocks until the dialog closes, so the steps are handed over beforehand and run
        // while it is open. The refused first text must leave the same dialog usable for the
        // second attempt.
        driver.then([](QWidget* w) {
            QComboBox* combo = labelCombo(w);
            combo->setEditText(QStringLiteral("Room 5."));
            pressOk(w);
            QVERIFY(w->isVisible());
            combo->setEditText(QStringLiteral("  Room 5 "));
            pressOk(w);
        });
        QCOMPARE(AdminLabelDialog::ask(app.ctx, kReserved), std::optional<QString>(QStringLiteral("  Room 5 ")));
        QVERIFY(driver.finished());
    }
    {
        ModalDriver driver;
        driver.then([](QWidget* w) {
            QComboBox* combo = labelCombo(w);
            // Picks a roster entry instead of typing, which must return the name exactly as
            // listed.
            combo->setCurrentIndex(combo->findText(kMaryAnn));
            pressOk(w);
        });
        QCOMPARE(AdminLabelDialog::ask(app.ctx, kReserved), std::optional<QString>(kMaryAnn));
    }
    {
        // Closed with Esc after a text was typed: nothing is returned.
        ModalDriver driver;
        driver.then([](QWidget* w) {
            labelCombo(w)->setEditText(kStaff);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QCOMPARE(AdminLabelDialog::ask(app.ctx, kReserved), std::nullopt);
        QVERIFY(driver.finished());
    }
    // Three dialogs were opened and just the refused "Room 5." produced a message; choosing a name
    // and leaving with Esc are silent.
    QCOMPARE(app.prompter.messages, QStringList{QStringLiteral("Label cannot contain periods (.)")});
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the definition it refers to.
QTEST_MAIN(TestReserve)
#include "tst_reserve.moc"
