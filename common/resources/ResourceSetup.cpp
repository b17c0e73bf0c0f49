#include "resources/ResourceSetup.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "resources/ResourceList.h"
#include "resources/Timetable.h"

namespace kelvo::ResourceSetup {

namespace {

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool validIndex(const QStringList& entries, int index) {
    return index >= 0 && index < entries.size();
}

// Bare names compare without regard to case: on the file systems the data
// directory usually lives on, two such names would share one folder.
bool isOnList(const QStringList& entries, const QString& name, int skip) {
    for (int i = 0; i < entries.size(); ++i)
        if (i != skip && ResourceList::bareName(entries[i]).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString alreadyOnList(const QString& name) {
    return QStringLiteral("A resource named %1 is already on the list. Please choose another name.").arg(name);
}

QString folderInTheWay(const QString& folder) {
    return QStringLiteral("The folder %1 already exists. Please choose another name.").arg(shown(folder));
}

QString namesNoFolder(const QString& entry) {
    return QStringLiteral(
               "The entry %1 does not name a resource folder inside the labs folder, so it cannot be "
               "changed here. Nothing was changed.")
        .arg(entry);
}

QString folderMissing(const QString& name, const QString& folder) {
    return QStringLiteral("The folder of the resource %1 (%2) is missing. Nothing was changed.")
        .arg(name, shown(folder));
}

// One exclusion list to be rewritten, with what to put back if a later step fails.
struct ListRewrite {
    QString path;
    QStringList before;
    QStringList after;
};

QString planExclusions(const DataDir& dir, const QString& oldName, const QString& newName, QList<ListRewrite>& plan) {
    for (const QString& path : {dir.pendingExclusions(), dir.usageExclusions()}) {
        const ReadResult r = readLines(path);
        if (r.missing)
            continue;
        if (!r.ok)
            return r.error;
        const QStringList after = rewriteExclusions(r.lines, oldName, newName);
        if (after != r.lines)
            plan.append({path, r.lines, after});
    }
    return {};
}

// Puts the lists back as they were. Returns what could not be put back, to be
// added to the error of the step that failed: the user must learn that a list
// kept its change although the rest was undone.
QString restoreExclusions(const QList<ListRewrite>& written) {
    QString notRestored;
    for (const ListRewrite& w : written)
        if (const QString error = writeLines(w.path, w.before); !error.isEmpty())
            notRestored += QStringLiteral("\nThe list %1 was already changed and could not be put back as it was: %2")
                               .arg(shown(w.path), error);
    return notRestored;
}

QString writeExclusions(const QList<ListRewrite>& plan) {
    for (int i = 0; i < plan.size(); ++i) {
        const QString error = writeLines(plan[i].path, plan[i].after);
        if (!error.isEmpty())
            return error + restoreExclusions(plan.mid(0, i));
    }
    return {};
}

// A name beside the folder that no resource can have, as resource names never
// contain a full stop.
QString asideName(const QString& folder, const QString& why = QStringLiteral("deleting")) {
    QString aside = folder + u'.' + why;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = folder + u'.' + why + QString::number(n);
    return aside;
}

// A change of letter case alone goes through a name beside the folder: where
// names compare without regard to case (Windows, a Samba share), the new name
// is taken to be the folder itself, and a rename onto it is refused.
bool renameFolder(const QString& from, const QString& to) {
    if (from == to || from.compare(to, Qt::CaseInsensitive) != 0)
        return QDir().rename(from, to);
    const QString between = asideName(from, QStringLiteral("renaming"));
    if (!QDir().rename(from, between))
        return false;
    if (QDir().rename(between, to))
        return true;
    QDir().rename(between, from);
    return false;
}

// Moves a folder back where it was after a later step failed. Returns what to
// add to that step's error when the folder could not be moved back.
QString moveBack(const QString& moved, const QString& original) {
    if (renameFolder(moved, original))
        return {};
    return QStringLiteral(
               "\nThe folder %1 was already moved to %2 and could not be moved back. Please rename it "
               "back to %1.")
        .arg(shown(original), shown(moved));
}

Outcome writeList(const DataDir& dir, QStringList& entries, const QStringList& next, int index) {
    const QString error = ResourceList::write(dir, next);
    if (!error.isEmpty())
        return {error};
    entries = next;
    return {{}, true, index};
}

}  // namespace

bool hasInvalidCharacter(const QString& name, bool commaAllowed) {
    static const QString kRefused = QStringLiteral(",!.*@/\\#%&$:\"<>|?");
    for (const QChar c : name)
        if ((kRefused.contains(c) && !(commaAllowed && c == u',')) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return name.trimmed().startsWith(u'+');
}

QStringList rewriteExclusions(const QStringList& lines, const QString& oldName, const QString& newName) {
    QStringList out;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (trimmed != oldName)
            out << line;
        else if (!newName.isEmpty())
            out << newName;
    }
    return out;
}

Outcome add(const DataDir& dir, QStringList& entries, const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    const QString folder = dir.resourceFolder(name);
    if (hasInvalidCharacter(name, false) || folder.isEmpty())
        return {kInvalidCharacter};
    if (isOnList(entries, name, -1))
        return {alreadyOnList(name)};
    if (QFileInfo::exists(folder))
        return {folderInTheWay(folder)};

    // The folder and its timetable come first, so a resource on the list always has them.
    if (!QDir().mkpath(folder))
        return {QStringLiteral("Unable to create the folder %1.").arg(shown(folder))};
    QString error = TimetableFile::writeNew(dir, name);
    QStringList next = entries;
    next << name;
    if (error.isEmpty())
        error = ResourceList::write(dir, next);
    if (!error.isEmpty()) {
        if (!QDir(folder).removeRecursively())
            error += QStringLiteral(
                         "\nThe folder %1 was already made and could not be removed again. Please delete "
                         "it.")
                         .arg(shown(folder));
        return {error};
    }
    entries = next;
    return {{}, true, static_cast<int>(entries.size() - 1)};
}

Outcome rename(const DataDir& dir, QStringList& entries, int index, const QString& typed) {
    if (!validIndex(entries, index))
        return {};
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return {};
    const QString to = dir.resourceFolder(name);
    if (hasInvalidCharacter(name, true) || to.isEmpty())
        return {kInvalidCharacter};
    const QString oldName = ResourceList::bareName(entries[index]);
    const QString from = dir.resourceFolder(oldName);
    if (from.isEmpty())
        return {namesNoFolder(entries[index])};
    if (isOnList(entries, name, index))
        return {alreadyOnList(name)};
    if (!QFileInfo(from).isDir())
        return {folderMissing(oldName, from)};
    // Keeping the name (only dropping the lock marker) or changing only its
    // case moves the folder onto itself, which is no clash.
    const bool sameFolder = name == oldName;
    if (name.compare(oldName, Qt::CaseInsensitive) != 0 && QFileInfo::exists(to))
        return {folderInTheWay(to)};

    QList<ListRewrite> plan;
    QString error = planExclusions(dir, oldName, name, plan);
    if (!error.isEmpty())
        return {error};
    if (!sameFolder && !renameFolder(from, to))
        return {
            QStringLiteral("Unable to rename the folder %1 to %2. Nothing was changed.").arg(shown(from), shown(to))};
    const auto undoFolder = [&]() -> QString { return sameFolder ? QString() : moveBack(to, from); };
    error = writeExclusions(plan);
    if (!error.isEmpty())
        return {error + undoFolder()};
    QStringList next = entries;
    next[index] = name;
    Outcome out = writeList(dir, entries, next, index);
    if (!out.error.isEmpty()) {
        out.error += restoreExclusions(plan);
        out.error += undoFolder();
    }
    return out;
}

Outcome remove(const DataDir& dir, QStringList& entries, int index) {
    if (!validIndex(entries, index))
        return {};
    const QString name = ResourceList::bareName(entries[index]);
    const QString folder = dir.resourceFolder(name);
    if (folder.isEmpty())
        return {namesNoFolder(entries[index])};
    if (!QFileInfo(folder).isDir())
        return {folderMissing(name, folder)};
    QList<ListRewrite> plan;
    QString error = planExclusions(dir, name, QString(), plan);
    if (!error.isEmpty())
        return {error};

    // Deleting cannot be undone, so the folder is only moved aside until both
    // lists are written; a folder that cannot be moved (a file in it open
    // elsewhere) stops the delete before anything has changed.
    const QString aside = asideName(folder);
    if (!QDir().rename(folder, aside))
        return {QStringLiteral("Unable to delete the folder %1: it could not be moved. A file in it may be in use. "
                               "Nothing was changed.")
                    .arg(shown(folder))};
    error = writeExclusions(plan);
    if (!error.isEmpty())
        return {error + moveBack(aside, folder)};
    QStringList next = entries;
    next.removeAt(index);
    Outcome out = writeList(dir, entries, next, -1);
    if (!out.error.isEmpty()) {
        out.error += restoreExclusions(plan);
        out.error += moveBack(aside, folder);
        return out;
    }
    if (!QDir(aside).removeRecursively())
        out.error = QStringLiteral(
                        "The resource %1 was removed, but its folder could not be deleted completely. "
                        "Please delete the folder %2.")
                        .arg(name, shown(aside));
    return out;
}

Outcome lock(const DataDir& dir, QStringList& entries, int index) {
    if (!validIndex(entries, index) || entries[index].startsWith(u'*'))
        return {};
    QStringList next = entries;
    // "*" before a "+" marker would make the "+" part of the bare name, which
    // then no longer names the folder; the "*" takes its place instead.
    const QString& entry = entries[index];
    next[index] = QStringLiteral("*") + (entry.startsWith(u'+') ? entry.mid(1) : entry);
    return writeList(dir, entries, next, index);
}

Outcome unlock(const DataDir& dir, QStringList& entries, int index) {
    if (!validIndex(entries, index) || !entries[index].startsWith(u'*'))
        return {};
    QStringList next = entries;
    next[index] = entries[index].mid(1);
    return writeList(dir, entries, next, index);
}

Outcome moveUp(const DataDir& dir, QStringList& entries, int index) {
    if (!validIndex(entries, index) || index == 0)
        return {{}, false, index};
    QStringList next = entries;
    next.swapItemsAt(index, index - 1);
    return writeList(dir, entries, next, index - 1);
}

Outcome moveDown(const DataDir& dir, QStringList& entries, int index) {
    if (!validIndex(entries, index) || index == entries.size() - 1)
        return {{}, false, index};
    QStringList next = entries;
    next.swapItemsAt(index, index + 1);
    return writeList(dir, entries, next, index + 1);
}

}  // namespace kelvo::ResourceSetup
