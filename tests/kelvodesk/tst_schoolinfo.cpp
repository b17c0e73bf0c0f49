/*
 * Runs the school information screen and the password options dialog against settings and roster
 * files in a fixture folder, and checks the files, the questions, the messages and the program
 * state after each action. A test writes its files, builds a Screen_ that loads the settings and
 * shows the form, queues the answers to coming questions, and then clicks and types as a user
 * would. The order matters: files must exist before the form opens, and answers must be queued
 * before the click that asks. Expected files are compared byte for byte with the starting lines
 * plus the intended changes, so a stray change to another line fails too.
 */
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <memory>

#include "Fixture.h"
#include "PasswordOptionsDialog.h"
#include "SchoolInfoScreen.h"
#include "ScreenDriver.h"
#include "school/Settings.h"
#include "users/PasswordRecord.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kSettings = QStringLiteral("resource/kvdata.dat");
const QString kRoster = QStringLiteral("resource/users.res");

const QString kSaveQuestion = QStringLiteral("Save changes and exit?");
const QString kSaved = QStringLiteral("Changes successfully saved.");
const QString kNeedPassword = QStringLiteral("You need to enter a global user password...");
const QString kAskAll =
    QStringLiteral("Apply global password to all current users? Current passwords will be overridden.");
const QString kAskNew = QStringLiteral("Apply global password to all newly created users?");

QStringList settingsLines(const QString& mode, const QString& global, const QString& picture = "-----") {
    return paddedSettings({{4, global}, {5, mode}, {6, "perlimit"}, {7, "7"}, {9, picture}, {12, "req use"}});
}

// Sorted, so the order in which a screen creates its labels does not matter.
QStringList textsOf(const QList<QLabel*>& labels) {
    QStringList out;
    for (const QLabel* l : labels)
        out << l->text();
    out.sort();
    return out;
}

// Takes its argument by value so that a braced list of literals can be passed and sorted in place;
// it pairs with textsOf, which sorts the other side of the comparison.
QStringList sorted(QStringList texts) {
    texts.sort();
    return texts;
}

// Clicks the indicator of a check box: a click in the middle of a box
// stretched by its layout lands beyond its text and does nothing.
void clickBox(QAbstractButton* b) {
    QStyleOptionButton opt;
    // Copies the widget's rectangle and state into the option, which the style needs to work out
    // where the indicator lies.
    opt.initFrom(b);
    QTest::mouseClick(b, Qt::LeftButton, {},
                      b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b).center());
}

// A click toggles, so the box is clicked only when its state differs from the wanted one. The box
// must be on view, since this goes through a real mouse click.
void setBox(QAbstractButton* b, bool ticked) {
    if (b->isChecked() != ticked)
        clickBox(b);
}

// Holds one form under test together with the application context it runs on. The constructor
// loads the settings once; open() can be called again to replace the form while the context, and
// so the state left by the first form, lives on.
template <typename Form>
struct Screen_ {
    explicit Screen_(const Fixture& f) : app(f) {
        // The values as start-up reads them from the settings file.
        if (const QString error = Settings::load(app.ctx.dir, app.ctx.state.settings); !error.isEmpty())
            qFatal("%s", qPrintable(error));
        // A failed QVERIFY in open() records the failure but returns from open() only, so the test
        // that built this object goes on running.
        open();
    }
    void open() {
        // The new form is built before the old one is destroyed. A signal spy or widget pointer
        // taken from the old form is no use after this call.
        form = std::make_unique<Form>(app.ctx);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    template <typename T>
    T* get(const char* name) const {
        return find<T>(form.get(), QLatin1String(name));
    }
    QLineEdit* box(const char* name) const { return get<QLineEdit>(name); }
    QCheckBox* check(const char* name) const { return get<QCheckBox>(name); }
    void click(const char* name) const { test::click(form.get(), QLatin1String(name)); }
    // Replaces the content of a box by key presses. An empty text just leaves the box cleared,
    // which schoolInfoSaves uses to store an empty inactive-dates message.
    void type(const char* name, const QString& text) const {
        box(name)->clear();
        QTest::keyClicks(box(name), text);
    }
    bool isOpen() const { return form->isVisible(); }

    // Declared before the form, so it is destroyed after it: the form is built on app.ctx and must
    // not outlive it.
    TestApp app;
    std::unique_ptr<Form> form;
};

using SchoolInfo = Screen_<SchoolInfoScreen>;
using Options = Screen_<PasswordOptionsDialog>;

}  // namespace

// Each function ending in _data fills a table, and Qt Test runs the function of the same name once
// for every row. Every run builds its own fixture, so rows do not depend on each other.
class TestSchoolInfo : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void schoolInfoOpens_data();
    void schoolInfoOpens();
    void schoolInfoSaves_data();
    void schoolInfoSaves();
    void schoolInfoLeavesWithoutWriting_data();
    void schoolInfoLeavesWithoutWriting();
    void schoolInfoFailedSaveStays_data();
    void schoolInfoFailedSaveStays();

    void optionsOpen_data();
    void optionsOpen();
    void optionsShowAndHide();
    void optionsClose_data();
    void optionsClose();
    void reopenAfterGlobalSave();
    void optionsFailedWriteStays_data();
    void optionsFailedWriteStays();
    void onlyCloseLeavesOptions();
};

// Qt Test calls this after every test function and every data row. A modal window still on view
// would block input to the windows of the next run, so it is hidden here.
void TestSchoolInfo::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            w->hide();
}

// --- school information -----------------------------------------------------

void TestSchoolInfo::schoolInfoOpens_data() {
    QTest::addColumn<QString>("line9");
    QTest::addColumn<bool>("defaultPicture");
    // The five dashes stand for the default picture and are shown as its full path, whereas an
    // empty line stays empty and is not taken for the default.
    QTest::newRow("default picture marker") << "-----" << true;
    QTest::newRow("own picture") << "D:/pictures/school front.jpg" << false;
    QTest::newRow("no picture") << "" << false;
}

void TestSchoolInfo::schoolInfoOpens() {
    QFETCH(QString, line9);
    QFETCH(bool, defaultPicture);
    Fixture f;
    f.write(kSettings, settingsLines("nill", "", line9));
    SchoolInfo s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("School Info Form"));
    QCOMPARE(s.box("txtSchool")->text(), QStringLiteral("Test Sch\u00f6ol"));
    // The double space here and the trailing space in the next text must survive: the screen shows
    // the stored texts untrimmed.
    QCOMPARE(s.box("txtLogon")->text(), QStringLiteral("Welcome  to the test school"));
    QCOMPARE(s.box("txtInactive")->text(), QStringLiteral("Closed that day "));
    QCOMPARE(s.box("txtPicture")->text(), defaultPicture ? f.path("resource/scheduleback.jpg") : line9);
    QCOMPARE(textsOf(s.form->findChildren<QLabel*>()),
             sorted({"Directions: Fill in the appropriate information for your school to customize the "
                     "scheduler screens.",
                     "School/ Location Name:", "Logon Screen Message:", "Inactive Dates Message:",
                     "Scheduler Background Image:"}));
    QVERIFY(s.app.prompter.messages.isEmpty());
}

void TestSchoolInfo::schoolInfoSaves_data() {
    QTest::addColumn<QString>("line9");
    // Null and empty differ in this table: a null text means the step is skipped, while an empty
    // one means that "Change..." is pressed and the chooser returns nothing, as after a cancel.
    QTest::addColumn<QString>("chosen");  // what "Change..." returns; null: not pressed
    QTest::addColumn<QString>("typed");   // typed over the picture box; null: not typed
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("expected9");
    QTest::addColumn<QString>("expectedSchool");

    const QString def = QStringLiteral("<default>");  // replaced by the fixture's full path
    const QString school = QStringLiteral(" North  Campus ");
    // The box shows the full default path, yet the marker is what goes back into the file. Writing
    // the path instead would tie the settings to the present folder.
    QTest::newRow("unchanged default keeps the marker")
        << "-----" << QString() << QString() << school << "-----" << school;
    QTest::newRow("default chosen through Change") << "D:/old.jpg" << def << QString() << school << "-----" << school;
    QTest::newRow("other file chosen") << "-----"
                                       << "<root>/resource/other.jpg" << QString() << school
                                       << "<root>/resource/other.jpg" << school;
    QTest::newRow("Change cancelled keeps the path") << "D:/old.jpg"
                                                     << "" << QString() << school << "D:/old.jpg" << school;
    // The comparison with the default path is case-sensitive: "ScheduleBack.jpg" counts as another
    // file and is stored as typed, not as the marker.
    QTest::newRow("default path in other letter case") << "-----" << QString() << "<root>/resource/ScheduleBack.jpg"
                                                       << school << "<root>/resource/ScheduleBack.jpg" << school;
    QTest::newRow("default path typed exactly") << "D:/old.jpg" << QString() << def << school << "-----" << school;
    // The settings file holds one value per line, so a line break inside the name would shift
    // every value after it. The pair \r\n becomes a single space.
    QTest::newRow("line break pasted into a box") << "-----" << QString() << QString() << "North\r\nCampus"
                                                  << "-----"
                                                  << "North Campus";
}

void TestSchoolInfo::schoolInfoSaves() {
    QFETCH(QString, line9);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, school);
    QFETCH(QString, expected9);
    QFETCH(QString, expectedSchool);
    Fixture f;
    // Turns the placeholders of the table into real paths, which are known only once the fixture
    // exists. Other texts, such as "-----" or an empty one, pass through unchanged.
    const auto resolve = [&](QString p) {
        if (p == u"<default>")
            return f.path("resource/scheduleback.jpg");
        return p.replace(QStringLiteral("<root>"), f.root());
    };
    const QStringList original = settingsLines("pass", "", line9);
    f.write(kSettings, original);
    SchoolInfo s(f);
    // A copy, not a reference: the checks at the end compare the live settings with it, and a
    // reference would compare them with themselves.
    const SettingsValues valuesAtOpen = s.app.ctx.state.settings;
    QStringList startFolders;
    // Replaces the file dialog, which would otherwise wait for a user. It also records the folder
    // it was asked to start in, so the test can tell whether and how often it was called.
    s.form->setPictureChooser([&](const QString& folder) {
        startFolders << folder;
        return resolve(chosen);
    });
    QSignalSpy finished(s.form.get(), &SchoolInfoScreen::finished);

    if (!chosen.isNull())
        s.click("cmdChange");
    if (!typed.isNull())
        s.box("txtPicture")->setText(resolve(typed));
    // A pasted line break cannot be typed; setText stands in for the paste.
    s.box("txtSchool")->setText(school);
    s.type("txtLogon", "Pick your name");
    s.type("txtInactive", "");
    // Queued before the click, because the question is asked and answered while the click is still
    // being handled.
    s.app.prompter.answerYes(true);
    s.click("cmdSave");

    // The chooser must start in the resource folder, exactly once when "Change..." was pressed and
    // not at all otherwise.
    QCOMPARE(startFolders, chosen.isNull() ? QStringList() : QStringList{f.path("resource")});
    QStringList expected = original;
    expected[7] = "Pick your name";
    expected[8] = resolve(expected9);
    expected[10] = "";
    expected[13] = expectedSchool;
    QCOMPARE(f.readBytes(kSettings), crlf(expected));
    QCOMPARE(s.app.prompter.questions, QStringList{kSaveQuestion});
    QCOMPARE(s.app.prompter.messages, QStringList{kSaved});
    QVERIFY(!s.isOpen());
    QCOMPARE(finished.size(), 1);
    // The program-wide values wait for the next sign-in screen.
    QCOMPARE(s.app.ctx.state.settings.SchoolName, valuesAtOpen.SchoolName);
    QCOMPARE(s.app.ctx.state.settings.BackgroundImage, valuesAtOpen.BackgroundImage);
}

void TestSchoolInfo::schoolInfoLeavesWithoutWriting_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stays");
    // Answering No to the save question returns to the form with the edits still in it; the other
    // two ways leave the screen without asking.
    QTest::newRow("Save answered No") << "no" << true;
    QTest::newRow("Cancel") << "cancel" << false;
    QTest::newRow("close box") << "closebox" << false;
}

void TestSchoolInfo::schoolInfoLeavesWithoutWriting() {
    QFETCH(QString, how);
    QFETCH(bool, stays);
    Fixture f;
    f.write(kSettings, settingsLines("pass", ""));
    const QByteArray before = f.readBytes(kSettings);
    SchoolInfo s(f);
    QSignalSpy finished(s.form.get(), &SchoolInfoScreen::finished);
    s.type("txtSchool", "Somewhere Else");
    // Both boxes are changed first, so an unwanted write would show in the comparison of the
    // file's bytes.
    s.box("txtPicture")->setText("D:/other.jpg");

    if (how == u"no") {
        s.app.prompter.answerYes(false);
        s.click("cmdSave");
        QCOMPARE(s.app.prompter.questions, QStringList{kSaveQuestion});
    } else if (how == u"cancel") {
        s.click("cmdCancel");
    } else {
        s.form->close();
    }

    QCOMPARE(f.readBytes(kSettings), before);
    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(s.isOpen(), stays);
    // The signal tells the caller that the screen is done, so it must not be sent while the form
    // stays open.
    QCOMPARE(finished.size(), stays ? 0 : 1);
    // A close request arriving after the screen has gone (the close box pressed
    // while "Save" was closing it) must not bring the management screen twice.
    QCloseEvent late;
    // The final count is 1 in every row, for two reasons. After "no" the form is still open and
    // this event is its first close, taking the count from 0 to 1. After "cancel" and "closebox"
    // the count is already 1 and must not become 2.
    QCoreApplication::sendEvent(s.form.get(), &late);
    QCOMPARE(finished.size(), 1);
}

void TestSchoolInfo::schoolInfoFailedSaveStays_data() {
    QTest::addColumn<bool>("folder");
    QTest::newRow("a folder in its place") << true;
    // A file holding only the school's texts would lose the administrator
    // password and the password requirement: the file is not made anew.
    QTest::newRow("the file vanished") << false;
}

void TestSchoolInfo::schoolInfoFailedSaveStays() {
    QFETCH(bool, folder);
    Fixture f;
    f.write(kSettings, settingsLines("pass", ""));
    SchoolInfo s(f);
    QSignalSpy finished(s.form.get(), &SchoolInfoScreen::finished);
    // Removed only after the screen has opened, since the constructor of Screen_ needs a readable
    // settings file and stops the whole run without one.
    QVERIFY(QFile::remove(f.path(kSettings)));
    // A folder under the file's name makes writing fail on every platform, without relying on file
    // permissions.
    if (folder)
        QVERIFY(QDir().mkpath(f.path(kSettings)));
    // Taken after the file has been broken, so that the comparison covers the save alone and also
    // catches a file newly made by it.
    const QStringList before = f.snapshot();

    s.app.prompter.answerYes(true);
    s.click("cmdSave");
    QCOMPARE(f.snapshot(), before);

    // A single message, naming the file with the separators of the platform, shows that the
    // failure was reported and that no success message came as well.
    QCOMPARE(s.app.prompter.messages.size(), 1);
    QVERIFY2(s.app.prompter.messages[0].contains(QDir::toNativeSeparators(f.path(kSettings))),
             qPrintable(s.app.prompter.messages[0]));
    QVERIFY(s.isOpen());
    QCOMPARE(finished.size(), 0);
}

// --- password options -------------------------------------------------------

void TestSchoolInfo::optionsOpen_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("required");
    QTest::addColumn<bool>("newUsers");
    QTest::newRow("nill") << "nill" << false << false;
    QTest::newRow("pass") << "pass" << true << false;
    QTest::newRow("gpass") << "gpass" << true << true;
    // The mode is matched case-sensitively, so "Pass" is neither "pass" nor "gpass" and leaves the
    // password requirement off.
    QTest::newRow("Pass with a capital is off") << "Pass" << false << false;
}

void TestSchoolInfo::optionsOpen() {
    QFETCH(QString, mode);
    QFETCH(bool, required);
    QFETCH(bool, newUsers);
    Fixture f;
    f.write(kSettings, settingsLines(mode, mode == u"gpass" ? PasswordRecord::make("old", 1000) : QString()));
    Options s(f);

    QCOMPARE(s.form->windowTitle(), QStringLiteral("Program Password Options"));
    QVERIFY(s.form->isModal());
    QCOMPARE(s.check("chkRequire")->isChecked(), required);
    QCOMPARE(s.get<QGroupBox>("fraOptions")->isVisible(), required);
    QCOMPARE(s.check("chkNewUsers")->isChecked(), newUsers);
    // These two boxes are one-time actions and not stored settings, so they start unticked in
    // every mode, even when a global password is in force.
    QVERIFY(!s.check("chkAllUsers")->isChecked());
    QVERIFY(!s.check("chkMustChange")->isChecked());
    // Asks whether the box would be on view if the form were. In mode "pass" the frame is visible
    // but the password box is not, as no global box is ticked.
    QCOMPARE(s.box("txtPassword")->isVisibleTo(s.form.get()), newUsers);
    QCOMPARE(s.box("txtPassword")->text(), QString());
    QCOMPARE(s.box("txtPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(s.get<QGroupBox>("fraOptions")->title(), QStringLiteral("Password Options"));
    QCOMPARE(textsOf(s.form->findChildren<QLabel*>()),
             sorted({"Note: These settings apply to ALL users:", "Password:"}));
    // The outer parentheses keep the commas inside the braces from being read as further arguments
    // of the macro. Check box texts are compared separately because textsOf sees labels only.
    QCOMPARE((QStringList{s.check("chkRequire")->text(), s.check("chkMustChange")->text(),
                          s.check("chkAllUsers")->text(), s.check("chkNewUsers")->text()}),
             (QStringList{"Require Users to Enter a Password to Use Scheduler",
                          "Require Users (Except Managers) to Change Password at Next Login",
                          "Apply Global Password to All Current Users", "Apply Global Password to any NEW Users"}));
}

void TestSchoolInfo::optionsShowAndHide() {
    Fixture f;
    f.write(kSettings, settingsLines("pass", ""));
    Options s(f);
    QLineEdit* password = s.box("txtPassword");
    QLabel* label = s.get<QLabel>("lblPassword");
    const auto shown = [&] { return password->isVisible() && label->isVisible(); };
    // Written out instead of !shown(), which would also be true if just one of the two were
    // hidden.
    QVERIFY(!password->isVisible() && !label->isVisible());

    // The password box is on view while at least one of the two global boxes is ticked. With both
    // ticked, taking one away keeps the box and the typed text; taking away the last one hides the
    // box and clears the text.
    clickBox(s.check("chkAllUsers"));
    QVERIFY(shown());
    QTest::keyClicks(password, "Maple");
    clickBox(s.check("chkNewUsers"));
    clickBox(s.check("chkAllUsers"));
    QVERIFY(shown());
    QCOMPARE(password->text(), QStringLiteral("Maple"));
    clickBox(s.check("chkNewUsers"));
    QVERIFY(!password->isVisible() && !label->isVisible());
    QCOMPARE(password->text(), QString());

    // The tick shows and hides the frame; the program-wide requirement changes
    // only when "Close" has stored it.
    clickBox(s.check("chkRequire"));
    QVERIFY(!s.get<QGroupBox>("fraOptions")->isVisible());
    // The file was loaded with mode "pass", so the requirement starts as true and must still be
    // true while the box is unticked.
    QCOMPARE(s.app.ctx.state.settings.PassRequired, true);
    clickBox(s.check("chkRequire"));
    QVERIFY(s.get<QGroupBox>("fraOptions")->isVisible());
    QCOMPARE(s.app.ctx.state.settings.PassRequired, true);
    QVERIFY(s.app.prompter.messages.isEmpty());
}

void TestSchoolInfo::optionsClose_data() {
    QTest::addColumn<QString>("startMode");  // settings line 5; "gpass" comes with a record of "old"
    QTest::addColumn<bool>("require");
    QTest::addColumn<bool>("allUsers");
    QTest::addColumn<bool>("newUsers");
    QTest::addColumn<bool>("mustChange");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answers");  // Y / N, in order
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("mode");      // line 5 written; null: settings file untouched
    QTest::addColumn<QString>("recordOf");  // the password line 4 holds a record of; empty: line 4 empty
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("flagged");

    // Each row goes from the ticks and the typed password to the questions asked, and from there
    // to what is written, handed over or refused. Two rules run through the table: every question
    // is asked before anything is written, and a refusal leaves both files untouched.
    const QStringList none;
    // clang-format off
    QTest::newRow("passwords off, whatever the boxes show")
        << "gpass" << false << true << true << false << "Maple" << "" << none << "" << true
        << "nill" << "" << false << false;
    QTest::newRow("required, no global box")
        << "nill" << true << false << false << false << "" << "" << none << "" << true
        << "pass" << "" << false << false;
    QTest::newRow("NEW box unticked drops the global password")
        << "gpass" << true << false << false << false << "" << "" << none << "" << true
        << "pass" << "" << false << false;
    QTest::newRow("NEW users with a password")
        << "pass" << true << false << true << false << "Tulip 9" << "Y" << QStringList{kAskNew} << "" << true
        << "gpass" << "Tulip 9" << false << false;
    // With a global password already in force, an empty box means keep it. The old record stays,
    // and the settings file is not written at all.
    QTest::newRow("NEW users, no password, already gpass")
        << "gpass" << true << false << true << false << "" << "" << none << "" << true
        << QString() << "" << false << false;
    QTest::newRow("NEW users, no password, not gpass")
        << "pass" << true << false << true << false << "" << "" << none << kNeedPassword << false
        << QString() << "" << false << false;
    // Blanks count as no password. "Must change" is ticked as well to show that the refusal comes
    // before the roster is flagged.
    QTest::newRow("NEW users, blanks only, not gpass")
        << "pass" << true << false << true << true << "   " << "" << none << kNeedPassword << false
        << QString() << "" << false << false;
    QTest::newRow("current users, switched on in this visit")
        << "nill" << true << true << false << false << "Maple" << "Y" << QStringList{kAskAll} << "" << true
        << "pass" << "" << true << false;
    // Unlike the row for new users, a stored record is of no help here: applying a password to
    // current users needs the text itself.
    QTest::newRow("current users, no password, even with gpass")
        << "gpass" << true << true << true << false << "" << "" << none << kNeedPassword << false
        << QString() << "" << false << false;
    QTest::newRow("both boxes")
        << "pass" << true << true << true << false << "Oak" << "YY" << QStringList{kAskAll, kAskNew} << "" << true
        << "gpass" << "Oak" << true << false;
    // One No ends the matter, so the second question is never asked.
    QTest::newRow("No to the current-users question")
        << "pass" << true << true << true << true << "Oak" << "N" << QStringList{kAskAll} << "" << false
        << QString() << "" << false << false;
    // The Yes to the first question has no effect once the second is refused: nothing is handed
    // over, and the form stays open.
    QTest::newRow("No to the new-users question")
        << "pass" << true << true << true << true << "Oak" << "YN" << QStringList{kAskAll, kAskNew} << "" << false
        << QString() << "" << false << false;
    QTest::newRow("must change, no question")
        << "pass" << true << false << false << true << "" << "" << none << "" << true
        << "pass" << "" << false << true;
    // The two files are handled separately: the settings stay as they are because the old global
    // password is kept, yet the roster is still flagged.
    QTest::newRow("must change with a global password")
        << "gpass" << true << false << true << true << "" << "" << none << "" << true
        << QString() << "" << false << true;
    // clang-format on
}

void TestSchoolInfo::optionsClose() {
    QFETCH(QString, startMode);
    QFETCH(bool, require);
    QFETCH(bool, allUsers);
    QFETCH(bool, newUsers);
    QFETCH(bool, mustChange);
    QFETCH(QString, password);
    QFETCH(QString, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, message);
    QFETCH(bool, closed);
    QFETCH(QString, mode);
    QFETCH(QString, recordOf);
    QFETCH(bool, handedOver);
    QFETCH(bool, flagged);

    Fixture f;
    const QString oldRecord = startMode == u"gpass" ? PasswordRecord::make("old", kTestIterations) : QString();
    const QStringList original = settingsLines(startMode, oldRecord);
    // Covers the cases of flagging: "*Boss" keeps its mark and is skipped, "Ann" gains a plus
    // sign, "+Bob" does not get a second one, and " Carl" keeps its leading space after the sign.
    const QStringList roster{"*Boss", "Ann", "+Bob", " Carl"};
    f.write(kSettings, original);
    f.write(kRoster, roster);
    const QByteArray settingsBefore = f.readBytes(kSettings);
    Options s(f);

    // The frame must be on view to tick its boxes; the requirement is set last.
    setBox(s.check("chkRequire"), true);
    setBox(s.check("chkAllUsers"), allUsers);
    setBox(s.check("chkNewUsers"), newUsers);
    setBox(s.check("chkMustChange"), mustChange);
    // The password comes after the global boxes because its field is on view only while one of
    // them is ticked.
    if (!password.isEmpty())
        QTest::keyClicks(s.box("txtPassword"), password);
    setBox(s.check("chkRequire"), require);
    for (QChar a : answers)
        s.app.prompter.answerYes(a == u'Y');
    s.click("cmdClose");

    QCOMPARE(s.app.prompter.questions, questions);
    QCOMPARE(s.app.prompter.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(s.isOpen(), !closed);
    if (closed)
        QCOMPARE(s.form->result(), int(QDialog::Accepted));

    if (mode.isNull()) {
        QCOMPARE(f.readBytes(kSettings), settingsBefore);
    } else {
        const QStringList written = f.read(kSettings);
        // Checked before written[3] is read, so that a shortened file fails here and not on an
        // index out of range.
        QCOMPARE(written.size(), original.size());
        const QString line4 = written[3];
        if (recordOf.isEmpty()) {
            QCOMPARE(line4, QString());
        } else {
            // The new password must match the record and the former one must not, which shows that
            // the record was really replaced. The line must not contain the password as plain text
            // in any letter case.
            QVERIFY(PasswordRecord::verify(line4, recordOf));
            QVERIFY(!PasswordRecord::verify(line4, "old"));
            QVERIFY(!line4.contains(recordOf, Qt::CaseInsensitive));
        }
        QStringList expected = original;
        // The record has been checked on its own above, so it is taken over from the file and the
        // comparison covers all other lines and the line ends.
        expected[3] = line4;
        expected[4] = mode;
        QCOMPARE(f.readBytes(kSettings), crlf(expected));
        // After a save the state in memory must agree with the file, since the program goes on
        // with these values without loading them again here.
        const SettingsValues& v = s.app.ctx.state.settings;
        QCOMPARE(v.PasswordMode, mode);
        QCOMPARE(v.PassRequired, mode != u"nill");
        QCOMPARE(v.GlobalPassRecord, mode == u"gpass" ? line4 : QString());
    }
    // Read after the form has closed, as the caller does. The password is given out only when it
    // is to be applied to current users; for new users alone the record in the settings is enough.
    QCOMPARE(s.form->applyToAllUsers(), handedOver);
    QCOMPARE(s.form->globalPassword(), handedOver ? password : QString());
    const QStringList flaggedRoster{"*Boss", "+Ann", "+Bob", "+ Carl"};
    QCOMPARE(f.read(kRoster), flagged ? flaggedRoster : roster);
    QVERIFY(s.app.prompter.unexpected.isEmpty());
}

void TestSchoolInfo::reopenAfterGlobalSave() {
    Fixture f;
    f.write(kSettings, settingsLines("pass", ""));
    Options s(f);
    clickBox(s.check("chkNewUsers"));
    QTest::keyClicks(s.box("txtPassword"), "Lilac");
    s.app.prompter.answerYes(true);
    s.click("cmdClose");
    QVERIFY(!s.isOpen());
    const QByteArray saved = f.readBytes(kSettings);

    // Builds a second dialog on the same context without loading the settings again, so the ticks
    // below rely on what the first "Close" left behind.
    s.open();
    QVERIFY(s.check("chkRequire")->isChecked());
    QVERIFY(s.check("chkNewUsers")->isChecked());
    QVERIFY(s.box("txtPassword")->isVisible());
    QCOMPARE(s.box("txtPassword")->text(), QString());
    s.click("cmdClose");

    QVERIFY(!s.isOpen());
    // Still only the question of the first visit: closing with an empty password box keeps the
    // record and asks nothing.
    QCOMPARE(s.app.prompter.questions, QStringList{kAskNew});
    QCOMPARE(f.readBytes(kSettings), saved);
    // The password was typed as "Lilac" and is verified as "lilac", so letter case does not count.
    QVERIFY(PasswordRecord::verify(f.read(kSettings)[3], "lilac"));
}

void TestSchoolInfo::optionsFailedWriteStays_data() {
    QTest::addColumn<QString>("broken");
    QTest::newRow("settings file") << kSettings;
    QTest::newRow("roster") << kRoster;
}

// Nothing after the failing write is carried out, and nothing is handed over.
void TestSchoolInfo::optionsFailedWriteStays() {
    QFETCH(QString, broken);
    Fixture f;
    f.write(kSettings, settingsLines("nill", ""));
    f.write(kRoster, {"*Boss", "Ann"});
    Options s(f);
    // These ticks make "Close" write both files, the mode to the settings and the flags to the
    // roster, so each row reaches the write that fails.
    clickBox(s.check("chkRequire"));
    clickBox(s.check("chkAllUsers"));
    clickBox(s.check("chkMustChange"));
    QTest::keyClicks(s.box("txtPassword"), "Maple");
    QVERIFY(QFile::remove(f.path(broken)));
    QVERIFY(QDir().mkpath(f.path(broken)));

    // The first answer accepts the global password; it has to be Yes, or the writing would never
    // start.
    s.app.prompter.answerYes(true);
    s.app.prompter.answerYes(false);  // stay rather than close without saving
    s.click("cmdClose");

    QCOMPARE(s.app.prompter.messages.size(), 1);
    QVERIFY2(s.app.prompter.messages[0].contains(QDir::toNativeSeparators(f.path(broken))),
             qPrintable(s.app.prompter.messages[0]));
    QCOMPARE(s.app.prompter.questions,
             (QStringList{kAskAll, QStringLiteral("Your changes could not be saved. Close without saving?")}));
    QVERIFY(s.isOpen());
    QVERIFY(!s.form->applyToAllUsers());
    QCOMPARE(s.form->globalPassword(), QString());
    // Only this row can check the roster: in the other one a folder has taken its place.
    if (broken == kSettings)
        QCOMPARE(f.read(kRoster), (QStringList{"*Boss", "Ann"}));
}

// Opened as the user administration screen opens it: neither the close box nor
// Esc ends it; "Close" does, and the caller then reads what was handed over.
void TestSchoolInfo::onlyCloseLeavesOptions() {
    // Screen_ is not used because it calls show(), whereas this test needs the blocking exec() and
    // its result.
    Fixture f;
    f.write(kSettings, settingsLines("pass", ""));
    TestApp app(f);
    QCOMPARE(Settings::load(app.ctx.dir, app.ctx.state.settings), QString());
    PasswordOptionsDialog form(app.ctx);

    // The results are collected in variables and checked after exec(): a failed QVERIFY inside the
    // lambda would leave the lambda before "Close" is clicked, and exec() would never return.
    bool openAfterCloseBox = false;
    bool openAfterEsc = false;
    QPoint offCentre;
    bool done = false;
    // exec() blocks, so the steps are queued beforehand and run from its event loop once the
    // dialog is on view.
    QTimer::singleShot(0, &form, [&] {
        offCentre = form.frameGeometry().center() - form.screen()->availableGeometry().center();
        form.close();
        openAfterCloseBox = form.isVisible();
        QTest::keyClick(&form, Qt::Key_Escape);
        openAfterEsc = form.isVisible();
        clickBox(form.findChild<QCheckBox*>("chkAllUsers"));
        QTest::keyClicks(form.findChild<QLineEdit*>("txtPassword"), "Birch");
        app.prompter.answerYes(true);
        QTest::mouseClick(form.findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
        done = true;
    });
    const int result = form.exec();

    // Shows that the lambda ran to its end, so the variables hold measured values and not their
    // initial ones.
    QVERIFY(done);
    QVERIFY(openAfterCloseBox);
    QVERIFY(openAfterEsc);
    QCOMPARE(result, int(QDialog::Accepted));
    // The dialog must open in the middle of the usable screen area; two pixels either way allow
    // for rounding and the window frame.
    QVERIFY(qAbs(offCentre.x()) <= 2 && qAbs(offCentre.y()) <= 2);
    QVERIFY(form.applyToAllUsers());
    QCOMPARE(form.globalPassword(), QStringLiteral("Birch"));
    // The password itself is kept in memory only.
    QVERIFY(!f.readBytes(kSettings).contains("Birch"));
    QVERIFY(!f.readBytes(kSettings).toLower().contains("birch"));
}

// Supplies main() with a QApplication. The moc include after it is needed because the class with
// Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestSchoolInfo)
#include "tst_schoolinfo.moc"
