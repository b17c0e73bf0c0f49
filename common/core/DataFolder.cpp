/*
 * Decides which folder holds the school's data, and explains the choice or what is wrong with it.
 * readDataFolderSources() gathers the command-line value, both settings and whether the program's
 * folder may serve; chooseDataFolder() then ranks them, reading no settings itself but checking
 * folders on disk. saveUserDataFolder() stores the user setting that a later gathering picks up.
 * The functions named for a problem return a text to show, and an empty text means the folder
 * passed.
 */
#include "core/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include "core/platform/SettingsPlaces.h"

namespace kelvo {

namespace {

// These two names determine where the user's INI file lies, so changing either would leave folders
// already saved there unfound.
const QString kOrganisation = QStringLiteral("Kelvo");
const QString kSettingsName = QStringLiteral("kelvo");

const QString kWhyOption = QStringLiteral("given with --data on the command line");
const QString kWhySystem = QStringLiteral("set for this workstation in %1");
const QString kWhyUser = QStringLiteral("set for this user in %1");
const QString kWhyProgram = QStringLiteral("the folder that holds the program");
const QString kWhyNone = QStringLiteral("none chosen");

const QString kMissing = QStringLiteral(
    "The data folder %1 does not exist or cannot be reached. Check that the share is mounted, "
    "or choose another folder.");
const QString kNotFolder = QStringLiteral("The data folder %1 is not a folder.");
const QString kNotWritable =
    QStringLiteral("Kelvo cannot write in the data folder %1. Every user needs read and write rights on it.");
const QString kNoneChosen = QStringLiteral(
    "No data folder is chosen, and the program's folder %1 cannot hold the school's data. "
    "Start Kelvodesk to choose one, start with --data <folder>, or set DataFolder in %2.");
const QString kChosenAs = QStringLiteral("%1 (%2)");

const QString kNotEmpty = QStringLiteral("The folder %1 is not empty. A new school needs an empty or a new folder.");
const QString kInsideProgram =
    QStringLiteral("The folder %1 is part of the installed program. Choose a folder of the school's own.");
const QString kNoSchool =
    QStringLiteral("The folder %1 holds no school: its settings file resource/kvdata.dat is missing.");
const QString kCannotSave = QStringLiteral("Unable to save the data folder in %1.");

QString shownPath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A relative folder is resolved against the current directory, and "." and ".." parts and a
// trailing slash go. Stored and compared folders take this form, so they do not depend on where a
// program was started.
QString absoluteFolder(const QString& folder) {
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString settingValue(QSettings& settings) {
    return settings.value(kDataFolderKey).toString().trimmed();
}

// QSettings cannot be copied, so the object has to be returned directly as it is constructed, not
// through a named variable.
QSettings userSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kSettingsName);
}

// Compares path text, with a folder counting as inside itself. The added slash keeps siblings
// apart: "/opt/kelvo-data" is not inside "/opt/kelvo", while "/opt/kelvo/x" is.
bool isInside(const QString& folder, const QString& outer) {
    const QString a = absoluteFolder(folder);
    const QString b = absoluteFolder(outer);
    return a == b || a.startsWith(b + u'/');
}

}  // namespace

QString folderProblem(const QString& folder, bool readingIsEnough) {
    const QFileInfo info(folder);
    if (!info.exists())
        return kMissing.arg(shownPath(folder));
    if (!info.isDir())
        return kNotFolder.arg(shownPath(folder));
    if (readingIsEnough)
        return {};
    // Permission bits say little on a share: only a file that could be made says yes.
    QTemporaryFile probe(folder + QStringLiteral("/.kelvo-write-check-XXXXXX"));
    // Opening creates the file under a unique name, so several workstations can probe one share at
    // once. It is removed again when probe goes out of scope.
    if (!probe.open())
        return kNotWritable.arg(shownPath(folder));
    return {};
}

// The first source that is filled in wins, even when its folder has a problem. Falling through to
// the next one would quietly open other data while, say, a share is not mounted.
DataFolderChoice chooseDataFolder(const DataFolderSources& from) {
    DataFolderChoice choice;
    auto take = [&choice, &from](const QString& folder, DataFolderSource source, const QString& why) {
        choice.folder = absoluteFolder(folder);
        choice.source = source;
        choice.why = why;
        // The folder stays in the choice beside the problem, and the second line of the text tells
        // the user which source to correct.
        if (const QString problem = folderProblem(choice.folder, from.readingIsEnough); !problem.isEmpty())
            choice.problem = problem + u'\n' + kChosenAs.arg(shownPath(choice.folder), why);
        return choice;
    };
    if (!from.option.isEmpty())
        return take(from.option, DataFolderSource::Option, kWhyOption);
    if (!from.system.isEmpty())
        return take(from.system, DataFolderSource::System, kWhySystem.arg(from.systemPlace));
    if (!from.user.isEmpty())
        return take(from.user, DataFolderSource::User, kWhyUser.arg(from.userPlace));
    // Unlike the sources above, the program's folder is tested before it is taken: nobody named
    // it, so an unusable one counts as no choice, not as an error about that folder.
    if (from.programHoldsData && folderProblem(from.programFolder, from.readingIsEnough).isEmpty())
        return take(from.programFolder, DataFolderSource::Program, kWhyProgram);
    // choice.folder is left empty here, which dataFolderSummary() relies on to show the reason
    // alone.
    choice.why = kWhyNone;
    choice.problem = kNoneChosen.arg(shownPath(from.programFolder), from.systemPlace);
    return choice;
}

ProgramFiles ProgramFiles::find(const QString& programFolder) {
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral("/../share/kelvo"));
    // kvdata.new marks where the program's files are. For a program in /usr/bin with no copy
    // beside it, /usr/share/kelvo/kvdata.new selects /usr/share/kelvo and /usr/libexec/kelvo. With
    // neither copy present the program's folder is used, as start-up moves the copies away when
    // the files lie in the data folder.
    if (!QFileInfo::exists(programFolder + QStringLiteral("/kvdata.new")) &&
        QFileInfo::exists(installed + QStringLiteral("/kvdata.new")))
        return {installed, QDir::cleanPath(programFolder + QStringLiteral("/../libexec/kelvo")), false};
    return {programFolder, programFolder, true};
}

DataFolderSources readDataFolderSources(const QString& option, const QString& programFolder) {
    DataFolderSources from;
    from.option = option;
    from.programFolder = programFolder;
    // An installed program, whose files lie in separate folders, never offers its own folder for
    // the data.
    from.programHoldsData = ProgramFiles::find(programFolder).beside;
    const auto system = platform::systemSettings(programFolder);
    from.system = settingValue(*system);
    from.systemPlace = platform::systemSettingsName(*system);
    QSettings user = userSettings();
    from.user = settingValue(user);
    from.userPlace = shownPath(user.fileName());
    return from;
}

QString userSettingsFile() {
    return userSettings().fileName();
}

QString saveUserDataFolder(const QString& folder) {
    QSettings user = userSettings();
    user.setValue(kDataFolderKey, absoluteFolder(folder));
    // setValue() changes memory first; sync() forces the write now, so that status() can report a
    // failure to the caller.
    user.sync();
    if (user.status() != QSettings::NoError)
        return kCannotSave.arg(shownPath(user.fileName()));
    return {};
}

// A folder that does not exist yet passes, as does an empty one. The check against the program's
// folders comes first and works on paths alone, so it also covers folders still to be made.
QString newSchoolProblem(const QString& folder, const QStringList& programFolders) {
    for (const QString& own : programFolders)
        if (isInside(folder, own))
            return kInsideProgram.arg(shownPath(absoluteFolder(folder)));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return kNotFolder.arg(shownPath(folder));
    // Hidden entries count too, so a folder holding nothing but a dot file is refused.
    if (info.exists() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        return kNotEmpty.arg(shownPath(folder));
    return {};
}

QString existingSchoolProblem(const QString& folder) {
    // Checked first so that an unreachable folder is reported as such and not as one without a
    // school.
    if (QString problem = folderProblem(folder); !problem.isEmpty())
        return problem;
    if (!QFileInfo::exists(folder + QStringLiteral("/resource/kvdata.dat")))
        return kNoSchool.arg(shownPath(folder));
    return {};
}

}  // namespace kelvo
