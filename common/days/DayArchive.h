#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "days/DaySave.h"

namespace kelvo {

class DataDir;

// Moving old day files out of a resource folder into its "archived" folder,
// deleting them, or bringing archived ones back. Each resource folder (and its
// archive) is listed once; the dates come from the file names alone.
namespace DayArchive {

enum class Action { Archive, Delete, Restore };

inline const QString kComplete = QStringLiteral("Action complete");
inline const QString kNoResources = QStringLiteral("You need to create some resources before you can do this.");

// "Archived files not found for <name>."
QString notFoundMessage(const QString& bareName);

// The date a day file name "yy-mm-dd.sch" stands for (month and day may have
// one digit); invalid for any other name. The two-digit year is read as the
// year of that century nearest to `today`, so next year's files are never
// taken for files a hundred years old; a tie goes to the past.
QDate dateOfName(const QString& fileName, const QDate& today);

// Whether a day file falls on the side of the cut-off that the action takes:
// strictly before it for Archive and Delete, strictly after it for Restore.
bool isTaken(Action action, const QDate& fileDate, const QDate& cutOff);

// A day file the action left where it was, and why.
struct Skip {
    QString resource;
    QString file;    // the file name
    QString reason;  // a phrase: "its name is not a date", "another workstation ..."
};

struct Outcome {
    int done = 0;  // files moved or deleted
    QList<Skip> skipped;
};

constexpr int kNamedSkips = 5;

// Runs the action on one resource, adding to `out`. Returns the message to show
// for this resource before going on with the next one (the restore of a
// resource with no archived day file, a resource folder that is missing), or
// empty. Every move or delete happens under the lock that saving takes on the
// resource folder, so a save on another workstation never writes into a file
// being moved away; the lock is held across a run of moves and given up every
// half second for a waiting save. When it cannot be had, the folder's files
// that the action takes are left where they are and reported.
[[nodiscard]] QString runOne(const DataDir& dir, const QString& bareName, Action action, const QDate& cutOff,
                             const QDate& today, Outcome& out, int lockTimeoutMs = kWaitAsLongAsItTakes);

// "Action complete", followed, when files were left where they were, by how
// many and why, naming the first few.
QString completeMessage(const Outcome& out);

}  // namespace DayArchive

}  // namespace kelvo
