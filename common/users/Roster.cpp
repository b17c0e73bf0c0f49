#include "users/Roster.h"

#include <QDir>
#include <QFile>

#include "core/DataDir.h"
#include "core/ShareLock.h"
#include "core/TextFile.h"
#include "users/InstallationSettings.h"
#include "users/PasswordRecord.h"

namespace kelvo::Roster {

namespace {

QString readInto(const QString& path, QStringList& lines) {
    const ReadResult r = readLines(path);
    lines = r.lines;
    return (r.ok || r.missing) ? QString() : r.error;
}

// The two files are written one after the other, so a program stopped between
// them would leave every record after a removed user on the next user's line.
// A save therefore first writes both lists to a journal of its own, and
// removes it only once both files are written: the count of roster lines, the
// roster lines, then as many records.
QStringList journalOf(const QStringList& rosterLines, const QStringList& store) {
    return QStringList{QString::number(rosterLines.size())} + rosterLines + store;
}

QString journalPath(const DataDir& dir) {
    return dir.path(QStringLiteral("pn32.tmp"));
}

// The roster and the password store are rewritten together, and a password
// change rewrites one line of the store: one program at a time, so that no
// workstation writes records back in an order another has just changed,
// which would give users each other's passwords.
class UsersLock : public ShareLock {
public:
    // `saving`: the file the user knows is being saved, for messages.
    UsersLock(const DataDir& dir, const QString& saving) : ShareLock(dir.path(QStringLiteral("users.lock")), saving) {}
};

// A journal left behind finishes its save before either file is read. The
// caller holds the users' lock.
QString finishJournal(const DataDir& dir) {
    const QString journal = journalPath(dir);
    if (!QFile::exists(journal))
        return {};
    const ReadResult r = readLines(journal);
    if (r.missing)
        return {};  // finished meanwhile by its own program
    if (!r.ok)
        return r.error;
    bool ok = false;
    const int n = r.lines.value(0).toInt(&ok);
    // Written whole or not at all, so one that does not add up is no journal of ours.
    if (ok && n >= 0 && r.lines.size() == 1 + 2 * qsizetype(n)) {
        if (QString err = writeLines(dir.passwordStore(), r.lines.mid(1 + n)); !err.isEmpty())
            return err;
        if (QString err = writeLines(dir.rosterFile(), r.lines.mid(1, n)); !err.isEmpty())
            return err;
    }
    QFile::remove(journal);
    return {};
}

QString finishInterruptedSave(const DataDir& dir) {
    // Looked at first without the lock: a journal is there only while a save
    // is under way, or after one was stopped.
    if (!QFile::exists(journalPath(dir)))
        return {};
    UsersLock lock(dir, dir.passwordStore());
    if (!lock.acquire())
        return lock.error();
    return finishJournal(dir);
}

// The store as it is now, read under the users' lock.
QString lockedStore(const DataDir& dir, QStringList& store) {
    if (QString err = finishJournal(dir); !err.isEmpty())
        return err;
    return readInto(dir.passwordStore(), store);
}

QString lockedRoster(const DataDir& dir, QStringList& roster) {
    if (QString err = finishJournal(dir); !err.isEmpty())
        return err;
    return readInto(dir.rosterFile(), roster);
}

}  // namespace

Line split(const QString& rosterLine) {
    if (!rosterLine.isEmpty() && (rosterLine[0] == kManagerFlag || rosterLine[0] == kMustChangeFlag))
        return {rosterLine[0], rosterLine.mid(1)};
    return {QChar(), rosterLine};
}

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

QString recordFor(const QStringList& storeLines, int line, const InstallationSettings& install) {
    const QString record = (line >= 1 && line <= storeLines.size()) ? storeLines[line - 1] : QString();
    return record.isEmpty() ? install.initialUserRecord() : record;
}

QString load(const DataDir& dir, QStringList& rosterLines) {
    if (QString err = finishInterruptedSave(dir); !err.isEmpty())
        return err;
    return readInto(dir.rosterFile(), rosterLines);
}

QString loadStore(const DataDir& dir, QStringList& storeLines) {
    if (QString err = finishInterruptedSave(dir); !err.isEmpty())
        return err;
    return readInto(dir.passwordStore(), storeLines);
}

bool verifyPassword(const DataDir& dir, const InstallationSettings& install, int line, const QString& typed,
                    QString* error) {
    QStringList store;
    const QString err = loadStore(dir, store);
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
    UsersLock lock(dir, dir.passwordStore());
    if (!lock.acquire())
        return lock.error();
    QStringList store;
    if (QString err = lockedStore(dir, store); !err.isEmpty())
        return err;
    const QString record = install.makeRecord(password);
    if (record.isEmpty())
        return QStringLiteral("Unable to make a password record: the system's random source failed.");
    while (store.size() < line)
        store.append(QString());
    store[line - 1] = record;
    return writeLines(dir.passwordStore(), store);
}

QString clearMustChange(const DataDir& dir, const QString& name) {
    UsersLock lock(dir, dir.rosterFile());
    if (!lock.acquire())
        return lock.error();
    QStringList roster;
    if (QString err = lockedRoster(dir, roster); !err.isEmpty())
        return err;
    // Blanks between the flag and the name are ignored too: a name typed with a
    // leading blank gets "+" put in front of it, and its user must still be
    // able to clear the flag.
    const QString wanted = name.trimmed();
    for (QString& l : roster) {
        const QString t = l.trimmed();
        if (t.startsWith(kMustChangeFlag) && t.mid(1).trimmed() == wanted) {
            l = name;
            return writeLines(dir.rosterFile(), roster);
        }
    }
    return {};
}

QString saveUsers(const DataDir& dir, const QStringList& rosterLines, const QStringList& records) {
    QStringList store = records;
    while (store.size() < rosterLines.size())
        store.append(QString());
    store = store.mid(0, rosterLines.size());
    UsersLock lock(dir, dir.rosterFile());
    if (!lock.acquire())
        return lock.error();
    // The store first; if the roster then cannot be written, the old store goes
    // back, so no record is ever left shifted onto another user's line.
    const ReadResult oldStore = readLines(dir.passwordStore());
    if (!oldStore.ok && !oldStore.missing)
        return oldStore.error;
    // The journal is a file of our own beside them; the user needs to hear
    // which of the files they know could not be saved.
    if (QString err = writeLines(journalPath(dir), journalOf(rosterLines, store)); !err.isEmpty())
        return QStringLiteral("Unable to save the users to %1 and %2. %3")
            .arg(QDir::toNativeSeparators(dir.rosterFile()), QDir::toNativeSeparators(dir.passwordStore()), err);
    if (QString err = writeLines(dir.passwordStore(), store); !err.isEmpty()) {
        QFile::remove(journalPath(dir));
        return err;
    }
    if (QString err = writeLines(dir.rosterFile(), rosterLines); !err.isEmpty()) {
        // When the old store cannot be put back, the journal stays: the next
        // program to read the users finishes the save once it can write.
        if (const QString undo = writeLines(dir.passwordStore(), oldStore.lines); !undo.isEmpty())
            err += QStringLiteral(
                       "\nThe password store was already written and could not be put back as it was: "
                       "%1\nUntil the users are saved again, a user may have another user's password.")
                       .arg(undo);
        else
            QFile::remove(journalPath(dir));
        return err;
    }
    QFile::remove(journalPath(dir));
    return {};
}

QString setMustChangeForAll(const DataDir& dir) {
    UsersLock lock(dir, dir.rosterFile());
    if (!lock.acquire())
        return lock.error();
    QStringList roster;
    if (QString err = lockedRoster(dir, roster); !err.isEmpty())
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
