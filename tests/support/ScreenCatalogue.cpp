/*
 * Builds the program's screens, each in a named state, over a school folder written for the test,
 * and shows one of them. ShownScreen drives it: it writes the school, selects that school's names,
 * loads the settings, and only then runs the maker of the case at the given index. The makers look
 * resources and the user up through names(), which lets one list of cases serve both schools. That
 * selection is a pointer shared by the whole file, so a maker has to run while its own school is
 * the selected one. Helpers build the screens that need more than a constructor call.
 */
#include "ScreenCatalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "AboutDialog.h"
#include "ActivityReportingDialog.h"
#include "AdminLabelDialog.h"
#include "ArchiveDialog.h"
#include "CalendarScreen.h"
#include "ChangePasswordDialog.h"
#include "ChooseResourceStep.h"
#include "CycleLengthStep.h"
#include "CycleStartStep.h"
#include "EmailOptionsDialog.h"
#include "FirstRunDialog.h"
#include "Fixture.h"
#include "HistoryDialog.h"
#include "ManagementScreen.h"
#include "Monitor.h"
#include "MyReservationsDialog.h"
#include "NotificationIcon.h"
#include "PasswordDialog.h"
#include "PasswordOptionsDialog.h"
#include "PdfPrinter.h"
#include "PendingLimitsDialog.h"
#include "PrintSchedulesDialog.h"
#include "ReadinessScreen.h"
#include "RecurringEditors.h"
#include "ResourceStatusStep.h"
#include "ResourcesScreen.h"
#include "SampleSchool.h"
#include "ScheduleScreen.h"
#include "ScheduleScreenNames.h"
#include "SchoolInfoScreen.h"
#include "SignInScreen.h"
#include "Startup.h"
#include "TimetableScreen.h"
#include "UsageReportScreen.h"
#include "UsersScreen.h"
#include "core/TextFile.h"
#include "recurring/BlockWizard.h"
#include "recurring/RecurringRecord.h"
#include "school/Settings.h"

namespace kelvo::test {

namespace {

const QDate kToday = kCatalogueToday;

// The school's resources of each time type and a user who is neither the
// manager nor an administrator: the cases name them through this, so that
// each school shows every state.
struct SchoolNames {
    QString periods;
    QString times;
    QString custom;
    QString user;
};

// These have to match what writeSchool writes. They are the bare names: "*Cart" in the resource
// list is "Cart" here, which is also its folder name.
const SchoolNames kTestNames{QStringLiteral("Lab One"), QStringLiteral("Cart"), QStringLiteral("Room Three"),
                             QStringLiteral("Ann")};
// The first name doubles as a folder name, since writeDemo puts the e-mail settings under labs/
// with it.
const SchoolNames kDemoNames{QStringLiteral("Computer Lab 2"), QStringLiteral("Computer Lab 1"),
                             QStringLiteral("Science Room"), QStringLiteral("Brown, Lisa")};

// The school of the screen being built; one at a time, as the tests show them.
const SchoolNames* shown = &kTestNames;
// Asked each time a maker runs, never stored in the list of cases, so a change of `shown` reaches
// the next screen built.
const SchoolNames& names() {
    return *shown;
}

// A school with one resource of each time type, a locked one, activity
// reporting on and e-mail notification for the first resource.
void writeSchool(const Fixture& f) {
    // Ann is the one entry without a mark, which makes her the plain user that kTestNames gives.
    f.writeInstalled({"*Boss", "Ann", "+Cy"});
    // The star marks Cart as the locked resource. It belongs to this list only; the folder written
    // below has no star.
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "*Cart", "Room Three"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Cart/labdata.res"), {"local", "Times", "30", "9:00:00 AM", "3:00:00 PM"});
    f.write(QStringLiteral("labs/Room Three/labdata.res"),
            {"local", "Custom", "----------", "----------", "----------", "First", "8:00", "Second", "9:00"});
    // Only the first resource gets this file. The "e-mail notification, on" case opens that
    // resource and the "off" case opens Cart, so a second file like this for Cart would spoil the
    // difference.
    f.write(QStringLiteral("labs/Lab One/emailsettings.res"),
            {"head@example.org", "", "Lab request", "On", "On", "On", "On", "On", "On", "------", "Scheduling Rights",
             "Fail OK"});
    f.write(QStringLiteral("resource/usage.lst"), {"Research", "Typing"});
}

// The demo installation on the first start: the installed copies in the data
// folder, start-up putting them in place and the sample school written beside
// them, as the extractor does; with e-mail notification for one resource, so
// that its dialog shows the state it is in when on.
QString writeDemo(TestApp& a) {
    // Returns an empty text on success and otherwise the reason. The order is fixed: start-up
    // works on the copied files, and the sample school has to be there before one of its resources
    // gets e-mail settings.
    const QDir from(QStringLiteral(KELVO_INSTALLATION_DIR));
    const QString root = a.ctx.dir.root();
    // QFile::copy creates no folders, so the one for the two pictures has to exist first. It does
    // not overwrite either: a file already there ends the set-up with "not copied".
    if (!QDir().mkpath(root + QStringLiteral("/resource")))
        return QStringLiteral("no resource folder");
    for (const char* name :
         {"kvdata.new", "users.new", "pn16.dll", "resource/kv-title.jpg", "resource/scheduleback.jpg"})
        if (!QFile::copy(from.filePath(QLatin1String(name)), root + u'/' + QLatin1String(name)))
            return QStringLiteral("not copied: %1").arg(QLatin1String(name));
    if (!runStartup(a.ctx).canRun)
        return a.prompter.messages.join(u'\n');
    if (QString error = writeSampleSchool(a.ctx.dir, kToday); !error.isEmpty())
        return error;
    return writeLines(root + QStringLiteral("/labs/%1/emailsettings.res").arg(kDemoNames.periods),
                      {"office@example.org", "", "Lab request", "On", "On", "On", "On", "On", "On", "------",
                       "Scheduling Rights", "Fail OK"});
}

// Stands in for the notification area, which offscreen has none: Dayglass's
// window then opens as it does on a desktop with an icon to click.
class CatalogueIcon final : public NotificationIcon {
public:
    bool isAvailable() const override { return true; }
    void add(const QIcon&, const QString&, QMenu*) override { m_shown = true; }
    void remove() override { m_shown = false; }
    bool isShown() const override { return m_shown; }

private:
    // Follows add() and remove(), so that isShown() answers as it would for a real icon although
    // nothing is drawn.
    bool m_shown = false;
};

// Dayglass's window, started; on the day of the first resource its menu
// offers when `chosen`.
QWidget* dayglass(TestApp& a, bool chosen) {
    auto* icon = new CatalogueIcon;
    auto* monitor = new Monitor({a.ctx.dir, a.clock, a.prompter, a.end, *icon});
    // Deleted after the window, which takes its icon away as it goes.
    icon->setParent(monitor);
    if (!monitor->start()) {
        // The icon goes too, as it is already a child of the monitor. The null result makes
        // ShownScreen stop before it shows anything.
        delete monitor;
        return nullptr;
    }
    if (chosen) {
        monitor->chooseResource(0);
        // Chosen, it fills the screen it is on; here it is shown at the size under test.
        monitor->setWindowState(Qt::WindowNoState);
    }
    return monitor;
}

// A step of the recurring-schedule wizard in the state it opens in, for
// `resource`; the wizard's state lives beside the step, as its child.
struct WizardHolder : QObject {
    explicit WizardHolder(const DataDir& dir) : wizard(dir) {}
    BlockWizard wizard;
};

// Takes a new wizard through the same calls a user's answers would cause, up to the wanted step,
// and gives null when the wizard answers with another screen than expected. With an empty `kind`
// no record is saved, so step 2 opens on a resource without a recurring schedule. The default
// resource is looked up at each call and so follows the selected school.
QWidget* wizardStep(TestApp& a, int step, const QString& resource = names().periods, const QString& kind = QString()) {
    if (!kind.isEmpty()) {
        RecurringRecord r;
        r.setKind(kind);
        // "week" gets 7 days; the other kind the cases pass, "rotating", gets 4.
        r.setCycleLength(kind == u"week" ? 7 : 4);
        if (!RecurringRecord::save(a.ctx.dir, resource, r).isEmpty())
            return nullptr;
    }
    auto* holder = new WizardHolder(a.ctx.dir);
    BlockWizard& w = holder->wizard;
    QWidget* screen = nullptr;
    // openStep1() stands left of the && so that it runs for every step, not just the first: the
    // later calls continue from the state it leaves. For step 3, the chain is openStep1,
    // continueStep1 and openStep2, and then the screen is made.
    if (w.openStep1().next == WizardScreen::Step1 && step == 1) {
        screen = new ChooseResourceStep(w);
    } else if (w.continueStep1(resource).next == WizardScreen::Step2 && w.openStep2().next == WizardScreen::Step2) {
        // Steps 2 and 3 are both made from the state openStep2() leaves. Any other number is taken
        // as step 4, which first has to get a cycle length of 3 accepted and then be opened for
        // the test's today.
        if (step == 2)
            screen = new ResourceStatusStep(w, a.prompter);
        else if (step == 3)
            screen = new CycleLengthStep(w);
        else if (w.continueStep3(QStringLiteral("3")).next == WizardScreen::Step4 &&
                 w.openStep4(a.clock.today()).next == WizardScreen::Step4)
            screen = new CycleStartStep(w);
    }
    // Until a step exists nothing owns the holder, so it is deleted here by hand.
    if (!screen) {
        delete holder;
        return nullptr;
    }
    // From here the step owns the holder and the wizard inside it. Qt deletes children in the base
    // class's destructor, so the wizard is still alive while the step's own destructor runs.
    holder->setParent(screen);
    return screen;
}

ScheduleScreen* schedule(TestApp& app, bool admin, const QString& resource) {
    // An administrator schedules without a user name, so the name is emptied as the flag is set.
    // Both are set before the screen is made and opened.
    app.ctx.state.CurrentUser = admin ? QString() : names().user;
    app.ctx.state.AdminScheduling = admin;
    auto* main = new ScheduleScreen(app.ctx);
    if (!main->open())
        return main;
    // Called here, ahead of show(), because ShownScreen only sizes and shows the widget it is
    // given and makes no further call on it.
    main->afterShown();
    // An empty name leaves the screen as it opens, with no resource chosen, which is the "waiting"
    // case.
    if (!resource.isEmpty()) {
        // Listed as the school's list has it, a locked one with its mark.
        auto* chooser = main->findChild<QComboBox*>(QLatin1String(ScheduleNames::kResourceChooser));
        // Matching the end of the entry finds the bare name behind a mark: "Cart" also fits an
        // entry such as "*Cart".
        main->chooseResource(chooser->findText(resource, Qt::MatchEndsWith));
    }
    return main;
}

}  // namespace

// Each maker returns a new widget that the caller owns, or null when its state could not be set
// up. A case is picked by its position, so inserting one shifts the index of those after it.
const QList<ScreenCase>& screenCases() {
    // Built once, at the first call, and the same list afterwards. That is why the names are asked
    // for inside the makers: asked for here, they would stay those of the first school shown.
    static const QList<ScreenCase> all{
        {"sign-in", [](TestApp& a, TestNavigator& n) { return new SignInScreen(a.ctx, n); }},
        {"schedule, waiting", [](TestApp& a, TestNavigator&) { return schedule(a, false, QString()); }},
        {"schedule, periods", [](TestApp& a, TestNavigator&) { return schedule(a, false, names().periods); }},
        {"schedule, times", [](TestApp& a, TestNavigator&) { return schedule(a, false, names().times); }},
        {"schedule, administrator", [](TestApp& a, TestNavigator&) { return schedule(a, true, names().custom); }},
        {"management", [](TestApp& a, TestNavigator& n) { return new ManagementScreen(a.ctx, n); }},
        {"school information", [](TestApp& a, TestNavigator&) { return new SchoolInfoScreen(a.ctx); }},
        {"calendar", [](TestApp& a, TestNavigator&) { return new CalendarScreen(a.ctx); }},
        {"users", [](TestApp& a, TestNavigator&) { return new UsersScreen(a.ctx); }},
        {"resources", [](TestApp& a, TestNavigator&) { return new ResourcesScreen(a.ctx); }},
        {"timetables, periods", [](TestApp& a, TestNavigator&) { return new TimetableScreen(a.ctx); }},
        {"timetables, times",
         [](TestApp& a, TestNavigator&) {
             auto* form = new TimetableScreen(a.ctx);
             auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
             // Setting the index from code emits currentIndexChanged but not activated, so the
             // form has to follow the former to show this resource. The end of the text is matched
             // because a locked resource is listed with its mark.
             combo->setCurrentIndex(combo->findText(names().times, Qt::MatchEndsWith));
             return form;
         }},
        {"timetables, custom",
         [](TestApp& a, TestNavigator&) {
             auto* form = new TimetableScreen(a.ctx);
             auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
             combo->setCurrentIndex(combo->findText(names().custom, Qt::MatchEndsWith));
             return form;
         }},
        {"pending limits", [](TestApp& a, TestNavigator&) { return new PendingLimitsDialog(a.ctx); }},
        {"activity reporting", [](TestApp& a, TestNavigator&) { return new ActivityReportingDialog(a.ctx); }},
        {"password options", [](TestApp& a, TestNavigator&) { return new PasswordOptionsDialog(a.ctx); }},
        {"e-mail notification, on",
         [](TestApp& a, TestNavigator&) { return new EmailOptionsDialog(a.ctx, names().periods); }},
        {"e-mail notification, off",
         [](TestApp& a, TestNavigator&) { return new EmailOptionsDialog(a.ctx, names().times); }},
        {"administrator label",
         [](TestApp& a, TestNavigator&) { return new AdminLabelDialog(a.ctx, QStringLiteral("Reserved")); }},
        {"day history", [](TestApp& a, TestNavigator&) { return new HistoryDialog(a.ctx, names().periods, kToday); }},
        {"my reservations",
         [](TestApp& a, TestNavigator&) {
             a.ctx.state.CurrentUser = names().user;
             a.ctx.state.LastDayOfSchool = QDate(2025, 6, 30);
             // Puts an entry of the user's into the day file before the dialog is made. The cast
             // on the failing branch is needed because both returns of the lambda must have the
             // same type for it to be deduced.
             if (!writeLines(a.ctx.dir.dayFile(names().times, kToday), {names().user, "?Research"}).isEmpty())
                 return static_cast<MyReservationsDialog*>(nullptr);
             return new MyReservationsDialog(a.ctx, {names().periods, names().times, names().custom}, {},
                                             [](const QString&, const QDate&) { return true; });
         }},
        {"password prompt", [](TestApp&, TestNavigator&) { return new PasswordDialog(); }},
        {"password change, forced",
         [](TestApp& a, TestNavigator&) {
             return new ChangePasswordDialog(a.ctx, ChangePasswordDialog::Mode::Forced);
         }},
        {"password change, administrator",
         [](TestApp& a, TestNavigator&) {
             return new ChangePasswordDialog(a.ctx, ChangePasswordDialog::Mode::Administrator);
         }},
        {"about",
         [](TestApp&, TestNavigator&) {
             return new AboutDialog(
                 QStringLiteral("Data folder: /mnt/school/kelvo (set for this workstation in /etc/kelvo/kelvo.conf)"));
         }},
        {"first run", [](TestApp& a, TestNavigator&) { return new FirstRunDialog(a.prompter, {}); }},
        {"archive old files", [](TestApp& a, TestNavigator&) { return new ArchiveDialog(a.ctx); }},
        {"print daily schedules",
         [](TestApp& a, TestNavigator&) {
             // Never asked to print here; it only has to outlive the dialog.
             static PdfPrinter printer(QStringLiteral("unused.pdf"));
             return new PrintSchedulesDialog(a.ctx, printer);
         }},
        {"recurring step 1", [](TestApp& a, TestNavigator&) { return wizardStep(a, 1); }},
        {"recurring step 2, none", [](TestApp& a, TestNavigator&) { return wizardStep(a, 2); }},
        {"recurring step 2, weekly",
         [](TestApp& a, TestNavigator&) { return wizardStep(a, 2, names().times, "week"); }},
        {"recurring step 2, rotating",
         [](TestApp& a, TestNavigator&) { return wizardStep(a, 2, names().custom, "rotating"); }},
        {"recurring step 3", [](TestApp& a, TestNavigator&) { return wizardStep(a, 3); }},
        {"recurring step 4", [](TestApp& a, TestNavigator&) { return wizardStep(a, 4); }},
        {"recurring times, weekly",
         [](TestApp& a, TestNavigator&) { return new WeeklyEditorScreen(a.ctx, names().periods, RecurringRecord()); }},
        {"recurring times, rotating",
         [](TestApp& a, TestNavigator&) {
             // The record goes straight to the editor and is not saved, unlike in wizardStep, so
             // the data folder holds no recurring schedule for this resource.
             RecurringRecord r;
             r.setKind(QStringLiteral("rotating"));
             r.setCycleLength(5);
             r.setFirstRotationDay(kToday);
             return new RotatingEditorScreen(a.ctx, names().periods, r);
         }},
        {"readiness check", [](TestApp& a, TestNavigator&) { return new ReadinessScreen(a.ctx); }},
        {"readiness check, report shown",
         [](TestApp& a, TestNavigator&) {
             auto* form = new ReadinessScreen(a.ctx);
             // Pressed before the form is returned, so it is first shown with the report in place.
             // The button is found by its object name, which has to stay "Command1".
             form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
             return form;
         }},
        {"usage reports",
         [](TestApp& a, TestNavigator&) {
             // Settings::load is given only state.settings to fill, while the school year's bounds
             // lie in the state itself, so the case sets them before the screen is made.
             a.ctx.state.FirstDayofSchool = QDate(2024, 9, 2);
             a.ctx.state.LastDayOfSchool = QDate(2025, 6, 20);
             return new UsageReportScreen(a.ctx);
         }},
        {"dayglass, waiting", [](TestApp& a, TestNavigator&) { return dayglass(a, false); }},
        {"dayglass, day", [](TestApp& a, TestNavigator&) { return dayglass(a, true); }},
    };
    return all;
}

// fixture() uses `f` while `app` is being initialised, so `f` has to be declared before `app` in
// the class. The loop below goes by number from SignIn to Archive: a screen placed outside that
// range would stay unavailable, and its commands with it.
ShownScreen::ShownScreen(int index, const QSize& size, School school) : app(fixture(school), kToday) {
    // Every screen can be reached, so that the commands that open them are
    // seen and checked as a user meets them: enabled.
    for (int s = int(Screen::SignIn); s <= int(Screen::Archive); ++s)
        navigator.available.insert(Screen(s));
    // Has to come before the maker runs, as the maker asks names() for its resources. Each new
    // ShownScreen changes it for the whole file.
    shown = school == School::Demo ? &kDemoNames : &kTestNames;
    // The demo school is written here and not in fixture() because start-up needs the finished
    // `app`. A failure returns before any screen is made.
    if (school == School::Demo && !writeDemo(app).isEmpty())
        return;
    // Loaded after the school's files are in place and before the maker runs, so the screen is
    // built with that school's settings.
    if (!Settings::load(f.dir(), app.ctx.state.settings).isEmpty())
        return;
    // The index is used as it comes and must be a valid position in screenCases().
    screen.reset(screenCases()[index].make(app, navigator));
    if (!screen)
        return;
    // `screen` owns the widget. If closing it deleted it as well, the owner would delete it a
    // second time.
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    // Dialogs keep the size they give themselves; only full screens take the size under test.
    if (!qobject_cast<QDialog*>(screen.get()))
        screen->resize(size);
    screen->show();
    // The result is kept instead of being checked here, so the test can see whether the window
    // came up before the wait ran out.
    exposed = QTest::qWaitForWindowExposed(screen.get());
}

ShownScreen::~ShownScreen() = default;

// Writes the files for the test school only. For the demo school the folder is handed over as it
// is, and writeDemo fills it once the app exists.
const Fixture& ShownScreen::fixture(School school) {
    if (school == School::Test)
        writeSchool(f);
    return f;
}

}  // namespace kelvo::test
