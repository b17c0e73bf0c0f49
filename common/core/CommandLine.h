#pragma once

#include <QCommandLineParser>
#include <QString>

#include <optional>

#include "core/DataFolder.h"

namespace kelvo {

// The command line the three programs share: --data <folder>, --help and
// --version. --help names the data folder in use and why.
class CommandLine {
public:
    explicit CommandLine(const QString& description);

    // False when the arguments do not parse; error() then says why.
    bool parse(const QStringList& arguments);
    QString error() const { return m_parser.errorText(); }
    QString dataOption() const { return m_parser.value(m_data); }
    bool helpAsked() const { return m_parser.isSet(m_help); }
    bool versionAsked() const { return m_parser.isSet(m_version); }

    QString helpText(const DataFolderChoice& choice) const;
    static QString versionText(const QString& program);

    // Answers --help, --version and a command line that does not parse, on
    // the terminal and before any window system is needed, so both work on a
    // machine without a display. Returns the exit code then; nothing when the
    // program should start. Called before the program's application object.
    std::optional<int> answerFirst(int& argc, char** argv, const QString& program);

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_data;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
};

// The data folder line of --help and of the About box.
[[nodiscard]] QString dataFolderSummary(const QString& folder, const QString& why);

// The version every program and the About box show.
inline const QString kKelvoVersion = QStringLiteral("1.38c");

}  // namespace kelvo
