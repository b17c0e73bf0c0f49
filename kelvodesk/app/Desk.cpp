#include "Desk.h"

#include <QCoreApplication>
#include <QTimer>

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

bool Desk::isAvailable(Screen) const {
    // The schedule, report, management and printing screens join as they are built.
    return false;
}

void Desk::open(Screen, QWidget*) {}

void Desk::end() {
    if (m_current)
        m_current->hide();
    // Queued, so an end requested before the event loop runs still ends it.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

}  // namespace kelvo
