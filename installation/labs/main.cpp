// The sample-data extractor: run by Kelvodesk when the resource list is
// missing, it lays out a sample school in the data folder.
#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

#include "SampleSchool.h"
#include "core/CommandLine.h"
#include "core/DataDir.h"
#include "core/Platform.h"

int main(int argc, char* argv[]) {
    kelvo::CommandLine line(QStringLiteral("Lays out a sample school in the data folder."));
    if (const auto answered = line.answerFirst(argc, argv, QStringLiteral("labs")))
        return *answered;
    QCoreApplication app(argc, argv);
    // Kelvodesk starts the extractor through the desktop's shell, which passes
    // no arguments, so it names its data folder in KELVO_DATA instead.
    const QString option = line.dataOption().isEmpty() ? qEnvironmentVariable("KELVO_DATA") : line.dataOption();
    const auto choice =
        kelvo::chooseDataFolder(kelvo::readDataFolderSources(option, QCoreApplication::applicationDirPath()));
    if (!choice.usable()) {
        QTextStream(stderr) << choice.problem << Qt::endl;
        return 1;
    }
    const QString error = kelvo::writeSampleSchool(kelvo::DataDir(choice.folder), kelvo::SystemClock().today());
    if (!error.isEmpty()) {
        QTextStream(stderr) << error << Qt::endl;
        return 1;
    }
    return 0;
}
