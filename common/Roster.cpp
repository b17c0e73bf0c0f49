/*
 * Keeps two text files in step: the roster, with one user per line and flag characters in front of
 * the name, and the password store, where the record on line n belongs to the user on roster line
 * n. Line numbers are counted from 1, and the line that find gives is what the password functions
 * take. Functions that return a QString return an error text, empty on success, apart from
 * recordFor, which returns a record.
 */
#include "Roster.h"

#include "DataDir.h"
#include "InstallationSettings.h"
#include "PasswordRecord.h"
#include "TextFile.h"

namespace kelvo::Roster {

namespace {

// A missing file counts as an empty one and is no error.
QString readInto(const QString& path, QStringList& lines) {
    const ReadResult r = readLines(path);
    lines = r.lines;
    return (r.ok || r.missing) ? QString() : r.error;
}

}  // namespace

Line split(const QString& rosterLine) {
    if (!rosterLine.isEmpty() && (rosterLine[0] == kManagerFlag || rosterLine[0] == kMustChangeFlag))
        return {rosterLine[0], rosterLine.mid(1)};
    return {QChar(), rosterLine};
}

// The manager flag is looked for first and the must-change flag after it, so one line can carry
// both in that order. The rest must equal the name exactly, blanks and case included, and the
// first match wins.
Lookup find(const QStringList& rosterLines, const QString& name) {
    for (int i = 0; i < rosterLines.size(); ++i) {
        QStringView rest(rosterLines[i]);
        Lookup l;
        if (rest.startsWith(kManagerFlag)) {
            l.isManager = true;
            rest = rest.mid(1);
        }
        if (rest.startsWith(kMustChangeFlag)) {
            l.mustChange = true;
            rest = rest.mid(1);
        }
        if (rest == name) {
            l.line = i + 1;
            return l;
        }
    }
    return {};
}

QStringList signInNames(const QStringList& rosterLines) {
    QStringList names;
    for (const QString& l : rosterLines) {
        const QString name = split(l).name;
        if (!name.trimmed().isEmpty())
            names.append(name);
    }
    return names;
}

// A line past the end of the store and an empty record mean the same: the user still has the
// installation's initial record. With three store lines, user 5 gets it.
QString recordFor(const QStringList& storeLines, int line, const InstallationSettings& install) {
    const QString record = (line >= 1 && line <= storeLines.size()) ? storeLines[line - 1] : QString();
    return record.isEmpty() ? install.initialUserRecord() : record;
}

QString load(const DataDir& dir, QStringList& rosterLines) {
    return readInto(dir.rosterFile(), rosterLines);
}

QString loadStore(const DataDir& dir, QStringList& storeLines) {
    return readInto(dir.passwordStore(), storeLines);
}

bool verifyPassword(const DataDir& dir, const InstallationSettings& install, int line, const QString& typed,
                    QString* error) {
    QStringList store;
    const QString err = loadStore(dir, store);
    // A false result with an error text means the store could not be read; a wrong password also
    // gives false but leaves the error untouched.
    if (!err.isEmpty()) {
        if (error)
            *error = err;
        return false;
    }
    return PasswordRecord::verify(recordFor(store, line, install), typed);
}

QString setPassword(const DataDir& dir, const InstallationSettings& install, int line, const QString& password) {
    if (line < 1)
        return QStringLiteral("No such user.");
    QStringList store;
    if (QString err = loadStore(dir, store); !err.isEmpty())
        return err;
    const QString record = install.makeRecord(password);
    // An empty record must not be stored, since recordFor would read it as the initial one.
    if (record.isEmpty())
        return QStringLiteral("Unable to make a password record: the system's random source failed.");
    while (store.size() < line)
        store.append(QString());
    store[line - 1] = record;
    return writeLines(dir.passwordStore(), store);
}

QString clearMustChange(const DataDir& dir, const QString& name) {
    QStringList roster;
    if (QString err = load(dir, roster); !err.isEmpty())
        return err;
    // Blanks between the flag and the name are ignored too: a name typed with a
    // leading blank gets "+" put in front of it, and its user must still be
    // able to clear the flag.
    const QString wanted = name.trimmed();
    for (QString& l : roster) {
        const QString t = l.trimmed();
        if (t.startsWith(kMustChangeFlag) && t.mid(1).trimmed() == wanted) {
            // The name goes back as it was passed in, blanks included, because find compares it
            // exactly.
            l = name;
            return writeLines(dir.rosterFile(), roster);
        }
    }
    // With no flagged line for this name there is nothing to write, which counts as success.
    return {};
}

QString saveUsers(const DataDir& dir, const QStringList& rosterLines, const QStringList& records) {
    QStringList store = records;
    while (store.size() < rosterLines.size())
        store.append(QString());
    // Records beyond the last user are dropped, so that a user added later on such a line does not
    // inherit one.
    store = store.mid(0, rosterLines.size());
    // The store first; if the roster then cannot be written, the old store goes
    // back, so no record is ever left shifted onto another user's line.
    const ReadResult oldStore = readLines(dir.passwordStore());
    // Without the old content there would be nothing to put back, so an unreadable store stops the
    // save before anything is written.
    if (!oldStore.ok && !oldStore.missing)
        return oldStore.error;
    if (QString err = writeLines(dir.passwordStore(), store); !err.isEmpty())
        return err;
    if (QString err = writeLines(dir.rosterFile(), rosterLines); !err.isEmpty()) {
        if (const QString undo = writeLines(dir.passwordStore(), oldStore.lines); !undo.isEmpty())
            err += QStringLiteral("\nThe password store was already written and could not be put back as it was: "
                                  "%1\nUntil the users are saved again, a user may have another user's password.")
                       .arg(undo);
        return err;
    }
    return {};
}

QString setMustChangeForAll(const DataDir& dir) {
    QStringList roster;
    if (QString err = load(dir, roster); !err.isEmpty())
        return err;
    bool changed = false;
    for (QString& l : roster) {
        if (!l.startsWith(kManagerFlag) && !l.startsWith(kMustChangeFlag)) {
            l.prepend(kMustChangeFlag);
            changed = true;
        }
    }
    return changed ? writeLines(dir.rosterFile(), roster) : QString();
}

}  // namespace kelvo::Roster
