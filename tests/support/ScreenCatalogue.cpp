#include "ScreenCatalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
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
#include "MyReservationsDialog.h"
#include "PasswordDialog.h"
#include "PasswordOptionsDialog.h"
#include "PdfPrinter.h"
#include "PendingLimitsDialog.h"
#include "PrintSchedulesDialog.h"
#include "ReadinessScreen.h"
#include "RecurringEditors.h"
#include "ResourceStatusStep.h"
#include "ResourcesScreen.h"
#include "ScheduleScreen.h"
#include "SchoolInfoScreen.h"
#include "SignInScreen.h"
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

// A school with one resource of each time type, a locked one, activity
// reporting on and e-mail notification for the first resource.
void writeSchool(const Fixture& f) {
    f.writeInstalled({"*Boss", "Ann", "+Cy"});
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "*Cart", "Room Three"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Cart/labdata.res"), {"local", "Times", "30", "9:00:00 AM", "3:00:00 PM"});
    f.write(QStringLiteral("labs/Room Three/labdata.res"),
            {"local", "Custom", "----------", "----------", "----------", "First", "8:00", "Second", "9:00"});
    f.write(QStringLiteral("labs/Lab One/emailsettings.res"),
            {"head@example.org", "", "Lab request", "On", "On", "On", "On", "On", "On", "------", "Scheduling Rights",
             "Fail OK"});
    f.write(QStringLiteral("resource/usage.lst"), {"Research", "Typing"});
}

// A step of the recurring-schedule wizard in the state it opens in, for
// `resource`; the wizard's state lives beside the step, as its child.
struct WizardHolder : QObject {
    explicit WizardHolder(const DataDir& dir) : wizard(dir) {}
    BlockWizard wizard;
};

QWidget* wizardStep(TestApp& a, int step, const QString& resource = QStringLiteral("Lab One"),
                    const QString& kind = QString()) {
    if (!kind.isEmpty()) {
        RecurringRecord r;
        r.setKind(kind);
        r.setCycleLength(kind == u"week" ? 7 : 4);
        if (!RecurringRecord::save(a.ctx.dir, resource, r).isEmpty())
            return nullptr;
    }
    auto* holder = new WizardHolder(a.ctx.dir);
    BlockWizard& w = holder->wizard;
    QWidget* screen = nullptr;
    if (w.openStep1().next == WizardScreen::Step1 && step == 1) {
        screen = new ChooseResourceStep(w);
    } else if (w.continueStep1(resource).next == WizardScreen::Step2 && w.openStep2().next == WizardScreen::Step2) {
        if (step == 2)
            screen = new ResourceStatusStep(w, a.prompter);
        else if (step == 3)
            screen = new CycleLengthStep(w);
        else if (w.continueStep3(QStringLiteral("3")).next == WizardScreen::Step4 &&
                 w.openStep4(a.clock.today()).next == WizardScreen::Step4)
            screen = new CycleStartStep(w);
    }
    if (!screen) {
        delete holder;
        return nullptr;
    }
    holder->setParent(screen);
    return screen;
}

ScheduleScreen* schedule(TestApp& app, bool admin, int resource) {
    app.ctx.state.CurrentUser = admin ? QString() : QStringLiteral("Ann");
    app.ctx.state.AdminScheduling = admin;
    auto* main = new ScheduleScreen(app.ctx);
    if (!main->open())
        return main;
    main->afterShown();
    if (resource >= 0)
        main->chooseResource(resource);
    return main;
}

}  // namespace

const QList<ScreenCase>& screenCases() {
    static const QList<ScreenCase> all{
        {"sign-in", [](TestApp& a, TestNavigator& n) { return new SignInScreen(a.ctx, n); }},
        {"schedule, waiting", [](TestApp& a, TestNavigator&) { return schedule(a, false, -1); }},
        {"schedule, periods", [](TestApp& a, TestNavigator&) { return schedule(a, false, 0); }},
        {"schedule, times", [](TestApp& a, TestNavigator&) { return schedule(a, false, 1); }},
        {"schedule, administrator", [](TestApp& a, TestNavigator&) { return schedule(a, true, 2); }},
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
             combo->setCurrentIndex(combo->findText(QStringLiteral("Cart")));
             return form;
         }},
        {"timetables, custom",
         [](TestApp& a, TestNavigator&) {
             auto* form = new TimetableScreen(a.ctx);
             auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
             combo->setCurrentIndex(combo->findText(QStringLiteral("Room Three")));
             return form;
         }},
        {"pending limits", [](TestApp& a, TestNavigator&) { return new PendingLimitsDialog(a.ctx); }},
        {"activity reporting", [](TestApp& a, TestNavigator&) { return new ActivityReportingDialog(a.ctx); }},
        {"password options", [](TestApp& a, TestNavigator&) { return new PasswordOptionsDialog(a.ctx); }},
        {"e-mail notification, on",
         [](TestApp& a, TestNavigator&) { return new EmailOptionsDialog(a.ctx, QStringLiteral("Lab One")); }},
        {"e-mail notification, off",
         [](TestApp& a, TestNavigator&) { return new EmailOptionsDialog(a.ctx, QStringLiteral("Cart")); }},
        {"administrator label",
         [](TestApp& a, TestNavigator&) { return new AdminLabelDialog(a.ctx, QStringLiteral("Reserved")); }},
        {"day history",
         [](TestApp& a, TestNavigator&) { return new HistoryDialog(a.ctx, QStringLiteral("Lab One"), kToday); }},
        {"my reservations",
         [](TestApp& a, TestNavigator&) {
             a.ctx.state.CurrentUser = QStringLiteral("Ann");
             a.ctx.state.LastDayOfSchool = QDate(2025, 6, 30);
             if (!writeLines(a.ctx.dir.dayFile(QStringLiteral("Cart"), kToday), {"Ann", "?Research"}).isEmpty())
                 return static_cast<MyReservationsDialog*>(nullptr);
             return new MyReservationsDialog(a.ctx, {"Lab One", "Cart", "Room Three"}, {},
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
        {"recurring step 2, weekly", [](TestApp& a, TestNavigator&) { return wizardStep(a, 2, "Cart", "week"); }},
        {"recurring step 2, rotating",
         [](TestApp& a, TestNavigator&) { return wizardStep(a, 2, "Room Three", "rotating"); }},
        {"recurring step 3", [](TestApp& a, TestNavigator&) { return wizardStep(a, 3); }},
        {"recurring step 4", [](TestApp& a, TestNavigator&) { return wizardStep(a, 4); }},
        {"recurring times, weekly",
         [](TestApp& a, TestNavigator&) {
             return new WeeklyEditorScreen(a.ctx, QStringLiteral("Lab One"), RecurringRecord());
         }},
        {"recurring times, rotating",
         [](TestApp& a, TestNavigator&) {
             RecurringRecord r;
             r.setKind(QStringLiteral("rotating"));
             r.setCycleLength(5);
             r.setFirstRotationDay(kToday);
             return new RotatingEditorScreen(a.ctx, QStringLiteral("Lab One"), r);
         }},
        {"readiness check", [](TestApp& a, TestNavigator&) { return new ReadinessScreen(a.ctx); }},
        {"readiness check, report shown",
         [](TestApp& a, TestNavigator&) {
             auto* form = new ReadinessScreen(a.ctx);
             form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
             return form;
         }},
        {"usage reports",
         [](TestApp& a, TestNavigator&) {
             a.ctx.state.FirstDayofSchool = QDate(2024, 9, 2);
             a.ctx.state.LastDayOfSchool = QDate(2025, 6, 20);
             return new UsageReportScreen(a.ctx);
         }},
    };
    return all;
}

ShownScreen::ShownScreen(int index, const QSize& size) : app(fixture(), kToday) {
    if (!Settings::load(f.dir(), app.ctx.state.settings).isEmpty())
        return;
    screen.reset(screenCases()[index].make(app, navigator));
    if (!screen)
        return;
    screen->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!qobject_cast<QDialog*>(screen.get()))
        screen->resize(size);
    screen->show();
    exposed = QTest::qWaitForWindowExposed(screen.get());
}

ShownScreen::~ShownScreen() = default;

const Fixture& ShownScreen::fixture() {
    writeSchool(f);
    return f;
}

}  // namespace kelvo::test
