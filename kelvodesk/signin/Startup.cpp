#include "Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AppContext.h"
#include "core/TextFile.h"
#include "recurring/LegacyConversion.h"
#include "school/Calendar.h"
#include "school/Settings.h"
#include "users/Roster.h"

namespace kelvo {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString unableToCreate(const QString& folder) {
    return QStringLiteral("Unable to create the folder %1.").arg(native(folder));
}

// Puts a first-run copy into place when its target is missing: moved when it
// lies in the data directory, copied from the installed program's files, which
// stay as they are for the next school.
QString provision(const DataDir& dir, const QString& copy, const QString& target) {
    if (QFileInfo::exists(target) || !QFileInfo::exists(copy))
        return {};
    if (const QString folder = QFileInfo(target).absolutePath(); !QDir().mkpath(folder))
        return unableToCreate(folder);
    if (dir.programFilesInside()) {
        if (!QFile::rename(copy, target))
            return QStringLiteral("Unable to move %1 to %2.").arg(native(copy), native(target));
        return {};
    }
    QFile source(copy);
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("Unable to read %1.").arg(native(copy));
    return writeBytes(target, source.readAll());
}

// Everything start-up could not do, said in one message at the end: a share
// that has turned read-only refuses several files at once, and one box that
// names them all tells more than a box for each.
class Problems {
public:
    void add(const QString& error) {
        if (!error.isEmpty())
            m_errors.append(error);
    }
    void tell(Prompter& prompter) const {
        if (m_errors.size() == 1)
            prompter.message(m_errors.front());
        else if (!m_errors.isEmpty())
            prompter.message(QStringLiteral("Kelvodesk could not set up everything it needs:\n\n") +
                             m_errors.join(QStringLiteral("\n\n")));
    }

private:
    QStringList m_errors;
};

}  // namespace

StartupOutcome runStartup(AppContext& ctx) {
    StartupOutcome out;
    const DataDir& dir = ctx.dir;
    Prompter& prompter = ctx.prompter;
    Problems problems;
    auto report = [&problems](const QString& error) { problems.add(error); };

    // Without any settings file the program cannot work; stop before creating
    // anything, so a wrongly chosen folder is left untouched.
    if (!QFileInfo::exists(dir.settingsFile()) && !QFileInfo::exists(dir.settingsCopy())) {
        prompter.message(QStringLiteral("Kelvodesk cannot start: the settings file %1 is missing and there is no "
                                        "first-run copy %2 to make it from. Restore the settings file or install "
                                        "Kelvo again.")
                             .arg(native(dir.settingsFile()), native(dir.settingsCopy())));
        ctx.programEnd.end(ProgramEnd::kFailed);
        return out;
    }

    ctx.state.resetSignInFlags();

    report(provision(dir, dir.settingsCopy(), dir.settingsFile()));
    report(provision(dir, dir.rosterCopy(), dir.rosterFile()));
    report(provision(dir, dir.calendarCopy(), dir.calendarFile()));
    report(provision(dir, dir.passwordStoreCopy(), dir.passwordStore()));

    report(ctx.install.load(dir.installationSettings()));

    if (!QFileInfo::exists(dir.resourceList())) {
        if (ctx.shell.open(dir.sampleExtractor(), WindowState::Minimised) == ShellOpener::kNotFound)
            report(
                QStringLiteral("Unable to extract sample lab data. The program could not complete "
                               "setup and may not run properly."));
    }

    if (QString err = Settings::load(dir, ctx.state.settings); !err.isEmpty()) {
        report(err + QStringLiteral(" Kelvodesk cannot start without it."));
        problems.tell(prompter);
        ctx.programEnd.end(ProgramEnd::kFailed);
        return out;
    }

    if (!QDir().mkpath(dir.settingsFolder()))
        report(unableToCreate(dir.settingsFolder()));
    Calendar::SchoolYear year;
    report(Calendar::loadOrCreateSchoolYear(dir, ctx.clock.today(), year));
    ctx.state.FirstDayofSchool = year.first;
    ctx.state.LastDayOfSchool = year.last;

    for (const QString& path :
         {dir.rosterFile(), dir.activityChoices(), dir.pendingExclusions(), dir.usageExclusions(), dir.passwordStore()})
        report(ensureFileExists(path));

    QStringList roster;
    report(Roster::load(dir, roster));
    out.names = Roster::signInNames(roster);

    // Older installations kept weekly standing reservations as text; they are
    // converted quietly, and a failure is tried again at the next start.
    convertLegacyRecurringFiles(dir);
    problems.tell(prompter);
    out.canRun = true;
    return out;
}

}  // namespace kelvo
