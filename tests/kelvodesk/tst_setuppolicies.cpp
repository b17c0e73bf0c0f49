/*
 * Checks the dialogs for pending limits, activity reporting and password options, from the stored
 * values they open with to the writes made by Close. Screen_ loads the settings file into the
 * shared context before it builds a dialog, so a test must have written its files by then. Clicks
 * go to real widget positions, and after Close the files and the values in memory are compared. A
 * refused or failed Close is expected to leave those values as they were loaded. Some tests break
 * a file while a dialog is open or use a path that takes no writes, which brings out the order of
 * the writes and the offer to leave unsaved.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include <memory>

#include "ActivityReportingDialog.h"
#include "Fixture.h"
#include "PasswordOptionsDialog.h"
#include "PendingLimitsDialog.h"
#include "ScreenDriver.h"
#include "school/Settings.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Relative to the data directory; unsavedCloseOffersToLeave also appends it to a relocated one.
const QString kSettings = QStringLiteral("resource/kvdata.dat");
const QString kList = QStringLiteral("labs/lab names.res");
// An exclusion list: a resource named here is unticked on the limits screen, and one that is not
// named is ticked. The next file works the same way for the activity screen.
const QString kPending = QStringLiteral("resource/pending.res");
const QString kUsage = QStringLiteral("resource/usage.res");
const QString kChoices = QStringLiteral("resource/usage.lst");

// The refusals for the limit are told apart by text: blank input, input that is not a number, and
// a number above 32767, the largest value a qint16 holds.
const QString kEmptyLimit = QStringLiteral("You must enter the number of blocks to set as the pending limit.");
const QString kNotANumber = QStringLiteral("You must enter a valid number in the limiter blank.");
const QString kTooLarge = QStringLiteral("The pending limit can be at most 32767 blocks.");
const QString kNoResource =
    QStringLiteral("To enable Usage Collection, you must select at least one lab from the list.");
const QString kTooFewChoices =
    QStringLiteral("To enable Usage Collection, you must add at least two options to the USAGE CHOICES list.");
const QString kAskAdd = QStringLiteral("Add a resource usage descrition to the list:");
const QString kAskRename = QStringLiteral("Change activity item to:");
const QString kRemoveNone = QStringLiteral("You must select a usage description to delete it from the list.");
const QString kRenameNone = QStringLiteral("You must first select a usage description to rename.");
// Asked after a failed write has been reported. Yes leaves the dialog and No keeps it open.
const QString kCloseUnsaved = QStringLiteral("Your changes could not be saved. Close without saving?");

QStringList settingsLines(const QString& mode, const QString& limit, const QString& activity) {
    // Sets the entries keyed 6, 7 and 12 and leaves the rest to paddedSettings. Comparing whole
    // files with this result also shows that Close left the other lines alone.
    return paddedSettings({{6, mode}, {7, limit}, {12, activity}});
}

// Three resources (one locked, blank lines between); each exclusion list names
// one of them padded, one that no longer exists, and holds a blank line.
void writePolicies(const Fixture& f, const QString& mode = QStringLiteral("perlimit"),
                   const QString& limit = QStringLiteral("7"), const QString& activity = QStringLiteral("use")) {
    f.write(kSettings, settingsLines(mode, limit, activity));
    // Gives the rows Lab A, Lab B and Cart, which the tests address as 0, 1 and 2; blank lines get
    // no row and the marker is not shown.
    f.write(kList, {"Lab A", "", "*Lab B", "  ", "Cart"});
    // Lab B is padded here and locked in the resource list, yet the two have to match. Lab Gone
    // has no row, so it drops out when the screen next writes this file.
    f.write(kPending, {" Lab B ", "", "Lab Gone"});
    f.write(kUsage, {"Lab Gone", "Cart  ", ""});
    // Neither sorted nor free of blank lines, so a test can tell a rewritten file from one that
    // was left alone.
    f.write(kChoices, {"Research", "", "Drill", "Art project", "  "});
}

// Clicks the check box of one line, as a user would, rather than its text.
void clickCheck(QListWidget* list, int row) {
    QStyleOptionViewItem opt;
    opt.initFrom(list);
    opt.rect = list->visualItemRect(list->item(row));
    // The style reserves room for a box only if the option says that the item has one, so without
    // these flags the rectangle below would not be that of the box.
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    // Where the box sits depends on the style in use, so the style is asked for it instead of
    // assuming an offset.
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    // The click goes to the viewport, because item rectangles are given in its coordinates and not
    // in those of the list's outer frame.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Clicks the indicator of a check box or option button: a click in the middle
// of a button stretched by its layout lands beyond its text and does nothing.
void clickBox(QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    // The two kinds of button have separate indicator elements; whatever is not a radio button is
    // treated as a check box.
    const auto element =
        qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->style()->subElementRect(element, &opt, b).center());
}

// Moves the data directory's folders into a folder whose path leaves no room
// for the temporary file a save goes through: every file still reads, but no
// write can complete, as on a read-only share. (Read-only permissions would
// not do: the tests may run as root.) Returns the new data directory.
QString unwritableRoot(const Fixture& f) {
    // The settings file's path stays just below the system's limit of 4096.
    const qsizetype length = 4092 - QStringLiteral("/resource/kvdata.dat").size();
    QString root = f.root();
    // Each round adds 200 characters and the loop ends with at most 250 to go, so the last name
    // stays below the usual limit of 255 for a single name. A root of 20 characters needs 4052
    // more: 20 rounds leave 52, filled by a slash and 51 letters.
    while (length - root.size() > 250)
        root += u'/' + QString(199, u'd');
    root += u'/' + QString(length - root.size() - 1, u'e');
    // qFatal is used because QVERIFY returns without a value and so does not compile in a function
    // that has to return one.
    if (!QDir().mkpath(root))
        qFatal("cannot make the long data directory");
    // The folders are renamed to a place deeper inside the fixture's root, so f.path() no longer
    // leads to them; callers have to use the returned root.
    for (const char* folder : {"resource", "labs"})
        if (!QDir().rename(f.path(QLatin1String(folder)), root + u'/' + QLatin1String(folder)))
            qFatal("cannot move %s", folder);
    return root;
}

// A dialog under test together with its context, for whichever form type is given. `app` is
// declared before `form`, so the form is destroyed first and the context it was built on is still
// there.
template <typename Form>
struct Screen_ {
    // root: the data directory, when it is not the fixture's own folder.
    explicit Screen_(const Fixture& f, const QString& root = {}) : app(f) {
        // The directory has to be replaced before the settings are loaded, and both must be done
        // before the form is built, because the form is handed this context.
        if (!root.isEmpty())
            app.ctx.dir = DataDir(root);
        // The values as start-up reads them from the settings file.
        if (const QString error = Settings::load(app.ctx.dir, app.ctx.state.settings); !error.isEmpty())
            qFatal("%s", qPrintable(error));
        form = std::make_unique<Form>(app.ctx);
        form->show();
        // clickCheck and clickBox work with widget geometry, which can be relied on only once the
        // window has been laid out and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    template <typename T>
    T* get(const char* name) const {
        return find<T>(form.get(), QLatin1String(name));
    }
    QListWidget* list(const char* name = "List1") const { return get<QListWidget>(name); }
    void click(const char* name) const { test::click(form.get(), QLatin1String(name)); }
    // Closed means hidden: the form object stays with its owner, so its result can still be read
    // after Close.
    bool closed() const { return !form->isVisible(); }
    // Gives access to the live values in the context and not a copy, so a test sees what the
    // dialog has stored there.
    SettingsValues& values() { return app.ctx.state.settings; }
    const QStringList& messages() const { return app.prompter.messages; }

    TestApp app;
    std::unique_ptr<Form> form;
};

using Limits = Screen_<PendingLimitsDialog>;
using Activity = Screen_<ActivityReportingDialog>;
using Options = Screen_<PasswordOptionsDialog>;

// The tests compare the whole list, so an added label or a different order of labels fails them.
QStringList labelTexts(const QWidget* form) {
    QStringList out;
    for (const QLabel* l : form->findChildren<QLabel*>())
        out << l->text();
    return out;
}

}  // namespace

// Most tests open a dialog through Limits, Activity or Options without a modal loop;
// onlyCloseLeaves runs one through exec() to check how it ends. The class keeps no fields, so
// nothing passes from one test to the next through it.
class TestSetupPolicies : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void limitsScreenOpensWithStoredState_data();
    void limitsScreenOpensWithStoredState();
    void limitText_data();
    void limitText();
    void limitCloseWrites_data();
    void limitCloseWrites();
    void allTickedLeavesNoExclusions();

    void activityScreenOpensWithStoredState_data();
    void activityScreenOpensWithStoredState();
    void collectionTickWaitsForClose();
    void activityCloseRefusals_data();
    void activityCloseRefusals();
    void activityCloseWrites_data();
    void activityCloseWrites();
    void addChoice_data();
    void addChoice();
    void removeChoice();
    void renameChoice();

    void unreadableResourceListKeepsExclusions_data();
    void unreadableResourceListKeepsExclusions();
    void failedWriteKeepsScreenOpen_data();
    void failedWriteKeepsScreenOpen();
    void unsavedCloseOffersToLeave_data();
    void unsavedCloseOffersToLeave();
    void onlyCloseLeaves_data();
    void onlyCloseLeaves();
};

// QTest calls this after each test function and each data row, whether it passed or not. A modal
// window still visible then would block input to the next test's window, so it is hidden.
void TestSetupPolicies::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            w->hide();
}

void TestSetupPolicies::limitsScreenOpensWithStoredState_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<bool>("limited");
    QTest::addColumn<bool>("perResource");
    QTest::addColumn<QString>("shownLimit");

    QTest::newRow("per resource") << "perlimit"
                                  << "7" << true << true << "7";
    // 3.5 lies halfway between two whole numbers and goes to the even one, 4, just as 2.5 goes to
    // 2 in limitText.
    QTest::newRow("total, limit rounded") << "totlimit"
                                          << "3.5" << true << false << "4";
    // Without a limit the stored 12 is not shown, and the first option is preselected.
    QTest::newRow("no limit") << "nolimit"
                              << "12" << false << true << "";
    // Keywords are matched with their letter case, so "Perlimit" is unknown and counts as no
    // limit.
    QTest::newRow("unknown keyword") << "Perlimit"
                                     << "12" << false << true << "";
}

void TestSetupPolicies::limitsScreenOpensWithStoredState() {
    QFETCH(QString, mode);
    QFETCH(QString, limit);
    QFETCH(bool, limited);
    QFETCH(bool, perResource);
    QFETCH(QString, shownLimit);
    Fixture f;
    writePolicies(f, mode, limit);
    Limits s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("Set Lab Usage Limits"));
    QCOMPARE(s.get<QCheckBox>("Check1")->text(), QStringLiteral("Set A Pending Time Limit (excludes managers)"));
    QCOMPARE(s.get<QGroupBox>("Frame1")->title(), QStringLiteral("Pending Limit Options"));
    QCOMPARE(s.get<QRadioButton>("Option1")->text(), QStringLiteral("Limit per resource"));
    QCOMPARE(s.get<QRadioButton>("Option2")->text(),
             QStringLiteral("Limit for total combined pending hours in all resources"));
    QCOMPARE(s.get<QPushButton>("cmdClose")->text(), QStringLiteral("Close"));
    QCOMPARE(labelTexts(s.form.get()),
             (QStringList{"Limit (Number of Blocks):", "Set Limits to Include the Following Resources:"}));

    QCOMPARE(s.get<QCheckBox>("Check1")->isChecked(), limited);
    QCOMPARE(s.get<QGroupBox>("Frame1")->isVisible(), limited);
    QCOMPARE(s.get<QRadioButton>("Option1")->isChecked(), perResource);
    QCOMPARE(s.get<QRadioButton>("Option2")->isChecked(), !perResource);
    QCOMPARE(s.get<QLineEdit>("Text1")->text(), shownLimit);
    // Names appear without the lock marker. Lab B is unticked because " Lab B " in the pending
    // list matches it after trimming, and Lab Gone brings no row of its own.
    QCOMPARE(texts(s.list()), (QStringList{"Lab A", "Lab B", "Cart"}));
    QCOMPARE(ticks(s.list()), (QList<bool>{true, false, true}));
    QVERIFY(s.messages().isEmpty());

    // The frame follows the box.
    clickCheck(s.list(), 0);  // a tick on the list does not touch the frame
    clickBox(s.get<QCheckBox>("Check1"));
    // Stated relative to the opening state, so the same two clicks check hiding and then showing
    // in the limited rows, and the reverse in the others.
    QCOMPARE(s.get<QGroupBox>("Frame1")->isVisible(), !limited);
    clickBox(s.get<QCheckBox>("Check1"));
    QCOMPARE(s.get<QGroupBox>("Frame1")->isVisible(), limited);
}

void TestSetupPolicies::limitText_data() {
    // An empty refusal marks text that must be saved; then `stored` is what the file gets and
    // `limit` the number in memory. Refused rows do not use those two columns.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("limit");

    QTest::newRow("5") << "5"
                       << ""
                       << "5" << 5;
    QTest::newRow("blanks around") << "  5  "
                                   << ""
                                   << "5" << 5;
    QTest::newRow("largest") << "32767"
                             << ""
                             << "32767" << 32767;
    QTest::newRow("zero") << "0"
                          << ""
                          << "0" << 0;
    // The file keeps the text "2.5", while the value in memory is rounded to the even neighbour,
    // 2.
    QTest::newRow("fraction, half to even") << "2.5"
                                            << ""
                                            << "2.5" << 2;
    // Text has to be in its plainest form: "05", "+5" and "5.0" all stand for five and are still
    // refused.
    QTest::newRow("leading zero") << "05" << kNotANumber << "" << 0;
    QTest::newRow("letter after") << "5x" << kNotANumber << "" << 0;
    QTest::newRow("blank then letter") << " 5x" << kNotANumber << "" << 0;
    QTest::newRow("word") << "five" << kNotANumber << "" << 0;
    QTest::newRow("plus sign") << "+5" << kNotANumber << "" << 0;
    QTest::newRow("trailing zero fraction") << "5.0" << kNotANumber << "" << 0;
    QTest::newRow("inner blank") << "1 5" << kNotANumber << "" << 0;
    QTest::newRow("empty") << "" << kEmptyLimit << "" << 0;
    QTest::newRow("blanks only") << "   " << kEmptyLimit << "" << 0;
    // 32768 is the first whole number that a qint16 cannot hold. It and 40000 have to be refused,
    // since converting them would wrap round to negative values.
    QTest::newRow("too large for 16 bits") << "40000" << kTooLarge << "" << 0;
    QTest::newRow("just too large") << "32768" << kTooLarge << "" << 0;
}

void TestSetupPolicies::limitText() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    QFETCH(int, limit);
    Fixture f;
    // No row uses the limit 9, so a refused text that was stored after all would show in the file
    // and in memory.
    writePolicies(f, "totlimit", "9");
    const QByteArray settingsBefore = f.readBytes(kSettings);
    const QByteArray pendingBefore = f.readBytes(kPending);
    Limits s(f);

    s.get<QLineEdit>("Text1")->setText(typed);
    s.click("cmdClose");

    if (!refusal.isEmpty()) {
        QCOMPARE(s.messages(), QStringList{refusal});
        QVERIFY(!s.closed());
        QCOMPARE(f.readBytes(kSettings), settingsBefore);
        QCOMPARE(f.readBytes(kPending), pendingBefore);
        // Mode 2 is the combined limit as loaded. A refusal has to leave the memory as untouched
        // as the files.
        QCOMPARE(s.values().PendingLimitMode, 2);
        QCOMPARE(s.values().PendingLimit, qint16(9));
        return;
    }
    QVERIFY(s.messages().isEmpty());
    QVERIFY(s.closed());
    // The file is compared byte for byte, so the CRLF line ends and the lines that belong to other
    // screens are covered too.
    QCOMPARE(f.readBytes(kSettings), crlf(settingsLines("totlimit", stored, "use")));
    QCOMPARE(s.values().PendingLimitMode, 2);
    QCOMPARE(s.values().PendingLimit, qint16(limit));
}

void TestSetupPolicies::limitCloseWrites_data() {
    QTest::addColumn<bool>("limited");
    QTest::addColumn<bool>("perResource");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("modeValue");

    // `modeValue` is the keyword's form in memory: 1 for a limit per resource, 2 for a combined
    // one and 0 for none.
    QTest::newRow("per resource") << true << true << "perlimit"
                                  << "12" << 1;
    QTest::newRow("total") << true << false << "totlimit"
                           << "12" << 2;
    // The limit text is not looked at without a limit.
    QTest::newRow("no limit") << false << true << "nolimit"
                              << "0" << 0;
    // The chosen option is not kept when there is no limit: this row and the one above both end as
    // "nolimit" with 0.
    QTest::newRow("no limit, total chosen") << false << false << "nolimit"
                                            << "0" << 0;
}

void TestSetupPolicies::limitCloseWrites() {
    QFETCH(bool, limited);
    QFETCH(bool, perResource);
    QFETCH(QString, mode);
    QFETCH(QString, limit);
    QFETCH(int, modeValue);
    Fixture f;
    // The padding in " req use " must come back unchanged, which shows that this screen passes the
    // activity line through as it found it.
    writePolicies(f, "totlimit", "7", " req use ");
    Limits s(f);

    // The box opens ticked because the stored mode is "totlimit", so a single click takes the
    // limit off.
    if (!limited)
        clickBox(s.get<QCheckBox>("Check1"));
    clickBox(s.get<QRadioButton>(perResource ? "Option1" : "Option2"));
    // "abc" would be refused while the limit is on. With the limit off, Close has to pass over it
    // and store 0.
    s.get<QLineEdit>("Text1")->setText(limited ? QStringLiteral("12") : QStringLiteral("abc"));
    // Lab A and Cart left out, Lab B (excluded until now) covered.
    clickCheck(s.list(), 0);
    clickCheck(s.list(), 1);
    clickCheck(s.list(), 2);
    // Checked before Close, so a click that missed its box fails here and not later as a puzzling
    // difference in the file.
    QCOMPARE(ticks(s.list()), (QList<bool>{false, true, false}));
    s.click("cmdClose");

    QVERIFY(s.messages().isEmpty());
    QVERIFY(s.closed());
    QCOMPARE(f.readBytes(kSettings), crlf(settingsLines(mode, limit, " req use ")));
    // The file lists the unticked rows by bare name in list order. The old " Lab B ", the blank
    // line and Lab Gone are all gone.
    QCOMPARE(f.read(kPending), (QStringList{"Lab A", "Cart"}));
    QCOMPARE(s.values().PendingLimitMode, modeValue);
    if (limited)
        QCOMPARE(s.values().PendingLimit, qint16(12));
    // Only the limits belong to this screen.
    QVERIFY(s.values().ActivityRequired);
}

void TestSetupPolicies::allTickedLeavesNoExclusions() {
    Fixture f;
    writePolicies(f);
    {
        Limits s(f);
        // Lab B is the only row that opens unticked, so one click leaves nothing to exclude and
        // the file is written empty.
        clickCheck(s.list(), 1);
        s.click("cmdClose");
        QVERIFY(s.closed());
        QCOMPARE(f.readBytes(kPending), QByteArray());
    }
    // A resource added afterwards is covered.
    f.write(kList, {"Lab A", "*Lab B", "Cart", "Lab D"});
    Limits s(f);
    // Lab D stands in no exclusion list and is therefore ticked. Had the file listed the covered
    // resources instead, a new one would open unticked.
    QCOMPARE(ticks(s.list()), (QList<bool>{true, true, true, true}));
}

void TestSetupPolicies::activityScreenOpensWithStoredState_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("required");

    QTest::newRow("voluntary") << "use" << true << false;
    // The line is trimmed before it is compared, but letter case still counts, as the row with
    // "Use" shows.
    QTest::newRow("required, padded") << "  req use " << true << true;
    QTest::newRow("off") << "no use" << false << false;
    QTest::newRow("unknown keyword") << "Use" << false << false;
}

void TestSetupPolicies::activityScreenOpensWithStoredState() {
    QFETCH(QString, line);
    QFETCH(bool, enabled);
    QFETCH(bool, required);
    Fixture f;
    writePolicies(f, "nolimit", "0", line);
    Activity s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("Activity Reporting Settings"));
    QCOMPARE(s.get<QCheckBox>("Check1")->text(), QStringLiteral("Enable Usage Data Collection"));
    QCOMPARE(s.get<QCheckBox>("Check2")->text(), QStringLiteral("Require Users to Report Activity"));
    const QList<QPair<const char*, QString>> buttons{{"cmdAdd", "Add Activity Choice"},
                                                     {"cmdRemove", "Remove Activity Choice"},
                                                     {"cmdRename", "Rename Activity Choice"},
                                                     {"cmdClose", "Close"}};
    for (const auto& [name, text] : buttons)
        QCOMPARE(s.get<QPushButton>(name)->text(), text);
    QCOMPARE(labelTexts(s.form.get()),
             (QStringList{"Enable Usage Collection For (Check all that apply):", "Activity Choices:"}));

    QCOMPARE(s.get<QCheckBox>("Check1")->isChecked(), enabled);
    QCOMPARE(s.get<QCheckBox>("Check2")->isChecked(), required);
    // The second box and the frame appear only while collection is on. The visibility checks mean
    // something only because Screen_ has already shown the form; children of a hidden window count
    // as invisible.
    QCOMPARE(s.get<QCheckBox>("Check2")->isVisible(), enabled);
    QCOMPARE(s.get<QGroupBox>("Frame1")->isVisible(), enabled);
    QCOMPARE(texts(s.list()), (QStringList{"Lab A", "Lab B", "Cart"}));
    // Cart is unticked because "Cart  " in the usage list matches it after trimming; Lab B is
    // excluded only on the limits screen.
    QCOMPARE(ticks(s.list()), (QList<bool>{true, true, false}));
    // Sorted as plain text, blank lines left out.
    QCOMPARE(texts(s.list("List2")), (QStringList{"Art project", "Drill", "Research"}));
    QVERIFY(s.messages().isEmpty());
}

// The tick shows and hides the frame; the program-wide value follows only
// once "Close" has stored it.
void TestSetupPolicies::collectionTickWaitsForClose() {
    Fixture f;
    writePolicies(f, "nolimit", "0", "no use");
    const QByteArray settingsBefore = f.readBytes(kSettings);
    Activity s(f);
    auto* collect = s.get<QCheckBox>("Check1");
    auto* required = s.get<QCheckBox>("Check2");

    clickBox(collect);
    QVERIFY(s.get<QGroupBox>("Frame1")->isVisible());
    QVERIFY(required->isVisible());
    // The tick has changed what is shown, but the value that the rest of the program reads is
    // still the loaded one.
    QVERIFY(!s.values().ActivityEnabled);
    clickBox(required);
    QVERIFY(required->isChecked());

    // Switching collection off also clears the required box, so it does not come back ticked when
    // collection is switched on again.
    clickBox(collect);
    QVERIFY(!s.get<QGroupBox>("Frame1")->isVisible());
    QVERIFY(!required->isVisible());
    QVERIFY(!required->isChecked());
    // Nothing is written before "Close".
    QCOMPARE(f.readBytes(kSettings), settingsBefore);

    clickBox(collect);
    // Three clicks leave the box ticked, and memory still says off because Close has not run yet.
    QVERIFY(!s.values().ActivityEnabled);
    // This Close is accepted because Lab A and Lab B are ticked and the list holds three choices,
    // enough for both conditions on collection.
    s.click("cmdClose");
    QVERIFY(s.closed());
    QVERIFY(s.values().ActivityEnabled);
}

void TestSetupPolicies::activityCloseRefusals_data() {
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QList<int>>("untick");
    QTest::addColumn<QString>("refusal");

    // Rows 0 and 1 are the only ones that open ticked, as the usage list excludes Cart; unticking
    // both leaves no resource.
    QTest::newRow("no resource ticked") << QStringList{"Drill", "Research"} << QList<int>{0, 1} << kNoResource;
    QTest::newRow("one choice") << QStringList{"Drill"} << QList<int>{} << kTooFewChoices;
    QTest::newRow("no choices") << QStringList{} << QList<int>{} << kTooFewChoices;
    // This row and the next are the smallest accepted cases: exactly two choices, and a single
    // resource left ticked.
    QTest::newRow("two choices") << QStringList{"Drill", "Research"} << QList<int>{} << "";
    QTest::newRow("one resource ticked") << QStringList{"Drill", "Research"} << QList<int>{0} << "";
}

void TestSetupPolicies::activityCloseRefusals() {
    QFETCH(QStringList, choices);
    QFETCH(QList<int>, untick);
    QFETCH(QString, refusal);
    Fixture f;
    // Collection starts switched off, so an accepted Close shows in the file as the change from
    // "no use" to "use".
    writePolicies(f, "nolimit", "0", "no use");
    f.write(kChoices, choices);
    const QByteArray settingsBefore = f.readBytes(kSettings);
    const QByteArray usageBefore = f.readBytes(kUsage);
    Activity s(f);

    clickBox(s.get<QCheckBox>("Check1"));
    for (const int row : untick)
        clickCheck(s.list(), row);
    s.click("cmdClose");

    if (refusal.isEmpty()) {
        QVERIFY(s.messages().isEmpty());
        QVERIFY(s.closed());
        QCOMPARE(f.readBytes(kSettings), crlf(settingsLines("nolimit", "0", "use")));
        return;
    }
    QCOMPARE(s.messages(), QStringList{refusal});
    QVERIFY(!s.closed());
    QCOMPARE(f.readBytes(kSettings), settingsBefore);
    // The refusal has to come before the first write, so the list keeps even its line for Lab Gone
    // and its blank line.
    QCOMPARE(f.readBytes(kUsage), usageBefore);
}

void TestSetupPolicies::activityCloseWrites_data() {
    QTest::addColumn<bool>("collect");
    QTest::addColumn<bool>("require");
    QTest::addColumn<QString>("line");

    QTest::newRow("voluntary") << true << false << "use";
    QTest::newRow("required") << true << true << "req use";
    QTest::newRow("disabled") << false << false << "no use";
    // Unticking collection unticks the required box with it.
    QTest::newRow("required, then disabled") << false << true << "no use";
}

void TestSetupPolicies::activityCloseWrites() {
    QFETCH(bool, collect);
    QFETCH(bool, require);
    QFETCH(QString, line);
    Fixture f;
    writePolicies(f, "perlimit", "7", "use");
    const QByteArray usageBefore = f.readBytes(kUsage);
    const QByteArray choicesBefore = f.readBytes(kChoices);
    Activity s(f);

    // Changes to the lists, kept only while collection is on.
    clickCheck(s.list(), 1);
    // Cart gains its tick here after Lab B has lost its own, so Lab B is the one name left for the
    // exclusion list.
    clickCheck(s.list(), 2);
    s.app.prompter.answerInput(QStringLiteral("Coding"));
    s.click("cmdAdd");
    if (require)
        clickBox(s.get<QCheckBox>("Check2"));
    // Switched off last, so there are pending changes to both lists that Close has to drop.
    if (!collect)
        clickBox(s.get<QCheckBox>("Check1"));
    s.click("cmdClose");

    QVERIFY(s.messages().isEmpty());
    QVERIFY(s.closed());
    QCOMPARE(f.readBytes(kSettings), crlf(settingsLines("perlimit", "7", line)));
    if (collect) {
        QCOMPARE(f.read(kUsage), QStringList{"Lab B"});
        // The choices are written in the order shown, with "Coding" sorted in and the blank lines
        // gone.
        QCOMPARE(f.read(kChoices), (QStringList{"Art project", "Coding", "Drill", "Research"}));
    } else {
        // The original files are unsorted or hold blank lines, so equal bytes show that neither
        // was rewritten.
        QCOMPARE(f.readBytes(kUsage), usageBefore);
        QCOMPARE(f.readBytes(kChoices), choicesBefore);
    }
    // As the next start-up reads them from the file.
    QCOMPARE(s.values().ActivityEnabled, collect);
    // Only "req use" counts as required. In the row that ticks the box and then disables
    // collection, both values end up false.
    QCOMPARE(s.values().ActivityRequired, line == u"req use");
}

void TestSetupPolicies::addChoice_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("sorted in") << "Coding" << true << QStringList{"Art project", "Coding", "Drill", "Research"};
    // The blanks are kept as typed, and the leading one sorts the entry ahead of the letters.
    QTest::newRow("as typed") << " zoo trip " << true << QStringList{" zoo trip ", "Art project", "Drill", "Research"};
    QTest::newRow("case ignored") << "coding" << true << QStringList{"Art project", "coding", "Drill", "Research"};
    // Sorting by character codes would put "drill" behind "Research". Here it counts as equal to
    // "Drill" and goes directly after it.
    QTest::newRow("same word in other case goes after it")
        << "drill" << true << QStringList{"Art project", "Drill", "drill", "Research"};
    // A choice that is already listed is added again, not merged.
    QTest::newRow("duplicate") << "Drill" << true << QStringList{"Art project", "Drill", "Drill", "Research"};
    QTest::newRow("blank") << "   " << true << QStringList{"Art project", "Drill", "Research"};
    QTest::newRow("cancelled") << "Coding" << false << QStringList{"Art project", "Drill", "Research"};
}

void TestSetupPolicies::addChoice() {
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QStringList, shown);
    Fixture f;
    writePolicies(f);
    Activity s(f);

    s.app.prompter.answerInput(typed, ok);
    s.click("cmdAdd");

    QCOMPARE(s.app.prompter.questions, QStringList{kAskAdd});
    QCOMPARE(texts(s.list("List2")), shown);
    s.click("cmdClose");
    QVERIFY(s.closed());
    // The file changes even in the rows that add nothing, since Close writes the sorted list
    // without the stored blank lines.
    QCOMPARE(f.read(kChoices), shown);
}

void TestSetupPolicies::removeChoice() {
    Fixture f;
    writePolicies(f);
    Activity s(f);
    QListWidget* choices = s.list("List2");

    // Nothing is selected after opening, so this click ends in a message and never reaches the
    // question.
    s.click("cmdRemove");
    QCOMPARE(s.messages(), QStringList{kRemoveNone});
    QVERIFY(s.app.prompter.questions.isEmpty());

    // Row 1 of the sorted list is "Drill", whatever its place in the file.
    choices->setCurrentRow(1);
    s.app.prompter.answerYes(false);
    s.click("cmdRemove");
    s.app.prompter.answerYes(true);
    s.click("cmdRemove");

    // Recorded twice, because answering No left the entry in place and selected, so the second
    // click asks about the same one.
    const QString question = QStringLiteral("Remove \"Drill\" from the list?");
    QCOMPARE(s.app.prompter.questions, (QStringList{question, question}));
    QCOMPARE(texts(choices), (QStringList{"Art project", "Research"}));
    // The only message is still the one from the click without a selection; removing an entry
    // reports nothing.
    QCOMPARE(s.messages().size(), 1);
}

void TestSetupPolicies::renameChoice() {
    Fixture f;
    writePolicies(f);
    f.write(kChoices, {"Drill", "Research", "Writing", "zoology"});
    {
        Activity s(f);
        QListWidget* choices = s.list("List2");
        s.click("cmdRename");
        QCOMPARE(s.messages(), QStringList{kRenameNone});

        choices->setCurrentRow(1);
        // A blank answer leaves the entry as it is, without a message.
        s.app.prompter.answerInput(QStringLiteral("  "));
        s.click("cmdRename");
        QCOMPARE(texts(choices), (QStringList{"Drill", "Research", "Writing", "zoology"}));
        s.app.prompter.answerInput(QStringLiteral("art"));
        s.click("cmdRename");

        // Two questions for three clicks: the first click had no selection and was refused before
        // asking.
        QCOMPARE(s.app.prompter.questions, (QStringList{kAskRename, kAskRename}));
        // The renamed entry keeps its row although "art" belongs before "Drill", and Close writes
        // the list in that order. Sorting waits until the screen is next opened.
        QCOMPARE(texts(choices), (QStringList{"Drill", "art", "Writing", "zoology"}));
        s.click("cmdClose");
        QVERIFY(s.closed());
        QCOMPARE(f.read(kChoices), (QStringList{"Drill", "art", "Writing", "zoology"}));
    }
    // Sorted again on opening, without regard to case.
    Activity s(f);
    QCOMPARE(texts(s.list("List2")), (QStringList{"art", "Drill", "Writing", "zoology"}));
}

void TestSetupPolicies::unreadableResourceListKeepsExclusions_data() {
    QTest::addColumn<bool>("limits");
    QTest::newRow("limits screen") << true;
    QTest::newRow("activity screen") << false;
}

// Another workstation left a folder where the resource list should be: the
// exclusion lists cannot be rebuilt from an empty list, so they stay as they were.
void TestSetupPolicies::unreadableResourceListKeepsExclusions() {
    QFETCH(bool, limits);
    Fixture f;
    writePolicies(f, "perlimit", "7", "use");
    QFile::remove(f.path(kList));
    QVERIFY(QDir().mkpath(f.path(kList)));
    const QByteArray pendingBefore = f.readBytes(kPending);
    const QByteArray usageBefore = f.readBytes(kUsage);
    const QString file = QDir::toNativeSeparators(f.path(kList));

    // Serves both screen types through its `auto` parameter. The caller passes the limit mode and
    // the activity keyword that the settings file should hold after Close.
    const auto check = [&](auto& s, const QString& limitLine, const QString& activityLine) {
        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages()[0].contains(file), qPrintable(s.messages()[0]));
        QCOMPARE(s.list()->count(), 0);
        s.click("cmdClose");
        // The count is still the one from opening. With collection on and no rows to tick, the
        // activity screen must not refuse Close with kNoResource, or the user could not save the
        // other settings.
        QCOMPARE(s.messages().size(), 1);
        QVERIFY(s.closed());
        // The settings do not depend on the resource list, so they are saved even though the
        // exclusion list is left out.
        QCOMPARE(f.readBytes(kSettings), crlf(settingsLines(limitLine, "7", activityLine)));
        QCOMPARE(f.readBytes(kPending), pendingBefore);
        QCOMPARE(f.readBytes(kUsage), usageBefore);
    };
    if (limits) {
        Limits s(f);
        // Gives the dialog a change to store, so the comparison of the settings proves that a
        // write took place.
        clickBox(s.get<QRadioButton>("Option2"));
        check(s, "totlimit", "use");
    } else {
        Activity s(f);
        clickBox(s.get<QCheckBox>("Check2"));
        check(s, "perlimit", "req use");
        // The choices do not depend on the resource list either, so they are written as usual,
        // sorted and without blank lines.
        QCOMPARE(f.read(kChoices), (QStringList{"Art project", "Drill", "Research"}));
    }
}

void TestSetupPolicies::failedWriteKeepsScreenOpen_data() {
    QTest::addColumn<bool>("limits");
    QTest::addColumn<QString>("broken");
    // The files that come after the broken one in the order of writing. The limits screen writes
    // the settings and then its exclusions; the activity screen writes exclusions, choices and
    // then the settings.
    QTest::addColumn<QStringList>("unchanged");

    QTest::newRow("limits: settings") << true << kSettings << QStringList{kPending};
    // Nothing follows the last file written, so there is nothing to compare in this row.
    QTest::newRow("limits: exclusions") << true << kPending << QStringList{};
    QTest::newRow("activity: exclusions") << false << kUsage << QStringList{kChoices, kSettings};
    QTest::newRow("activity: choices") << false << kChoices << QStringList{kSettings};
    QTest::newRow("activity: settings") << false << kSettings << QStringList{};
}

// The file became a folder after the screen opened: the write fails, its error
// is shown, and nothing after it is written. Staying is offered and taken.
void TestSetupPolicies::failedWriteKeepsScreenOpen() {
    QFETCH(bool, limits);
    QFETCH(QString, broken);
    QFETCH(QStringList, unchanged);
    Fixture f;
    writePolicies(f, "perlimit", "7", "use");
    // Runs parallel to `unchanged`: the bytes at an index belong to the file name at the same
    // index.
    QList<QByteArray> before;
    for (const QString& rel : unchanged)
        before << f.readBytes(rel);

    const auto closeWithBrokenFile = [&](auto& s) {
        // Unticks Lab A, so the exclusions differ from the stored ones. On the activity screen Lab
        // B stays ticked, which keeps Close from being refused before it tries to write.
        clickCheck(s.list(), 0);
        // Done only now that the screen is open; earlier, the failure would come from reading the
        // file and not from saving it.
        QFile::remove(f.path(broken));
        QVERIFY(QDir().mkpath(f.path(broken)));
        s.app.prompter.answerYes(false);
        s.click("cmdClose");
        QCOMPARE(s.app.prompter.questions, QStringList{kCloseUnsaved});
        QCOMPARE(s.messages().size(), 1);
        const QString file = QDir::toNativeSeparators(f.path(broken));
        QVERIFY2(s.messages()[0].contains(file), qPrintable(s.messages()[0]));
        QVERIFY(!s.closed());
    };
    if (limits) {
        Limits s(f);
        closeWithBrokenFile(s);
    } else {
        Activity s(f);
        closeWithBrokenFile(s);
    }
    for (int i = 0; i < unchanged.size(); ++i)
        QCOMPARE(f.readBytes(unchanged[i]), before[i]);
}

void TestSetupPolicies::unsavedCloseOffersToLeave_data() {
    QTest::addColumn<int>("screen");     // 0 limits, 1 activity reporting, 2 password options
    QTest::addColumn<bool>("vanished");  // the settings file is gone; otherwise the share takes no writes
    QTest::addColumn<bool>("leave");     // the answer to the question

    const char* screens[] = {"limits", "activity", "password options"};
    // Three screens, two kinds of failure and two answers make 12 rows.
    for (int screen = 0; screen < 3; ++screen)
        for (const bool vanished : {false, true})
            for (const bool leave : {true, false})
                QTest::addRow("%s, %s, %s", screens[screen], vanished ? "file vanished" : "unwritable share",
                              leave ? "Yes" : "No")
                    << screen << vanished << leave;
}

// A dialog that closes only through "Close" must not trap the user when its
// file cannot be written: after the error it offers to close without saving.
// Yes closes, having written nothing; No stays, and a later "Close" saves
// once the file can be written again.
void TestSetupPolicies::unsavedCloseOffersToLeave() {
    QFETCH(int, screen);
    QFETCH(bool, vanished);
    QFETCH(bool, leave);
#ifdef Q_OS_WIN
    // Qt reaches paths of any length on Windows, so a long path does not make
    // a share that takes no writes there; the rows with the file gone check
    // the failed write on Windows.
    if (!vanished)
        QSKIP("a path too long to write stands for an unwritable share only where paths are limited (POSIX)");
#endif
    Fixture f;
    writePolicies(f, "perlimit", "7", "use");
    // The long path has to exist before Screen_ loads the settings from it. For a vanished file
    // the ordinary root serves, and the file is removed once the dialog is open.
    const QString root = vanished ? f.root() : unwritableRoot(f);
    const QString settingsPath = root + u'/' + kSettings;

    const auto closeAndCheck = [&](auto& s) {
        if (vanished)
            QVERIFY(QFile::remove(settingsPath));
        // Taken after the removal, so an equal snapshot also means that the failed save did not
        // create the settings file again.
        const QStringList before = f.snapshot();
        // A copy, because values() refers to the live settings, which would compare equal to
        // themselves whatever Close did.
        const SettingsValues values = s.values();
        s.app.prompter.answerYes(leave);
        s.click("cmdClose");

        QCOMPARE(s.messages().size(), 1);
        QVERIFY2(s.messages()[0].contains(QDir::toNativeSeparators(settingsPath)), qPrintable(s.messages()[0]));
        QCOMPARE(s.app.prompter.questions, QStringList{kCloseUnsaved});
        QVERIFY(s.app.prompter.unexpected.isEmpty());
        QCOMPARE(s.closed(), leave);
        // Leaving without saving ends as Rejected and a successful save as Accepted, so whoever
        // opened the dialog can tell the two apart.
        if (leave)
            QCOMPARE(s.form->result(), int(QDialog::Rejected));
        QCOMPARE(f.snapshot(), before);
        QCOMPARE(s.values().PassRequired, values.PassRequired);
        QCOMPARE(s.values().PendingLimitMode, values.PendingLimitMode);
        QCOMPARE(s.values().ActivityEnabled, values.ActivityEnabled);

        // Only the vanished file can be put back here. The dialog still holds the user's change,
        // so the second Close has to save it over the restored settings.
        if (!leave && vanished) {
            f.write(kSettings, settingsLines("perlimit", "7", "use"));
            s.click("cmdClose");
            QVERIFY(s.closed());
            QCOMPARE(s.form->result(), int(QDialog::Accepted));
            // It is enough that the bytes differ from the restored file, because each screen
            // changes something else in it.
            QVERIFY(f.readBytes(kSettings) != crlf(settingsLines("perlimit", "7", "use")));
        }
    };
    // Each screen is given a change that it stores in the settings file first.
    if (screen == 0) {
        Limits s(f, root);
        clickBox(s.get<QRadioButton>("Option2"));
        closeAndCheck(s);
    } else if (screen == 1) {
        Activity s(f, root);
        // Switching collection off keeps both list files out of the save, so the settings file is
        // the first one written. With collection on, the exclusion list would be the first to fail
        // on the unwritable root.
        clickBox(s.get<QCheckBox>("Check1"));
        closeAndCheck(s);
    } else {
        Options s(f, root);
        clickBox(s.get<QCheckBox>("chkRequire"));
        closeAndCheck(s);
    }
}

void TestSetupPolicies::onlyCloseLeaves_data() {
    QTest::addColumn<bool>("limits");
    QTest::newRow("limits screen") << true;
    QTest::newRow("activity screen") << false;
}

// Opened as the management screen opens them: neither the close box nor Esc
// ends the screen; "Close" does, after writing.
void TestSetupPolicies::onlyCloseLeaves() {
    QFETCH(bool, limits);
    Fixture f;
    writePolicies(f, "perlimit", "7", "use");
    // Screen_ is not used here because it calls show() itself, while this test needs exec() to
    // open the dialog.
    TestApp app(f);
    QCOMPARE(Settings::load(app.ctx.dir, app.ctx.state.settings), QString());
    std::unique_ptr<QDialog> form;
    if (limits)
        form = std::make_unique<PendingLimitsDialog>(app.ctx);
    else
        form = std::make_unique<ActivityReportingDialog>(app.ctx);

    bool openAfterCloseBox = false;
    bool openAfterEsc = false;
    QPoint offCentre;
    bool done = false;
    // exec() does not return until the dialog ends, so the steps are queued beforehand and run
    // inside its event loop. Capturing locals by reference works because exec() returns before
    // they go out of scope.
    QTimer::singleShot(0, form.get(), [&] {
        // The steps only record what they see. A failed check in here would return from the lambda
        // before Close is clicked and leave exec() waiting.
        offCentre = form->frameGeometry().center() - form->screen()->availableGeometry().center();
        form->close();
        openAfterCloseBox = form->isVisible();
        QTest::keyClick(form.get(), Qt::Key_Escape);
        openAfterEsc = form->isVisible();
        // This click ends exec(). The close box and Esc have been tried before it, while the
        // dialog was still meant to stay open.
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
        done = true;
    });
    const int result = form->exec();

    QVERIFY(done);
    QVERIFY(openAfterCloseBox);
    QVERIFY(openAfterEsc);
    QCOMPARE(result, int(QDialog::Accepted));
    // The dialog opens in the middle of the screen's available area; two pixels are allowed each
    // way because centres are computed in whole pixels.
    QVERIFY(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2);
    QVERIFY(app.prompter.messages.isEmpty());
    // No box was touched, yet Close writes the exclusion list anew: the name loses its padding,
    // and Lab Gone and the blank line disappear.
    QCOMPARE(f.read(limits ? kPending : kUsage), QStringList{limits ? "Lab B" : "Cart"});
}

// Creates the application object before the tests run. The moc output has to follow the class
// definition, which stands in this source file.
QTEST_MAIN(TestSetupPolicies)
#include "tst_setuppolicies.moc"
