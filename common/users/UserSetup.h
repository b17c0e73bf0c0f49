#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;
class InstallationSettings;

// The changes the user administration screen makes to the roster and the
// password store. Each works on the screen's copy of the users, writes both
// files together, and changes `users` only when the files were written; after
// a failure the files and `users` are as they were.
namespace UserSetup {

inline const QString kNameTaken = QStringLiteral("Username already exists.");
inline const QString kNotAHolder = QStringLiteral(
    "This name cannot be used: a user name must not be empty, begin with \"?\", be \"--AVAILABLE--\" or contain "
    "characters the schedule files cannot store, because the schedules could not show it as the holder of a time. "
    "Please choose another name.");
inline const QString kMustChangeFirst =
    QStringLiteral("This user is first required to log in and change their password before changes can be made.");
inline const QString kNoRandom =
    QStringLiteral("Unable to make a password record: the system's random source failed. Nothing was changed.");

// The users as the screen lists them: the roster lines that are not blank, as
// stored (flag included), each with the password store line of the same roster
// line. An empty record means the initial user password.
struct Users {
    QStringList lines;
    QStringList records;
};

// Blank roster lines are left out together with their store lines, so that
// saving keeps every remaining user with the password of the same line.
Users listed(const QStringList& rosterLines, const QStringList& storeLines);

// Reads the roster and the store. On failure `users` is left empty and the
// error names each file that could not be read.
[[nodiscard]] QString load(const DataDir& dir, Users& users);

// Why the typed roster line cannot be given to a new or renamed user, or empty
// when it can. Names compare without their flag, case and surrounding blanks,
// against every listed user (a renamed user's own line included).
QString nameRefusal(const Users& users, const QString& typed);

// Why the manager rights of the user cannot be changed, or empty.
QString managerRefusal(const Users& users, int index);

// The record that applies to the user: the initial user password's when the
// user has none of their own.
QString recordOf(const Users& users, int index, const InstallationSettings& install);

struct Outcome {
    QString error;         // for the user; empty when nothing went wrong
    bool changed = false;  // the roster and the store were rewritten
    int index = -1;        // where the affected user stands afterwards, -1 for none
    // For a rename or delete: the holder names the day files must follow
    // (the roster lines without their flag). `newName` is empty for a delete.
    QString oldName;
    QString newName;
};

// Appends the typed line with `globalRecord` (empty: the initial user
// password). A blank answer changes nothing and reports nothing.
[[nodiscard]] Outcome add(const DataDir& dir, Users& users, const QString& typed, const QString& globalRecord);
// The typed line replaces the user's line, flag and all; the password stays.
[[nodiscard]] Outcome rename(const DataDir& dir, Users& users, int index, const QString& typed);
// Removes the user and the user's password together.
[[nodiscard]] Outcome remove(const DataDir& dir, Users& users, int index);

// A blank answer, or the password the user has now, changes nothing.
[[nodiscard]] Outcome setPassword(const DataDir& dir, Users& users, int index, const QString& typed,
                                  const InstallationSettings& install);

// "*" in front of the line, or taken away again; refused while the user must
// change the password.
[[nodiscard]] Outcome toggleManager(const DataDir& dir, Users& users, int index);
// "+" in front of the trimmed line, or taken away again. A manager is never
// flagged: "+" before "*" would hide the manager rights.
[[nodiscard]] Outcome toggleMustChange(const DataDir& dir, Users& users, int index);

// Every user gets the same record of the password. One record serves them
// all: everyone has the same password, so a record per user with its own salt
// would protect nothing more, and each costs a noticeable fraction of a
// second. A user who later sets a password gets a fresh salt again.
[[nodiscard]] Outcome applyGlobalPassword(const DataDir& dir, Users& users, const QString& password,
                                          const InstallationSettings& install);

}  // namespace UserSetup

}  // namespace kelvo
