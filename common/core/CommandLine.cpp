/*
 * Reads the options the programs share and deals with help, version and unreadable command lines
 * before a program starts. answerFirst() calls parse(), and the option getters then read the state
 * parsing left in m_parser. Help ends with the outcome of chooseDataFolder(), so it reports the
 * folder and its reason from the same arguments.
 */
#include "core/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace kelvo {

CommandLine::CommandLine(const QString& description)
    : m_data(QStringList{QStringLiteral("d"), QStringLiteral("data")},
             QStringLiteral("Use <folder> as the school's data folder, before any setting."), QStringLiteral("folder")),
      m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and end.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and end.")) {
    m_parser.setApplicationDescription(description);
    m_parser.addOption(m_data);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
}

bool CommandLine::parse(const QStringList& arguments) {
    return m_parser.parse(arguments);
}

QString CommandLine::helpText(const DataFolderChoice& choice) const {
    return m_parser.helpText() +
           QStringLiteral(
               "\nThe data folder is, in this order: --data; DataFolder in the workstation's "
               "settings; DataFolder in the user's settings; the program's own folder.\n") +
           dataFolderSummary(choice.folder, choice.why) + u'\n';
}

std::optional<int> CommandLine::answerFirst(int& argc, char** argv, const QString& program) {
    // The program name at index 0 stays in the list because QCommandLineParser skips the first
    // entry.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool parsed = parse(arguments);
    if (parsed && !helpAsked() && !versionAsked())
        return std::nullopt;
    // Built on the answering paths alone, since a process can hold one application object and the
    // caller still has to make its own. applicationDirPath() below depends on it.
    QCoreApplication app(argc, argv);
    if (!parsed) {
        QTextStream(stderr) << program << ": " << error() << "\n"
                            << "Try '" << program.toLower() << " --help'.\n";
        return 2;
    }
    QTextStream out(stdout);
    // Version wins when both options are given.
    if (versionAsked())
        out << versionText(program);
    else
        out << helpText(chooseDataFolder(readDataFolderSources(dataOption(), QCoreApplication::applicationDirPath())));
    return 0;
}

QString CommandLine::versionText(const QString& program) {
    return program + u' ' + kKelvoVersion + u'\n';
}

QString dataFolderSummary(const QString& folder, const QString& why) {
    // An empty folder means none was chosen, so the reason stands alone: "Data folder: none
    // chosen".
    if (folder.isEmpty())
        return QStringLiteral("Data folder: %1").arg(why);
    if (why.isEmpty())
        return QStringLiteral("Data folder: %1").arg(QDir::toNativeSeparators(folder));
    return QStringLiteral("Data folder: %1 (%2)").arg(QDir::toNativeSeparators(folder), why);
}

}  // namespace kelvo
