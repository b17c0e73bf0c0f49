#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "FocusVisible.h"
#include "Monitor.h"
#include "NotificationIcon.h"
#include "QtPrompter.h"
#include "Theme.h"
#include "core/CommandLine.h"
#include "core/Platform.h"

namespace {

// Ends the event loop once it runs, so that an end asked for during start-up
// (before the loop) is not lost.
class AppEnd final : public kelvo::ProgramEnd {
public:
    void end(int exitCode) override {
        m_code = exitCode;
        QTimer::singleShot(0, qApp, [this] { QCoreApplication::exit(m_code); });
    }
    int code() const { return m_code; }

private:
    int m_code = kNormal;
};

}  // namespace

int main(int argc, char* argv[]) {
    kelvo::CommandLine line(QStringLiteral("Dayglass, the monitor of one resource's day."));
    if (const auto answered = line.answerFirst(argc, argv, QStringLiteral("Dayglass")))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dayglass"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/dayglass.png")));
    // Hidden in the notification area is a normal state, not a reason to stop.
    QApplication::setQuitOnLastWindowClosed(false);
    kelvo::theme::apply(app);
    kelvo::FocusVisible::install();

    kelvo::SystemClock clock;
    kelvo::QtPrompter prompter;
    const QString programFolder = QCoreApplication::applicationDirPath();
    kelvo::DataFolderSources sources = kelvo::readDataFolderSources(line.dataOption(), programFolder);
    sources.readingIsEnough = true;
    const auto choice = kelvo::chooseDataFolder(sources);
    if (!choice.usable()) {
        // With none chosen the message says how to choose one: Kelvodesk asks.
        prompter.message(choice.problem);
        return kelvo::ProgramEnd::kFailed;
    }
    AppEnd end;
    kelvo::SystemNotificationIcon icon;
    kelvo::Monitor monitor({kelvo::DataDir(choice.folder), clock, prompter, end, icon});
    // Logging off or shutting down ends the monitor without a question; the
    // icon goes with it.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &monitor, [](QSessionManager&) {});
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &icon, &kelvo::NotificationIcon::remove);
    if (!monitor.start())
        return end.code();
    return app.exec();
}
