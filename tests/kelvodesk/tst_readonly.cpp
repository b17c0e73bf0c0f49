#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

#include "ActivityReportingDialog.h"
#include "ArchiveDialog.h"
#include "CalendarScreen.h"
#include "ChangePasswordDialog.h"
#include "EmailOptionsDialog.h"
#include "Fixture.h"
#include "ModalDriver.h"
#include "PasswordOptionsDialog.h"
#include "PendingLimitsDialog.h"
#include "RealInput.h"
#include "RecurringEditorNames.h"
#include "RecurringEditors.h"
#include "ResourcesScreen.h"
#include "ScheduleScreen.h"
#include "ScheduleScreenNames.h"
#include "SchoolInfoScreen.h"
#include "ScreenDriver.h"
#include "SignInScreen.h"
#include "Startup.h"
#include "TimetableScreen.h"
#include "Unprivileged.h"
#include "UsageReportScreen.h"
#include "UsersScreen.h"
#include "recurring/RecurringRecord.h"
#include "school/Settings.h"

using namespace kelvo;
using namespace kelvo::test;

// A school whose share has become read-only: every screen that writes is
// walked with its files unwritable. Each must say which file it could not
// write, change nothing already stored, let the user leave, and keep the
// program running.
//
// Root writes through permission bits, so when run as root the program first
// becomes an unprivileged user; only then does a read-only file refuse it.

namespace {

const QDate kToday(2025, 3, 3);

// Empty when the program now runs as a user that permission bits bind, else why not.
QString g_privilegeProblem;

// Takes the write bits off everything under a folder, as a share mounted
// read-only would refuse writes, and gives them back afterwards so the
// fixture can be removed.
class ReadOnly {
public:
    explicit ReadOnly(const QString& root) : m_root(root) { set(false); }
    ~ReadOnly() { set(true); }

private:
    void set(bool writable) const {
        const auto writeBits =
            QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        QStringList paths{m_root};
        QDirIterator it(m_root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString& p : std::as_const(paths)) {
            QFile f(p);
            const auto perms = f.permissions();
            f.setPermissions(writable ? perms | writeBits : perms & ~writeBits);
        }
    }
    QString m_root;
};

// One resource with six periods, a second one, a reservation and a day
// already stored, and the lists the setup screens keep.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "Cy"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "Cart"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Cart/labdata.res"), {"local", "Times", "30", "9:00:00 AM", "3:00:00 PM"});
    f.write(QStringLiteral("labs/Lab One/emailsettings.res"),
            {"head@example.org", "", "Lab request", "On", "On", "On", "On", "On", "On", "------", "Scheduling Rights",
             "Fail OK"});
    f.write(QStringLiteral("labs/Lab One/25-03-03.sch"), {"", "Cy", "", "", "", ""});
    f.write(QStringLiteral("labs/Cart/25-03-03.sch"), {"", "", "", "", "", "", "", "", "", "", "", ""});
    f.write(QStringLiteral("labs/Lab One/25-02-20.sch"), {"Ann", "", "", "", "", ""});
    f.write(QStringLiteral("resource/usage.lst"), {"Research", "Typing"});
    f.write(QStringLiteral("resource/pending.res"), {});
    f.write(QStringLiteral("resource/usage.res"), {});
}

void type(QWidget* screen, const char* box, const QString& text) {
    auto* edit = find<QLineEdit>(screen, QLatin1String(box));
    clickAt(edit);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void clickRow(QWidget* screen, const char* list, int row) {
    auto* l = find<QListWidget>(screen, QLatin1String(list));
    clickAt(l->viewport(), l->visualItemRect(l->item(row)).center());
}

using Act = std::function<void(TestApp&, QWidget*)>;

// Types into one box, then presses a button whose question is answered Yes.
Act typeThenConfirm(const char* box, const QString& text, const char* button) {
    return [=](TestApp& a, QWidget* s) {
        type(s, box, text);
        a.prompter.answerYes(true);
        realClick(s, QLatin1String(button));
    };
}

// Ticks the first block of a standing-reservation editor and applies it.
void tickAndApply(TestApp& a, QWidget* s) {
    clickCheckBox(find<QListWidget>(s, RecurringEditorNames::kBlockList), 0);
    a.prompter.answerYes(true);
    realClick(s, RecurringEditorNames::kApply);
}

struct Case {
    const char* name;
    std::function<QWidget*(TestApp&)> make;
    // What a user does to make the screen write.
    Act act;
    // The button a user leaves the screen with; none: Esc.
    const char* leave;
    // The file (or folder) the message must name, within the data directory.
    const char* named;
};

ScheduleScreen* schedule(TestApp& app) {
    app.ctx.state.CurrentUser = QStringLiteral("Ann");
    auto* main = new ScheduleScreen(app.ctx);
    if (main->open())
        main->afterShown();
    return main;
}

const QList<Case>& cases() {
    static const QList<Case> all{
        {"schedule: a reservation saved", [](TestApp& a) { return schedule(a); },
         [](TestApp&, QWidget* s) {
             // A resource without e-mail notification: the mail is prepared before the
             // day is written, so with it a failed save would still leave a draft.
             QVERIFY(chooseInDropDown(find<QComboBox>(s, ScheduleNames::kResourceChooser), QStringLiteral("Cart")));
             clickCheckBox(find<QListWidget>(s, ScheduleNames::kBlockList), 0);
             realClick(s, ScheduleNames::kSave);
         },
         ScheduleNames::kExit, "labs/Cart/25-03-03.sch"},
        {"school information saved", [](TestApp& a) { return new SchoolInfoScreen(a.ctx); },
         typeThenConfirm("txtSchool", QStringLiteral("South School"), "cmdSave"), "cmdCancel", "resource/kvdata.dat"},
        {"calendar saved", [](TestApp& a) { return new CalendarScreen(a.ctx); },
         [](TestApp& a, QWidget* s) {
             a.prompter.answerYes(true);
             realClick(s, QStringLiteral("cmdWeekends"));
             realClick(s, QStringLiteral("cmdSave"));
         },
         "cmdCancel", "resource/cal.res"},
        {"user added", [](TestApp& a) { return new UsersScreen(a.ctx); },
         [](TestApp& a, QWidget* s) {
             a.prompter.answerInput(QStringLiteral("Dee"));
             a.prompter.answerYes(true);
             realClick(s, QStringLiteral("cmdAdd"));
         },
         "cmdClose", "resource/users.res"},
        {"user renamed", [](TestApp& a) { return new UsersScreen(a.ctx); },
         [](TestApp& a, QWidget* s) {
             clickRow(s, "List1", 1);
             a.prompter.answerInput(QStringLiteral("Ann Bell"));
             a.prompter.answerYes(true);
             realClick(s, QStringLiteral("cmdRename"));
         },
         "cmdClose", "resource/users.res"},
        {"resource added", [](TestApp& a) { return new ResourcesScreen(a.ctx); },
         [](TestApp& a, QWidget* s) {
             a.prompter.answerInput(QStringLiteral("Room Four"));
             realClick(s, QStringLiteral("cmdAdd"));
         },
         "cmdClose", "labs/Room Four"},
        {"timetable saved", [](TestApp& a) { return new TimetableScreen(a.ctx); },
         typeThenConfirm("txtLength", QStringLiteral("50"), "cmdSave"), "cmdCancel", "labs/Lab One/labdata.res"},
        {"pending limits closed", [](TestApp& a) { return new PendingLimitsDialog(a.ctx); },
         [](TestApp& a, QWidget* s) {
             clickAt(find<QCheckBox>(s, QStringLiteral("Check1")));
             type(s, "Text1", QStringLiteral("4"));
             a.prompter.answerYes(false);  // stay, having been told
             realClick(s, QStringLiteral("cmdClose"));
         },
         "cmdClose", "resource/kvdata.dat"},
        {"activity choice added", [](TestApp& a) { return new ActivityReportingDialog(a.ctx); },
         [](TestApp& a, QWidget* s) {
             auto* collect = find<QCheckBox>(s, QStringLiteral("Check1"));
             clickAt(collect, QPoint(8, collect->height() / 2));
             QVERIFY(collect->isChecked());
             a.prompter.answerInput(QStringLiteral("Drawing"));
             realClick(s, QStringLiteral("cmdAdd"));
             a.prompter.answerYes(false);
             realClick(s, QStringLiteral("cmdClose"));
         },
         "cmdClose", "resource/usage.res"},
        {"password options closed", [](TestApp& a) { return new PasswordOptionsDialog(a.ctx); },
         [](TestApp& a, QWidget* s) {
             clickAt(find<QCheckBox>(s, QStringLiteral("chkRequire")));
             a.prompter.answerYes(false);
             realClick(s, QStringLiteral("cmdClose"));
         },
         "cmdClose", "resource/kvdata.dat"},
        {"e-mail notification saved",
         [](TestApp& a) { return new EmailOptionsDialog(a.ctx, QStringLiteral("Lab One")); },
         typeThenConfirm("txtSubject", QStringLiteral("Lab booked"), "cmdSave"), nullptr,
         "labs/Lab One/emailsettings.res"},
        {"user password set", [](TestApp& a) { return new UsersScreen(a.ctx); },
         [](TestApp& a, QWidget* s) {
             clickRow(s, "List1", 1);
             a.prompter.answerInput(QStringLiteral("lilac77"));
             realClick(s, QStringLiteral("cmdPassword"));
         },
         "cmdClose", "resource/users.res"},
        {"administrator password changed",
         [](TestApp& a) { return new ChangePasswordDialog(a.ctx, ChangePasswordDialog::Mode::Administrator); },
         [](TestApp&, QWidget* s) {
             type(s, "txtOld", QStringLiteral("marigold"));
             type(s, "txtNew", QStringLiteral("lilac77"));
             type(s, "txtConfirm", QStringLiteral("lilac77"));
             realClick(s, QStringLiteral("cmdOK"));
         },
         "cmdCancel", "resource/kvdata.dat"},
        {"standing reservation applied",
         [](TestApp& a) { return new WeeklyEditorScreen(a.ctx, QStringLiteral("Lab One"), RecurringRecord()); },
         tickAndApply, "Command2", "labs/Lab One/newblocked.res"},
        {"standing rotation applied",
         [](TestApp& a) {
             RecurringRecord r;
             r.setKind(QStringLiteral("rotating"));
             r.setCycleLength(5);
             r.setFirstRotationDay(kToday);
             return new RotatingEditorScreen(a.ctx, QStringLiteral("Lab One"), r);
         },
         tickAndApply, "Command2", "labs/Lab One/newblocked.res"},
        {"usage report created",
         [](TestApp& a) {
             a.ctx.state.FirstDayofSchool = QDate(2024, 9, 2);
             a.ctx.state.LastDayOfSchool = QDate(2025, 6, 20);
             return new UsageReportScreen(a.ctx);
         },
         [](TestApp&, QWidget* s) {
             clickCheckBox(find<QListWidget>(s, QStringLiteral("List1")), 0);
             clickAt(find<QCheckBox>(s, QStringLiteral("chkInclude1")));
             realClick(s, QStringLiteral("Command1"));
         },
         "Command2", "temp.rtf"},
        {"old days archived", [](TestApp& a) { return new ArchiveDialog(a.ctx); },
         [](TestApp& a, QWidget* s) {
             a.prompter.answerYes(true);
             realClick(s, QStringLiteral("Command2"));
         },
         "Command1", "labs/Lab One/archived"},
    };
    return all;
}

}  // namespace

class TestReadOnly : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyWritingScreenRefusesPlainly_data();
    void everyWritingScreenRefusesPlainly();
    void forcedPasswordChangeAtSignIn();
    void startupSaysOnceWhatItCouldNotCreate();
};

void TestReadOnly::initTestCase() {
    if (!g_privilegeProblem.isEmpty())
        QSKIP(qPrintable(g_privilegeProblem));
}

void TestReadOnly::everyWritingScreenRefusesPlainly_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::addRow("%s", cases()[i].name) << i;
}

void TestReadOnly::everyWritingScreenRefusesPlainly() {
    QFETCH(int, index);
    const Case& c = cases()[index];
    Fixture f;
    writeSchool(f);
    TestApp app(f, kToday);
    QVERIFY(app.ctx.install.load(f.path(QStringLiteral("kvinstall.ini"))).isEmpty());
    const QStringList before = f.snapshot();
    QVERIFY(Settings::load(f.dir(), app.ctx.state.settings).isEmpty());
    ReadOnly readOnly(f.root());
    {
        QFile probe(f.path(QStringLiteral("probe")));
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the fixture is still writable");
    }

    QPointer<QWidget> screen(c.make(app));
    std::unique_ptr<QWidget> owner(screen.data());
    QVERIFY(screen);
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const qsizetype shownBefore = app.prompter.messages.size();

    c.act(app, screen);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(f.snapshot(), before);
    QCOMPARE(app.end.codes, QList<int>{});
    // Nothing goes out for a change that was not saved, such as a notification e-mail.
    QCOMPARE(app.shell.opened.size(), 0);
    QVERIFY2(app.prompter.unexpected.isEmpty(), qPrintable(app.prompter.unexpected.join(QStringLiteral(" | "))));
    // Said, naming the file the screen writes.
    const QStringList said = app.prompter.messages.mid(shownBefore);
    const QString named = QDir::toNativeSeparators(f.path(QLatin1String(c.named)));
    QVERIFY2(std::any_of(said.cbegin(), said.cend(), [&](const QString& m) { return m.contains(named); }),
             qPrintable(QStringLiteral("messages: ") + app.prompter.messages.join(QStringLiteral(" | "))));

    // Left as a user leaves, by its own button or Esc; a question on the way
    // out (unsaved changes) is answered with leaving.
    for (int i = 0; i < 3; ++i)
        app.prompter.answerYes(true);
    if (screen->isVisible()) {
        if (c.leave) {
            realClick(screen, QLatin1String(c.leave));
        } else {
            screen->activateWindow();
            QTest::keyClick(screen, Qt::Key_Escape);
        }
    }
    QTRY_VERIFY2(!screen || !screen->isVisible(),
                 qPrintable(QStringLiteral("the screen could not be left; asked: ") +
                            app.prompter.questions.join(QStringLiteral(" | ")) + QStringLiteral("; told: ") +
                            app.prompter.messages.join(QStringLiteral(" | "))));
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(app.end.codes, QList<int>{});
}

// Signing in writes only when the administrator asks for a new password: the
// refusal is told, the user is not let in on the old one, and the sign-in
// screen stays usable.
void TestReadOnly::forcedPasswordChangeAtSignIn() {
    Fixture f;
    f.writeInstalled({QStringLiteral("+Ned"), QStringLiteral("Ann")}, {}, QStringLiteral("pass"));
    TestApp app(f, kToday);
    QVERIFY(Settings::load(f.dir(), app.ctx.state.settings).isEmpty());
    app.navigator.available = {Screen::Schedule};
    const QStringList before = f.snapshot();
    ReadOnly readOnly(f.root());

    SignInScreen title(app.ctx, app.navigator);
    title.setAttribute(Qt::WA_DeleteOnClose, false);
    title.resize(1280, 800);
    title.show();
    title.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&title));
    QVERIFY2(chooseInDropDown(find<QComboBox>(&title, QStringLiteral("NameList")), QStringLiteral("Ned")),
             qPrintable(app.prompter.messages.join(u'\n')));
    ModalDriver driver;
    driver.then(typePassword(QStringLiteral("marigold")))
        .then(fillChangePassword(QStringLiteral("marigold"), QStringLiteral("lilac77"), QStringLiteral("lilac77")));
    realClick(&title, QStringLiteral("cmdLogin"));
    QVERIFY(driver.finished());

    QCOMPARE(f.snapshot(), before);
    QCOMPARE(app.navigator.opened, QList<Screen>{});
    QVERIFY(app.ctx.state.CurrentUser.isEmpty());
    const QString store = QDir::toNativeSeparators(f.path(QStringLiteral("pn32.dll")));
    QVERIFY2(app.prompter.messages.join(u'\n').contains(store), qPrintable(app.prompter.messages.join(u'\n')));
    QVERIFY(title.isVisible());
    QVERIFY(find<QComboBox>(&title, QStringLiteral("NameList"))->isEnabled());
    QCOMPARE(app.end.codes, QList<int>{});
}

// A school whose share turned read-only before start-up made the installation
// settings and three lists: one message names each file with the reason, and
// the program goes on to sign-in.
void TestReadOnly::startupSaysOnceWhatItCouldNotCreate() {
    Fixture f;
    writeSchool(f);
    const QStringList missing{"kvinstall.ini", "resource/usage.lst", "resource/pending.res", "resource/usage.res"};
    for (const QString& file : missing)
        QFile::remove(f.path(file));
    TestApp app(f, kToday);
    const QStringList before = f.snapshot();
    ReadOnly readOnly(f.root());

    const StartupOutcome out = runStartup(app.ctx);

    QVERIFY(out.canRun);
    QCOMPARE(app.end.codes, QList<int>{});
    QCOMPARE(f.snapshot(), before);
    QCOMPARE(app.prompter.messages.size(), 1);
    const QString said = app.prompter.messages[0];
    for (const QString& file : missing)
        QVERIFY2(said.contains(QDir::toNativeSeparators(f.path(file))), qPrintable(said));
    QVERIFY2(said.count(QStringLiteral("Permission denied")) >= missing.size(), qPrintable(said));
}

int main(int argc, char** argv) {
    g_privilegeProblem = becomeUnprivileged();
    QApplication app(argc, argv);
    TestReadOnly test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readonly.moc"
