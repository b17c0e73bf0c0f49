#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

// Which folder holds the school's data, and why that one.
//
// The choice, strongest first: --data on the command line, the workstation's
// setting (written once by an administrator), the user's own setting, and
// last the folder that holds the program, as long as the program runs from a
// folder of its own that it can write in. A folder that is chosen but cannot
// be used is an error, never a reason to fall back to another: data written
// in a second place would split the school in two.

enum class DataFolderSource { Option, System, User, Program, None };

// The key under which both settings files hold the folder.
inline const QString kDataFolderKey = QStringLiteral("DataFolder");

// What the choice is made from; a value is empty when it is not given.
struct DataFolderSources {
    QString option;
    QString system;
    QString systemPlace;  // how the workstation's settings are named in a message
    QString user;
    QString userPlace;
    QString programFolder;
    // False when the program is installed as system software (under /usr):
    // its folder is then never the school's.
    bool programHoldsData = true;
    // Dayglass only shows the day: a share it may read but not write to still
    // serves it, as a wall display's account often has no more.
    bool readingIsEnough = false;
};

struct DataFolderChoice {
    QString folder;  // absolute; empty when none was chosen
    DataFolderSource source = DataFolderSource::None;
    QString why;      // how it was chosen, as the About box and --help say it
    QString problem;  // why it cannot be used, naming it; empty when it can
    bool usable() const { return !folder.isEmpty() && problem.isEmpty(); }
};

[[nodiscard]] DataFolderChoice chooseDataFolder(const DataFolderSources& from);

// Empty when the programs can read and write in the folder (or, with
// `readingIsEnough`, read it), else why not.
[[nodiscard]] QString folderProblem(const QString& folder, bool readingIsEnough = false);

// Where the program's own read-only files are: beside the program (a folder of
// its own, and every Windows installation), or, installed as system software,
// in <prefix>/share/kelvo with the sample-data extractor in <prefix>/libexec/kelvo.
struct ProgramFiles {
    QString share;
    QString helpers;
    bool beside = true;
    [[nodiscard]] static ProgramFiles find(const QString& programFolder);
};

// The sources as this workstation and user have them.
[[nodiscard]] DataFolderSources readDataFolderSources(const QString& option, const QString& programFolder);

// The user's own settings file, and writing the data folder into it. Returns
// an error text naming the file, or empty.
[[nodiscard]] QString userSettingsFile();
[[nodiscard]] QString saveUserDataFolder(const QString& folder);

// The checks of the first-run choice; each returns why the folder will not
// do, or empty. A new school goes into an empty or new folder, never inside
// the program's own folders; an existing one must hold a school's settings.
[[nodiscard]] QString newSchoolProblem(const QString& folder, const QStringList& programFolders);
[[nodiscard]] QString existingSchoolProblem(const QString& folder);

}  // namespace kelvo
