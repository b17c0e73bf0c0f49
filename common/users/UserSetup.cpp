/*
 * Applies changes to the user list in memory and on disk as one step. Each change checks its
 * input, edits a copy of the caller's users and hands it to a common save, which writes through
 * Roster and replaces the caller's list only once that has succeeded. Lines and records run
 * parallel, so whatever adds or removes a line does the same to its record. Input that leaves
 * nothing to do gives a default outcome, while a refusal or failed write gives an error text.
 */
#include "users/UserSetup.h"

#include <algorithm>

#include "users/InstallationSettings.h"
#include "users/PasswordRecord.h"
#include "users/Roster.h"
#include "users/UserRewrite.h"

namespace kelvo::UserSetup {

namespace {

// Also guards access to the records, which relies on there being one record for each line.
bool validIndex(const Users& users, int index) {
    return index >= 0 && index < users.lines.size();
}

// The name part of a roster line, as the duplicate check compares it: "*Ann"
// names the same user as "ann ".
QString comparable(const QString& line) {
    return Roster::split(line).name.trimmed().toLower();
}

Outcome failed(const QString& error) {
    Outcome out;
    out.error = error;
    return out;
}

// The index is only passed on in the outcome; callers give -1 when the change leaves no single
// line to point at.
Outcome save(const DataDir& dir, Users& users, const Users& next, int index) {
    const QString error = Roster::saveUsers(dir, next.lines, next.records);
    if (!error.isEmpty())
        return failed(error);
    users = next;
    Outcome out;
    out.changed = true;
    out.index = index;
    return out;
}

}  // namespace

Users listed(const QStringList& rosterLines, const QStringList& storeLines) {
    Users users;
    for (int i = 0; i < rosterLines.size(); ++i) {
        if (Roster::split(rosterLines[i]).name.trimmed().isEmpty())
            continue;
        users.lines << rosterLines[i];
        // A store shorter than the roster yields empty strings here, which keeps both lists the
        // same length.
        users.records << storeLines.value(i);
    }
    return users;
}

QString load(const DataDir& dir, Users& users) {
    // Cleared first, so after a failed load the caller holds no users rather than stale ones.
    users = {};
    QStringList roster, store;
    QStringList errors;
    if (QString e = Roster::load(dir, roster); !e.isEmpty())
        errors << e;
    // Read even when the roster failed, so that one message can report both errors.
    if (QString e = Roster::loadStore(dir, store); !e.isEmpty())
        errors << e;
    if (!errors.isEmpty())
        return errors.join(u'\n');
    users = listed(roster, store);
    return {};
}

QString nameRefusal(const Users& users, const QString& typed) {
    const QString wanted = comparable(typed);
    if (std::any_of(users.lines.cbegin(), users.lines.cend(),
                    [&](const QString& line) { return comparable(line) == wanted; }))
        return kNameTaken;
    // Tested without the flag, as the name alone is what has to stand on a holder line.
    if (!UserRewrite::canBeHolder(Roster::split(typed).name))
        return kNotAHolder;
    return {};
}

QString managerRefusal(const Users& users, int index) {
    if (validIndex(users, index) && users.lines[index].startsWith(Roster::kMustChangeFlag))
        return kMustChangeFirst;
    return {};
}

QString recordOf(const Users& users, int index, const InstallationSettings& install) {
    // Roster counts lines from 1. An empty record falls back to the installation's initial user
    // record.
    return Roster::recordFor(users.records, index + 1, install);
}

Outcome add(const DataDir& dir, Users& users, const QString& typed, const QString& globalRecord) {
    if (typed.trimmed().isEmpty())
        return {};
    if (QString refusal = nameRefusal(users, typed); !refusal.isEmpty())
        return failed(refusal);
    Users next = users;
    next.lines << typed;
    next.records << globalRecord;
    return save(dir, users, next, static_cast<int>(next.lines.size() - 1));
}

Outcome rename(const DataDir& dir, Users& users, int index, const QString& typed) {
    if (!validIndex(users, index))
        return {};
    if (QString refusal = nameRefusal(users, typed); !refusal.isEmpty())
        return failed(refusal);
    // Taken before the save, which overwrites the list it is read from.
    const QString oldName = Roster::split(users.lines[index]).name;
    Users next = users;
    // The typed text replaces the whole line, so a flag stays only if it was typed as well.
    next.lines[index] = typed;
    Outcome out = save(dir, users, next, index);
    if (out.changed) {
        out.oldName = oldName;
        out.newName = Roster::split(typed).name;
    }
    return out;
}

Outcome remove(const DataDir& dir, Users& users, int index) {
    if (!validIndex(users, index))
        return {};
    const QString oldName = Roster::split(users.lines[index]).name;
    Users next = users;
    next.lines.removeAt(index);
    next.records.removeAt(index);
    Outcome out = save(dir, users, next, -1);
    if (out.changed)
        out.oldName = oldName;
    return out;
}

Outcome setPassword(const DataDir& dir, Users& users, int index, const QString& typed,
                    const InstallationSettings& install) {
    if (!validIndex(users, index) || typed.trimmed().isEmpty())
        return {};
    // A password that already matches is no change. Case is ignored in the match, so typing
    // "SECRET" over "secret" keeps the old record.
    if (PasswordRecord::verify(recordOf(users, index, install), typed))
        return {};
    const QString record = install.makeRecord(typed);
    if (record.isEmpty())
        return failed(kNoRandom);
    Users next = users;
    next.records[index] = record;
    return save(dir, users, next, index);
}

Outcome toggleManager(const DataDir& dir, Users& users, int index) {
    if (!validIndex(users, index))
        return {};
    if (QString refusal = managerRefusal(users, index); !refusal.isEmpty())
        return failed(refusal);
    Users next = users;
    QString& line = next.lines[index];
    // A "+" line was refused above, so the line starts with "*" or gets one put in front.
    if (line.startsWith(Roster::kManagerFlag))
        line.remove(0, 1);
    else
        line.prepend(Roster::kManagerFlag);
    return save(dir, users, next, index);
}

Outcome toggleMustChange(const DataDir& dir, Users& users, int index) {
    // A manager's line is passed over without an error, whereas toggleManager answers a "+" line
    // with a refusal.
    if (!validIndex(users, index) || users.lines[index].startsWith(Roster::kManagerFlag))
        return {};
    Users next = users;
    QString& line = next.lines[index];
    // Setting the flag also trims the line: " Ann " becomes "+Ann", and clearing it again gives
    // "Ann".
    if (line.startsWith(Roster::kMustChangeFlag))
        line.remove(0, 1);
    else
        line = Roster::kMustChangeFlag + line.trimmed();
    return save(dir, users, next, index);
}

Outcome applyGlobalPassword(const DataDir& dir, Users& users, const QString& password,
                            const InstallationSettings& install) {
    if (password.isEmpty())
        return {};
    const QString record = install.makeRecord(password);
    if (record.isEmpty())
        return failed(kNoRandom);
    Users next = users;
    // Every user, managers included, gets the same record, salt and all. Filling keeps the list's
    // length, so it still matches the lines.
    next.records.fill(record);
    return save(dir, users, next, -1);
}

}  // namespace kelvo::UserSetup
