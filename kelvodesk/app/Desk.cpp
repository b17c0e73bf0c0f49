#include "Desk.h"

#include <QCoreApplication>
#include <QTimer>

#include "Main.h"
#include "ScreenFill.h"
#include "Title.h"

namespace kelvo {

Desk::Desk(const QString& dataDir)
    : m_ctx{DataDir(dataDir), m_clock, m_prompter, m_shell, *this, InstallationSettings(), ProgramState()} {}

void Desk::start() {
    showSignIn();
}

void Desk::showSignIn() {
    auto* title = new Title(m_ctx, *this);
    if (!title->startedOk()) {
        title->deleteLater();
        end();
        return;
    }
    m_current = title;
    showFillingScreen(title);
}

bool Desk::isAvailable(Screen screen) const {
    // The report, management and printing screens join as they are built.
    return screen == Screen::Schedule;
}

void Desk::open(Screen screen, QWidget* from) {
    switch (screen) {
    case Screen::Schedule: {
        auto* main = new Main(m_ctx);
        if (!main->open()) {
            delete main;
            end();
            return;
        }
        connect(main, &Main::finished, this, &Desk::showSignIn, Qt::QueuedConnection);
        if (from)
            from->close();
        m_current = main;
        showFillingScreen(main);
        // The pending scan runs once the screen is on view.
        QTimer::singleShot(0, main, &Main::afterShown);
        return;
    }
    case Screen::UsageReports:
    case Screen::Management:
    case Screen::PrintSchedules:
        return;
    }
}

void Desk::end() {
    if (m_current)
        m_current->hide();
    // Queued, so an end requested before the event loop runs still ends it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace kelvo
