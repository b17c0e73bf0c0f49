/*
 * Drives the dialog for one resource's e-mail settings with clicks and keys, then checks the
 * files, the questions and messages raised and the mail address opened. A test first lays out
 * files in a Fixture, because the dialog reads them when it opens, then builds a Screen_, sets the
 * answer the prompter will give, and clicks. Where nothing may be written, a snapshot of the files
 * taken beforehand is compared at the end. The last test reaches the dialog through the resources
 * screen, where it runs modally and a ModalDriver has to operate it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#include "EmailOptionsDialog.h"
#include "Fixture.h"
#include "ModalDriver.h"
#include "ResourcesScreen.h"
#include "ScreenDriver.h"
#include "resources/EmailSettings.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The folder in this path must match the default bareName of Screen_, or the dialog would look for
// its settings elsewhere.
const QString kFile = QStringLiteral("labs/Lab A/emailsettings.res");
const QString kAsk = QStringLiteral("Save these email settings?");
const QString kNoAddress = QStringLiteral("You must type in a valid email address...");
const QString kNoMail = QStringLiteral("Unable to connect to mail program.");
const QString kSpare = QStringLiteral("------");
const QStringList kDetails{"chkTeacher", "chkDate", "chkResource", "chkTimes", "chkActivity", "chkHelp"};
const QStringList kPlaceholders{
    "Username will be printed here",         "Date will be printed here",
    "Resource will be printed here",         "Scheduled Times will be printed here",
    "Planned Activity will be printed here", "Help or Preparation Requested will be printed here"};

QStringList spares(int n) {
    return QStringList(n, kSpare);
}

// A saved file whose reserved lines hold text of their own.
QStringList savedFile() {
    return QStringList{"old@school.org",    "",        "Old subject", "On", "On", "Off", "On", "Off", "On", "kept note",
                       "Scheduling Rights", "Fail OK", "line 13"} +
           spares(17) + QStringList{"line 31"};
}

// The fields of a "mailto:" address as a mail program would read them.
struct Mail {
    QString to, cc, subject, body;
};

// Splits the address into its fields first and decodes them afterwards. A malformed address comes
// back as a marker text in the "to" field, so the caller's ordinary comparison fails and prints
// something readable.
Mail decode(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QUrlQuery query(url);
    QStringList names;
    for (const auto& item : query.queryItems())
        names << item.first;
    // The names must be exactly these three in this order. An unescaped "&" inside a subject would
    // start an extra query item, so the list would no longer match.
    if (!url.isValid() || url.scheme() != QStringLiteral("mailto") || names != QStringList{"CC", "Subject", "Body"})
        return {QStringLiteral("<not a mailto address>"), {}, {}, {}};
    // Decoding after the split turns %26 back into "&" within its value, where it can no longer
    // separate two fields.
    return {url.path(QUrl::FullyDecoded), query.queryItemValue("CC", QUrl::FullyDecoded),
            query.queryItemValue("Subject", QUrl::FullyDecoded), query.queryItemValue("Body", QUrl::FullyDecoded)};
}

// The body is a heading of three lines, the third one empty, then one line for each ticked detail,
// all ended by CR LF. With an empty list only the heading remains, and it still ends with a line
// break.
QString sampleBody(const QStringList& placeholders) {
    QString body = QStringLiteral("Scheduler Notification:\r\n----------------------\r\n\r\n");
    for (const QString& p : placeholders)
        body += p + QStringLiteral("\r\n");
    return body;
}

// Clicks the box itself, not its text, as a user ticks it.
void clickIndicator(QAbstractButton* b) {
    QVERIFY(b);
    // A hidden box cannot be clicked by a user, so it fails here. A failed check returns from this
    // helper only: the running test is marked as failed, but its caller carries on.
    QVERIFY(b->isVisible());
    QStyleOptionButton option;
    option.initFrom(b);
    const auto element =
        qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator;
    // The style knows where it draws the indicator, so the click point is taken from it, in the
    // widget's own coordinates, and holds whatever the style or the length of the text.
    QTest::mouseClick(b, Qt::LeftButton, {}, b->style()->subElementRect(element, &option, b).center());
}

struct Screen_ {
    // The settings are already on the screen when this returns, so files have to be written before
    // a Screen_ is built. The dialog is shown with show() and not exec(), which leaves the test in
    // control.
    explicit Screen_(const Fixture& f, const QString& bareName = QStringLiteral("Lab A")) : app(f) {
        dialog = std::make_unique<EmailOptionsDialog>(app.ctx, bareName);
        dialog->show();
    }
    template <class T>
    T* find(const QString& name) const {
        // The qualified name is needed because this member hides the free function of the same
        // name.
        return test::find<T>(dialog.get(), name);
    }
    QCheckBox* check(const QString& name) const { return find<QCheckBox>(name); }
    QLineEdit* box(const QString& name) const { return find<QLineEdit>(name); }
    bool frameShown() const { return find<QGroupBox>("fraOptions")->isVisible(); }
    void click(const QString& name) const { test::click(dialog.get(), name); }
    // The box is emptied first, so typing an empty text simply clears it, as the "saved, emptied"
    // row does with a loaded address.
    void type(const QString& name, const QString& text) const {
        box(name)->clear();
        QTest::keyClicks(box(name), text);
    }
    // Clicks only when the state differs, since a click toggles. A box that has to change must
    // therefore be visible, which is why the tests tick chkRequire, and so show the options frame,
    // before they touch the details.
    void setTicked(const QString& name, bool ticked) const {
        if (check(name)->isChecked() != ticked)
            clickIndicator(check(name));
        QCOMPARE(check(name)->isChecked(), ticked);
    }
    void choose(const QString& name) const {
        clickIndicator(find<QRadioButton>(name));
        QVERIFY(find<QRadioButton>(name)->isChecked());
    }
    // Returns the states in the order of kDetails, so they can be compared with the rows of a data
    // table in one step.
    QList<bool> details() const {
        QList<bool> out;
        for (const QString& n : kDetails)
            out << check(n)->isChecked();
        return out;
    }
    QStringList boxes() const { return {box("txtAddress")->text(), box("txtCC")->text(), box("txtSubject")->text()}; }
    bool rights() const { return find<QRadioButton>("optRights")->isChecked(); }
    bool failOk() const { return find<QRadioButton>("optFailOk")->isChecked(); }
    // Still open: neither saved nor left.
    bool open() const { return dialog->isVisible() && dialog->result() == 0; }

    // Shared by the first opening and by the opening after a deletion, so both are held to the
    // same defaults: not required, frame hidden, preset subject, six details ticked and the first
    // choice of each pair.
    void verifyInitialState() const {
        QVERIFY(!check("chkRequire")->isChecked());
        QVERIFY(!frameShown());
        QCOMPARE(boxes(), (QStringList{"", "", "Schedule Notification"}));
        QCOMPARE(details(), QList<bool>(6, true));
        QVERIFY(rights());
        QVERIFY(!find<QRadioButton>("optNoRights")->isChecked());
        QVERIFY(failOk());
        QVERIFY(!find<QRadioButton>("optFailCancel")->isChecked());
    }

    // Members are destroyed in reverse order, so the dialog goes before the application whose
    // context it was given. Swapping these two would turn that round.
    TestApp app;
    std::unique_ptr<EmailOptionsDialog> dialog;
};

}  // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data fills the table for the
// slot of the same name, which then runs once per row, so the two names must be changed together.
class TestEmailOptions : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void openingWithoutFileShowsInitialState();
    void openingWithFileShowsItsValues_data();
    void openingWithFileShowsItsValues();
    void saveWritesTheFile_data();
    void saveWritesTheFile();
    void answeringNoChangesNothing_data();
    void answeringNoChangesNothing();
    void emptyAddressIsRefused_data();
    void emptyAddressIsRefused();
    void untickingDeletesTheFile();
    void failedWriteOrDeleteKeepsTheScreenOpen_data();
    void failedWriteOrDeleteKeepsTheScreenOpen();
    void unreadableSettingsAreNeverOverwritten_data();
    void unreadableSettingsAreNeverOverwritten();
    void leavingOtherwiseWritesNothing_data();
    void leavingOtherwiseWritesNothing();
    void testOpensSampleMessage_data();
    void testOpensSampleMessage();
    void testReportsMissingMailProgram();
    void pastedLineBreaksStayOnOneLine();
    void setupLabsButtonOpensTheScreen();
};

// Runs after every test function and every data row. A modal window left behind by a failed test
// would block input to the windows of the next one; closing one may uncover another, hence the
// loop.
void TestEmailOptions::cleanup() {
    while (QWidget* w = QApplication::activeModalWidget())
        w->close();
}

void TestEmailOptions::openingWithoutFileShowsInitialState() {
    Fixture f;
    // This file makes the resource folder exist while leaving it without e-mail settings.
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    const QStringList before = f.snapshot();
    Screen_ s(f);

    QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Email Notification Options"));
    QVERIFY(s.dialog->isModal());
    const QRect screen = s.dialog->screen()->availableGeometry();
    // The sum of the horizontal and vertical distance may be up to 4 pixels, which leaves room for
    // rounding when the two centres are computed.
    QVERIFY((s.dialog->frameGeometry().center() - screen.center()).manhattanLength() <= 4);
    s.verifyInitialState();

    QCOMPARE(s.check("chkRequire")->text(),
             QStringLiteral("Require users to Send Email when scheduling times for this resource"));
    QCOMPARE(s.find<QGroupBox>("fraOptions")->title(), QStringLiteral("Email Options"));
    QStringList labels;
    // Only labels inside the frame are collected, and the comparison below also fixes the order in
    // which they are found.
    for (const QLabel* l : s.find<QGroupBox>("fraOptions")->findChildren<QLabel*>())
        labels << l->text();
    QCOMPARE(labels,
             (QStringList{"Send Notification to Email Address:", "Secondary (CC) Email Address:", "Email Subject:"}));
    QStringList texts;
    for (const QString& n : kDetails)
        texts << s.check(n)->text();
    QCOMPARE(texts, (QStringList{"Teacher Name", "Date Scheduled", "Resource Name", "Times Scheduled",
                                 "Activity Planned (if required by admin)", "Help or preparation requested"}));
    const QList<QPair<QString, QString>> options{
        {"optRights", "Allow user to schedule this resource."},
        {"optNoRights",
         "This email is a request for the manager to schedule the resource. User cannot schedule it themselves."},
        {"optFailOk", "Allow user to schedule this resource anyway."},
        {"optFailCancel", "Do not allow user to schedule."}};
    for (const auto& [name, text] : options)
        QCOMPARE(s.find<QRadioButton>(name)->text(), text);
    QCOMPARE(s.find<QPushButton>("cmdTest")->text(), QStringLiteral("Test Settings..."));
    QCOMPARE(s.find<QPushButton>("cmdSave")->text(), QStringLiteral("Save and Close"));

    clickIndicator(s.check("chkRequire"));
    QVERIFY(s.frameShown());
    // The two pairs are independent of each other.
    s.choose("optNoRights");
    s.choose("optFailCancel");
    QVERIFY(s.find<QRadioButton>("optNoRights")->isChecked());
    QVERIFY(!s.rights());
    // The second click on the same box undoes the first, so the frame must disappear again.
    clickIndicator(s.check("chkRequire"));
    QVERIFY(!s.frameShown());

    QVERIFY(s.app.prompter.messages.isEmpty());
    QVERIFY(s.app.prompter.questions.isEmpty());
    // Opening the dialog and clicking about in it must leave the files as they were, with no
    // settings file created.
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::openingWithFileShowsItsValues_data() {
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QList<bool>>("details");
    QTest::addColumn<bool>("rights");
    QTest::addColumn<bool>("failOk");

    QTest::newRow("saved file") << savedFile() << QList<bool>{true, true, false, true, false, true} << true << true;
    QTest::newRow("small letters and the other keywords")
        << QStringList{"old@school.org",       "",           "Old subject", "on", "On", "ON", "On", "Off", "yes", "",
                       "No Scheduling Rights", "Fail Cancel"}
        << QList<bool>{false, true, false, true, false, false} << false << false;
    // The keywords for the choices are compared by exact letters too. "scheduling rights" and
    // "Fail Ok" differ from the saved spelling only in case, yet each selects the second button of
    // its pair.
    QTest::newRow("keywords in other letters")
        << QStringList{"old@school.org",    "",       "Old subject", "On", "On", "On", "On", "On", "On", "",
                       "scheduling rights", "Fail Ok"}
        << QList<bool>{true, true, true, true, true, true} << false << false;
}

void TestEmailOptions::openingWithFileShowsItsValues() {
    QFETCH(QStringList, file);
    QFETCH(QList<bool>, details);
    QFETCH(bool, rights);
    QFETCH(bool, failOk);
    Fixture f;
    f.write(kFile, file);
    Screen_ s(f);

    QVERIFY(s.check("chkRequire")->isChecked());
    QVERIFY(s.frameShown());
    QCOMPARE(s.boxes(), (QStringList{"old@school.org", "", "Old subject"}));
    QCOMPARE(s.details(), details);
    QCOMPARE(s.rights(), rights);
    QCOMPARE(s.find<QRadioButton>("optNoRights")->isChecked(), !rights);
    QCOMPARE(s.failOk(), failOk);
    QCOMPARE(s.find<QRadioButton>("optFailCancel")->isChecked(), !failOk);
    QVERIFY(s.app.prompter.messages.isEmpty());
}

void TestEmailOptions::saveWritesTheFile_data() {
    QTest::addColumn<QStringList>("file");  // empty: none yet
    QTest::addColumn<QStringList>("expected");

    // The blanks around the address are expected in the file, so a save must not trim it. The six
    // words after the subject follow from the ticks the test sets below.
    const QStringList head{" mgr@school.org ", "office@school.org", "Lab & Cart", "Off", "On", "Off", "On", "On", "On"};
    const QStringList tail{"No Scheduling Rights", "Fail Cancel"};
    // Without an earlier file the reserved lines get the filler text: 9 + 1 + 2 + 19 gives the
    // full 31 lines.
    QTest::newRow("first save") << QStringList() << head + spares(1) + tail + spares(19);
    QTest::newRow("reserved lines kept") << savedFile()
                                         << head + QStringList{"kept note"} + tail + QStringList{"line 13"} +
                                                spares(17) + QStringList{"line 31"};
}

void TestEmailOptions::saveWritesTheFile() {
    QFETCH(QStringList, file);
    QFETCH(QStringList, expected);
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    // An empty list stands for no file at all, not for an empty file.
    if (!file.isEmpty())
        f.write(kFile, file);
    Screen_ s(f);

    s.setTicked("chkRequire", true);
    s.type("txtAddress", QStringLiteral(" mgr@school.org "));
    s.type("txtCC", QStringLiteral("office@school.org"));
    s.type("txtSubject", QStringLiteral("Lab & Cart"));
    const QList<bool> details{false, true, false, true, true, true};
    // Only boxes that differ from the wanted state are clicked. After a first opening, with six
    // ticks, that is chkTeacher and chkResource; after the saved file it is chkTeacher and
    // chkActivity.
    for (int i = 0; i < kDetails.size(); ++i)
        s.setTicked(kDetails[i], details[i]);
    s.choose("optNoRights");
    s.choose("optFailCancel");
    // The answer must be in place before the click, because the question is asked and answered
    // while the click is being handled.
    s.app.prompter.answerYes(true);

    s.click("cmdSave");

    QCOMPARE(s.app.prompter.questions, QStringList{kAsk});
    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(f.read(kFile), expected);
    QVERIFY(!s.dialog->isVisible());
    QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
}

void TestEmailOptions::answeringNoChangesNothing_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::newRow("no file yet") << false;
    QTest::newRow("saved file") << true;
}

void TestEmailOptions::answeringNoChangesNothing() {
    QFETCH(bool, hasFile);
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    if (hasFile)
        f.write(kFile, savedFile());
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.setTicked("chkRequire", true);
    s.type("txtAddress", QStringLiteral("new@school.org"));
    // Unticking a detail as well gives the test a second change to look for after the refusal,
    // besides the address.
    s.setTicked("chkTimes", false);
    s.app.prompter.answerYes(false);

    s.click("cmdSave");

    QCOMPARE(s.app.prompter.questions, QStringList{kAsk});
    QVERIFY(s.app.prompter.messages.isEmpty());
    QVERIFY(s.open());
    QCOMPARE(f.snapshot(), before);
    // What was typed is still there.
    QCOMPARE(s.box("txtAddress")->text(), QStringLiteral("new@school.org"));
    QVERIFY(!s.check("chkTimes")->isChecked());

    // Unticked, No: the file is not deleted either.
    s.setTicked("chkRequire", false);
    // The choice is now to have no settings, so a Yes would delete the file in the "saved file"
    // row. The No has to prevent that as well.
    s.app.prompter.answerYes(false);
    s.click("cmdSave");
    QVERIFY(s.open());
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::emptyAddressIsRefused_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<QString>("typed");
    QTest::newRow("new, empty") << false << "";
    // Blanks alone count as empty, although blanks around a real address are kept when it is
    // saved.
    QTest::newRow("new, blanks") << false << "   ";
    QTest::newRow("saved, emptied") << true << "";
}

void TestEmailOptions::emptyAddressIsRefused() {
    QFETCH(bool, hasFile);
    QFETCH(QString, typed);
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    if (hasFile)
        f.write(kFile, savedFile());
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.setTicked("chkRequire", true);
    s.type("txtAddress", typed);
    s.type("txtSubject", QStringLiteral("Changed"));
    // The answer is Yes, so what stops the save is the address check and not the user. The
    // question is still expected once, together with the message.
    s.app.prompter.answerYes(true);

    s.click("cmdSave");

    QCOMPARE(s.app.prompter.questions, QStringList{kAsk});
    QCOMPARE(s.app.prompter.messages, QStringList{kNoAddress});
    QVERIFY(s.open());
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::untickingDeletesTheFile() {
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    f.write(kFile, savedFile());
    {
        // The inner block ends the first dialog before the second one is built, so the second can
        // know the old settings only from the disk.
        Screen_ s(f);
        s.setTicked("chkRequire", false);
        QVERIFY(!s.frameShown());
        s.app.prompter.answerYes(true);

        s.click("cmdSave");

        QVERIFY(s.app.prompter.messages.isEmpty());
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!f.exists(kFile));
        // Deleting the settings must not take the resource's other files or its folder along.
        QVERIFY(f.exists(QStringLiteral("labs/Lab A/labdata.res")));
    }
    // The next opening knows nothing of the old settings; saving it unticked creates nothing.
    Screen_ s(f);
    s.verifyInitialState();
    s.app.prompter.answerYes(true);
    // With chkRequire unticked and no file there is nothing to delete. That counts as success: the
    // dialog closes as accepted without a message.
    s.click("cmdSave");
    QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!f.exists(kFile));
    QVERIFY(s.app.prompter.messages.isEmpty());
}

void TestEmailOptions::failedWriteOrDeleteKeepsTheScreenOpen_data() {
    QTest::addColumn<bool>("require");
    QTest::newRow("write: the resource folder is missing") << true;
    QTest::newRow("delete: a folder stands where the file was") << false;
}

// Another workstation changed the resource folder after the screen opened.
void TestEmailOptions::failedWriteOrDeleteKeepsTheScreenOpen() {
    // True exercises the write and false the deletion. The same flag decides how the folder is
    // disturbed and how chkRequire is set.
    QFETCH(bool, require);
    Fixture f;
    f.write(kFile, savedFile());
    Screen_ s(f);
    if (require) {
        QVERIFY(QDir(f.path(QStringLiteral("labs/Lab A"))).removeRecursively());
    } else {
        // A folder holding a file takes the place of the settings file, so removing it as a file
        // cannot work.
        QVERIFY(QFile::remove(f.path(kFile)));
        f.write(kFile + QStringLiteral("/inside.txt"), {"x"});
    }
    // Taken after the disturbance and not before it, so the final comparison shows that the failed
    // save added nothing, not even the missing resource folder.
    const QStringList before = f.snapshot();
    s.setTicked("chkRequire", require);
    s.app.prompter.answerYes(true);

    s.click("cmdSave");

    QCOMPARE(s.app.prompter.messages.size(), 1);
    // The message must name the full path of the file, written with the separators of the
    // platform.
    const QString shown = QDir::toNativeSeparators(f.path(kFile));
    QVERIFY2(s.app.prompter.messages[0].contains(shown), qPrintable(s.app.prompter.messages[0]));
    QVERIFY(s.open());
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::unreadableSettingsAreNeverOverwritten_data() {
    QTest::addColumn<QString>("bareName");
    QTest::addColumn<QString>("named");  // what the message must name
    QTest::newRow("a folder stands where the file should be") << "Lab A"
                                                              << "emailsettings.res";
    // A bare name of ".." would lead from "labs" up to the folder above it. The message must quote
    // the name, since there is no proper file to report.
    QTest::newRow("a name that cannot name a folder") << ".."
                                                      << "\"..\"";
}

void TestEmailOptions::unreadableSettingsAreNeverOverwritten() {
    QFETCH(QString, bareName);
    QFETCH(QString, named);
    Fixture f;
    f.write(kFile + QStringLiteral("/inside.txt"), {"x"});
    // These two files lie where a path built from an unsuitable name could end up:
    // "labs/../emailsettings.res" is the first one. If the dialog wrote or deleted there, the
    // snapshot would show it.
    f.write(QStringLiteral("emailsettings.res"), {"root"});
    f.write(QStringLiteral("labs/emailsettings.res"), {"labs"});
    const QStringList before = f.snapshot();
    Screen_ s(f, bareName);

    QVERIFY(!s.dialog->loaded());
    // The problem is reported once, by the time the dialog is up and before anything is clicked.
    QCOMPARE(s.app.prompter.messages.size(), 1);
    QVERIFY2(s.app.prompter.messages[0].contains(named), qPrintable(s.app.prompter.messages[0]));

    // Shown anyway, neither saving ticked nor unticked touches a file.
    s.setTicked("chkRequire", true);
    s.type("txtAddress", QStringLiteral("mgr@school.org"));
    // Ticked would write and unticked would delete, so both ways of saving are tried on the same
    // dialog. Each must leave it open, and the latest message must be the one given at opening.
    for (const bool require : {true, false}) {
        s.setTicked("chkRequire", require);
        s.app.prompter.answerYes(true);
        s.click("cmdSave");
        QVERIFY(s.open());
        QCOMPARE(s.app.prompter.messages.last(), s.app.prompter.messages.first());
    }
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::leavingOtherwiseWritesNothing_data() {
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc, no file") << false << true;
    QTest::newRow("Esc, saved file") << true << true;
    QTest::newRow("close box, no file") << false << false;
    QTest::newRow("close box, saved file") << true << false;
}

void TestEmailOptions::leavingOtherwiseWritesNothing() {
    QFETCH(bool, hasFile);
    QFETCH(bool, escape);
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    if (hasFile)
        f.write(kFile, savedFile());
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.setTicked("chkRequire", true);
    s.type("txtAddress", QStringLiteral("new@school.org"));
    s.setTicked("chkTeacher", false);
    // Each row leaves a change that a save would carry out: without a file the box stays ticked
    // and one would be written, with a file it is unticked and the file would be deleted. The
    // detail is changed earlier, while the frame is still shown.
    if (hasFile)
        s.setTicked("chkRequire", false);

    if (escape)
        QTest::keyClick(s.dialog.get(), Qt::Key_Escape);
    else
        s.dialog->close();

    QVERIFY(!s.dialog->isVisible());
    // Rejected has the value 0, which is also the result of a dialog that is still open. Only
    // together with the visibility check above does it show that the dialog was left.
    QCOMPARE(s.dialog->result(), int(QDialog::Rejected));
    QVERIFY(s.app.prompter.questions.isEmpty());
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::testOpensSampleMessage_data() {
    QTest::addColumn<QList<bool>>("details");
    QTest::addColumn<QStringList>("placeholders");

    // The expected placeholders are the entries of kPlaceholders at the ticked positions, in their
    // fixed order. A single tick at index 3 gives just the line for the times.
    QTest::newRow("only times") << QList<bool>{false, false, false, true, false, false}
                                << QStringList{"Scheduled Times will be printed here"};
    QTest::newRow("all six") << QList<bool>(6, true) << kPlaceholders;
    QTest::newRow("teacher and help") << QList<bool>{true, false, false, false, false, true}
                                      << QStringList{kPlaceholders[0], kPlaceholders[5]};
    QTest::newRow("none") << QList<bool>(6, false) << QStringList();
}

void TestEmailOptions::testOpensSampleMessage() {
    QFETCH(QList<bool>, details);
    QFETCH(QStringList, placeholders);
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    const QStringList before = f.snapshot();
    Screen_ s(f);
    s.setTicked("chkRequire", true);
    // Texts as typed, with what would break an address apart.
    s.type("txtAddress", QStringLiteral(" lab&cart?x=1@school.org"));
    s.type("txtCC", QStringLiteral("front office@school.org"));
    // The characters "&", "?", "=" and "#" all have a meaning in an address, so they must arrive
    // percent-encoded to come back as text.
    s.type("txtSubject", QStringLiteral("Lab & Cart? a=b #2"));
    for (int i = 0; i < kDetails.size(); ++i)
        s.setTicked(kDetails[i], details[i]);

    s.click("cmdTest");

    QCOMPARE(s.app.shell.opened.size(), 1);
    QCOMPARE(s.app.shell.opened[0].second, WindowState::Maximised);
    const QString address = s.app.shell.opened[0].first;
    QVERIFY2(address.endsWith(QStringLiteral("%0D%0A")), qPrintable(address));
    // Three breaks belong to the heading and one to each placeholder, so "only times" has 4, "all
    // six" has 9 and "none" has 3. Counting the encoded form catches bare line feeds, which
    // decoding alone could let pass unnoticed.
    QCOMPARE(address.count(QStringLiteral("%0D%0A")), 3 + placeholders.size());
    const Mail mail = decode(address);
    QCOMPARE(mail.to, QStringLiteral(" lab&cart?x=1@school.org"));
    QCOMPARE(mail.cc, QStringLiteral("front office@school.org"));
    QCOMPARE(mail.subject, QStringLiteral("Lab & Cart? a=b #2"));
    QCOMPARE(mail.body, sampleBody(placeholders));

    QVERIFY(s.app.prompter.messages.isEmpty());
    QVERIFY(s.app.prompter.questions.isEmpty());
    // Trying the settings is not a save: the dialog stays open, asks nothing and leaves the files
    // alone, and the unsaved texts are the ones used.
    QVERIFY(s.open());
    QCOMPARE(f.snapshot(), before);
}

void TestEmailOptions::testReportsMissingMailProgram() {
    Fixture f;
    f.write(kFile, savedFile());
    const QStringList before = f.snapshot();
    Screen_ s(f);
    // The saved file's choices: teacher, date, times and help.
    const QString address =
        mailtoAddress(QStringLiteral("old@school.org"), QString(), QStringLiteral("Old subject"),
                      QStringList{"Scheduler Notification:", "----------------------", "", kPlaceholders[0],
                                  kPlaceholders[1], kPlaceholders[3], kPlaceholders[5]});
    // The prepared result is looked up by address, so it takes effect only if the dialog builds
    // exactly this one. That covers the placeholders 0, 1, 3 and 5 as well as the empty CC.
    s.app.shell.results.insert(address, ShellOpener::kNotFound);

    s.click("cmdTest");

    QCOMPARE(s.app.shell.opened.size(), 1);
    QCOMPARE(s.app.shell.opened[0].first, address);
    QCOMPARE(s.app.prompter.messages, QStringList{kNoMail});

    // Any other result is not reported.
    s.app.shell.results.insert(address, 5);
    s.click("cmdTest");
    QCOMPARE(s.app.shell.opened.size(), 2);
    // The list still holds just the first message, so the second click added none.
    QCOMPARE(s.app.prompter.messages, QStringList{kNoMail});
    QVERIFY(s.open());
    QCOMPARE(f.snapshot(), before);
}

// A line break inside a box would shift every later line of the file.
void TestEmailOptions::pastedLineBreaksStayOnOneLine() {
    Fixture f;
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local"});
    Screen_ s(f);
    s.setTicked("chkRequire", true);
    // The three texts cover CR LF, a lone LF and a lone CR, in the middle, at the end and as the
    // whole content of a box.
    const QList<QPair<QString, QString>> pasted{
        {"txtAddress", "mgr@school.org\r\nboss@school.org"}, {"txtCC", "\n"}, {"txtSubject", "Lab\rCart\n"}};
    for (const auto& [name, text] : pasted) {
        QGuiApplication::clipboard()->setText(text);
        s.box(name)->clear();
        s.box(name)->setFocus();
        QTest::keyClick(s.box(name), Qt::Key_V, Qt::ControlModifier);
        // The box itself keeps the line breaks, so they have to be replaced where its text is
        // used, both for the mail address and for the file.
        QCOMPARE(s.box(name)->text(), text);
    }

    s.click("cmdTest");
    QCOMPARE(s.app.shell.opened.size(), 1);
    const Mail mail = decode(s.app.shell.opened[0].first);
    // Each break becomes one blank, and CR LF counts as a single break: the address gets one blank
    // between its halves, the CC is one blank, and the subject ends with one.
    QCOMPARE((QStringList{mail.to, mail.cc, mail.subject}),
             (QStringList{"mgr@school.org boss@school.org", " ", "Lab Cart "}));

    s.app.prompter.answerYes(true);
    s.click("cmdSave");
    QVERIFY(s.app.prompter.messages.isEmpty());
    QCOMPARE(f.read(kFile),
             (QStringList{"mgr@school.org boss@school.org", " ", "Lab Cart "} + QStringList(6, QStringLiteral("On")) +
              spares(1) + QStringList{"Scheduling Rights", "Fail OK"} + spares(19)));
}

void TestEmailOptions::setupLabsButtonOpensTheScreen() {
    Fixture f;
    // The star belongs to the list entry only. The folder on disk is "Lab B", so it has to be
    // dropped before a path is built.
    f.write(QStringLiteral("labs/lab names.res"), {"Lab A", "*Lab B"});
    f.write(kFile + QStringLiteral("/inside.txt"), {"x"});  // Lab A's settings cannot be read
    f.write(QStringLiteral("labs/Lab B/labdata.res"), {"local"});
    f.write(QStringLiteral("labs/Lab B/emailsettings.res"), savedFile());
    TestApp app(f);
    ResourcesScreen form(app.ctx);
    // The form lives on the stack, so Qt must not delete it when it closes.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    auto* list = form.findChild<QListWidget*>(QStringLiteral("List1"));
    auto* email = form.findChild<QPushButton*>(QStringLiteral("cmdEmail"));
    QVERIFY(email->isEnabled());
    ModalDriver driver;

    // No selection: the screen does not open.
    QTest::mouseClick(email, Qt::LeftButton);
    QCOMPARE(app.prompter.messages,
             QStringList{QStringLiteral("First highlight the resource on the list that you want to change.")});
    QCOMPARE(driver.handled(), 0);

    // The locked resource: the screen opens for its bare name, modal over the setup screen.
    QString shownAddress;
    bool wasEmailOptions = false;
    bool wasModal = false;
    // The click that opens the dialog returns only once the dialog has closed, so what to do in it
    // is registered beforehand. The step notes what it sees in the locals above, to be checked
    // after the click, because a failed check inside it would leave the dialog open.
    driver.then([&](QWidget* w) {
        auto* dialog = qobject_cast<EmailOptionsDialog*>(w);
        wasEmailOptions = dialog != nullptr;
        if (!dialog)
            return;
        wasModal = dialog->isModal();
        auto* cc = dialog->findChild<QLineEdit*>(QStringLiteral("txtCC"));
        shownAddress = dialog->findChild<QLineEdit*>(QStringLiteral("txtAddress"))->text();
        QTest::keyClicks(cc, QStringLiteral("office@school.org"));
        app.prompter.answerYes(true);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdSave")), Qt::LeftButton);
    });
    // Row 1 is "*Lab B", the entry with readable settings; row 0 is used at the end for the
    // unreadable ones.
    list->setCurrentRow(1);
    QTest::mouseClick(email, Qt::LeftButton);

    QVERIFY(driver.finished());
    QVERIFY(wasEmailOptions);
    QVERIFY(wasModal);
    QCOMPARE(shownAddress, QStringLiteral("old@school.org"));
    QCOMPARE(app.prompter.questions, QStringList{kAsk});
    QCOMPARE(f.read(QStringLiteral("labs/Lab B/emailsettings.res")).value(1), QStringLiteral("office@school.org"));
    QVERIFY(!f.exists(QStringLiteral("labs/*Lab B")));
    QVERIFY(!QApplication::activeModalWidget());

    // Settings that cannot be read are reported and the screen does not open.
    list->setCurrentRow(0);
    QTest::mouseClick(email, Qt::LeftButton);
    // The first message came from clicking without a selection, so the unreadable settings must
    // add exactly one more.
    QCOMPARE(app.prompter.messages.size(), 2);
    QVERIFY2(app.prompter.messages[1].contains(QDir::toNativeSeparators(f.path(kFile))),
             qPrintable(app.prompter.messages[1]));
    // Still the single dialog from before: had this click opened another, the count would be 2.
    QCOMPARE(driver.handled(), 1);
    QVERIFY(!QApplication::activeModalWidget());
}

// The class with Q_OBJECT is defined in this source file, so the generated moc file has to be
// included after it.
QTEST_MAIN(TestEmailOptions)
#include "tst_emailoptions.moc"
