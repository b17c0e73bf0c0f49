#include "Desk.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

#include "ArchiveDialog.h"
#include "CalendarScreen.h"
#include "ManagementScreen.h"
#include "PrintSchedulesDialog.h"
#include "ReadinessScreen.h"
#include "RecurringEditors.h"
#include "RecurringFlow.h"
#include "ResourcesScreen.h"
#include "ScheduleScreen.h"
#include "SchoolInfoScreen.h"
#include "ScreenFill.h"
#include "SignInScreen.h"
#include "TimetableScreen.h"
#include "UsageReportScreen.h"
#include "UsersScreen.h"
#include "days/DayIndex.h"

namespace kelvo {

Desk::Desk(const QString& dataDir) : Desk(dataDir, m_systemClock) {}

Desk::Desk(const QString& dataDir, const Clock& clock)
    : m_ctx{DataDir(dataDir), clock, m_prompter, m_shell, *this, InstallationSettings(), ProgramState()} {
    // On a file server every day file opened is a round trip: scans read only
    // the files that changed since this workstation last saw them.
    m_ctx.dir.setDayIndexFile(DayIndex::cacheFileFor(dataDir));
}

void Desk::start() {
    showSignIn();
}

void Desk::showSignIn() {
    auto* title = new SignInScreen(m_ctx, *this);
    title->setAttribute(Qt::WA_DeleteOnClose);
    if (!title->startedOk()) {
        // Start-up has said why and ended the program.
        title->deleteLater();
        return;
    }
    m_current = title;
    showFillingScreen(title);
}

bool Desk::isAvailable(Screen screen) const {
    switch (screen) {
        case Screen::SignIn:
        case Screen::Schedule:
        case Screen::Management:
        case Screen::SchoolInfo:
        case Screen::Calendar:
        case Screen::SetupUsers:
        case Screen::SetupResources:
        case Screen::EditTimetables:
        case Screen::RecurringTimes:
        case Screen::Archive:
        case Screen::ReadinessCheck:
        case Screen::PrintSchedules:
        case Screen::UsageReports: return true;
    }
    return false;
}

void Desk::replace(QWidget* from, QWidget* screen) {
    screen->setAttribute(Qt::WA_DeleteOnClose);
    if (from)
        from->close();
    m_current = screen;
    showFillingScreen(screen);
}

template <typename Form>
void Desk::showSetupScreen(Form* form, QWidget* from) {
    // The management screen comes back, created anew, when the screen closes.
    connect(
        form, &Form::finished, this, [this] { open(Screen::Management, nullptr); }, Qt::QueuedConnection);
    replace(from, form);
}

void Desk::open(Screen screen, QWidget* from) {
    switch (screen) {
        case Screen::SignIn:
            if (from)
                from->close();
            showSignIn();
            return;
        case Screen::Schedule: {
            auto* main = new ScheduleScreen(m_ctx);
            if (!main->open()) {
                // The screen has said why and ended the program.
                delete main;
                return;
            }
            connect(
                main, &ScheduleScreen::finished, this, [this] { open(Screen::SignIn, nullptr); }, Qt::QueuedConnection);
            replace(from, main);
            // The pending scan runs once the screen is on view.
            QTimer::singleShot(0, main, &ScheduleScreen::afterShown);
            return;
        }
        case Screen::Management: replace(from, new ManagementScreen(m_ctx, *this)); return;
        case Screen::SchoolInfo: showSetupScreen(new SchoolInfoScreen(m_ctx), from); return;
        case Screen::Calendar: showSetupScreen(new CalendarScreen(m_ctx), from); return;
        case Screen::SetupUsers: showSetupScreen(new UsersScreen(m_ctx), from); return;
        case Screen::SetupResources: showSetupScreen(new ResourcesScreen(m_ctx), from); return;
        case Screen::EditTimetables: {
            auto* form = new TimetableScreen(m_ctx);
            if (!form->opened()) {
                // No resources: the editor said so and gives way at once.
                delete form;
                return;
            }
            showSetupScreen(form, from);
            return;
        }
        case Screen::Archive: {
            // Modal over the management screen, which stays open beneath it.
            ArchiveDialog form(m_ctx, from);
            if (form.opened())
                form.exec();
            return;
        }
        case Screen::RecurringTimes: {
            auto* flow = new RecurringFlow(m_ctx, recurringEditors(m_ctx), this);
            connect(flow, &RecurringFlow::shown, this, [this](QWidget* screen) { m_current = screen; });
            connect(
                flow, &RecurringFlow::finished, this,
                [this, flow] {
                    flow->deleteLater();
                    open(Screen::Management, nullptr);
                },
                Qt::QueuedConnection);
            if (!flow->start(from)) {
                // No resources: the wizard said so and the management screen stays.
                delete flow;
            }
            return;
        }
        case Screen::UsageReports: {
            auto* form = new UsageReportScreen(m_ctx);
            // The sign-in screen comes back, created anew, when the report screen closes.
            connect(
                form, &UsageReportScreen::finished, this, [this] { open(Screen::SignIn, nullptr); },
                Qt::QueuedConnection);
            replace(from, form);
            return;
        }
        case Screen::ReadinessCheck:
            // With no resources it says so and closes at once, which brings the
            // management screen back.
            showSetupScreen(new ReadinessScreen(m_ctx), from);
            return;
        case Screen::PrintSchedules: {
            // Modal over the sign-in screen, which stays open beneath it.
            PrintSchedulesDialog form(m_ctx, m_printer, from);
            if (form.opened())
                form.exec();
            return;
        }
    }
}

void Desk::end(int exitCode) {
    if (m_current)
        m_current->hide();
    // A failure is never hidden by a later, ordinary end.
    m_exitCode = std::max(m_exitCode, exitCode);
    if (m_ending)
        return;
    m_ending = true;
    // Queued, so an end requested before the event loop runs still ends it.
    QTimer::singleShot(0, this, [this] { QCoreApplication::exit(m_exitCode); });
}

}  // namespace kelvo
