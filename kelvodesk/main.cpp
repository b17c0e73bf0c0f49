/*
 * Starts the desktop program: it answers command-line requests that need no window, settles on a
 * data folder, and hands control to the desk and the event loop. The folder has to be usable
 * before the desk is built, because the desk takes it at construction.
 */
#include <QApplication>

#include "Desk.h"
#include "FirstRunDialog.h"
#include "FocusVisible.h"
#include "QtPrompter.h"
#include "Theme.h"
#include "core/CommandLine.h"

int main(int argc, char* argv[]) {
    kelvo::CommandLine line(QStringLiteral("Kelvodesk, the school's resource scheduler."));
    if (const auto answered = line.answerFirst(argc, argv, QStringLiteral("Kelvodesk")))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvodesk"));
    // Desk::replace() closes one screen before it shows the next, so for a moment no window is
    // open. The program ends through Desk::end() instead.
    QApplication::setQuitOnLastWindowClosed(false);
    kelvo::theme::apply(app);
    kelvo::FocusVisible::install();
    kelvo::QtPrompter prompter;

    const QString programFolder = QCoreApplication::applicationDirPath();
    const auto files = kelvo::ProgramFiles::find(programFolder);
    auto choice = kelvo::chooseDataFolder(kelvo::readDataFolderSources(line.dataOption(), programFolder));
    if (choice.source == kelvo::DataFolderSource::None) {
        // Nowhere to keep the school yet: the administrator says where, once.
        kelvo::FirstRunDialog first(prompter, {programFolder, files.share, files.helpers});
        if (first.exec() != QDialog::Accepted)
            return 0;
        // The sources are read afresh, since the first reading was made before the dialog ran.
        choice = kelvo::chooseDataFolder(kelvo::readDataFolderSources(QString(), programFolder));
    }
    if (!choice.usable()) {
        prompter.message(choice.problem);
        return 1;
    }
    // The sample-data extractor, started through the shell, works on the same folder.
    qputenv("KELVO_DATA", choice.folder.toLocal8Bit());

    kelvo::Desk desk(choice.folder);
    desk.dataDir().setProgramFiles(files.share, files.helpers);
    desk.dataDir().setChosenBecause(choice.why);
    desk.start();
    return app.exec();
}
