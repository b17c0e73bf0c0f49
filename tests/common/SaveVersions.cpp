/*
 * Writes one of two fixed contents, version 0 or 1, into each kind of data file, so that a test
 * can tell afterwards which version a file holds. saveVersion picks the helper for the kind, and
 * the helper builds the content and hands it to the program's own writer. filesOf names the files
 * to look at, while nameOf and kindOf turn a kind into text and back. Errors travel up as text,
 * with an empty string for success.
 */
#include "SaveVersions.h"

#include <QDir>
#include <QFileInfo>

#include "core/DataDir.h"
#include "days/DayFile.h"
#include "days/DaySave.h"
#include "recurring/RecurringRecord.h"
#include "resources/ResourceList.h"
#include "school/Settings.h"
#include "users/Roster.h"

namespace kelvo::test {

namespace {

const QString kDayFile = QStringLiteral("labs/Lab One/25-03-03.sch");
const QString kResource = QStringLiteral("Lab One");

// The versions differ in every block and in length, so a file mixed from the
// two, cut short or left empty matches neither.
QList<DayEntry> dayVersion(int version) {
    QList<DayEntry> day;
    // Block 2 is "Teacher 2" with "Lesson 2" in version 0 and has no activity in version 1. Block
    // 3 is free in version 0 and taken by "Another Teacher 3" in version 1.
    for (int i = 0; i < 6; ++i) {
        if (version == 0)
            day.append(i % 2 == 0 ? DayEntry{QStringLiteral("Teacher %1").arg(i), QStringLiteral("Lesson %1").arg(i)}
                                  : DayEntry());
        else
            day.append(i % 2 == 1 ? DayEntry{QStringLiteral("Another Teacher %1").arg(i), QStringLiteral("Lab work")}
                                  : DayEntry{QStringLiteral("Teacher %1").arg(i), QString()});
    }
    return day;
}

QString saveDay(const DataDir& dir, int version) {
    const QString path = dir.path(kDayFile);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("no folder for %1").arg(path);
    QList<DayEntry> now;
    if (QString err = DayFile::read(path, now); !err.isEmpty())
        return err;
    const QList<DayEntry> next = dayVersion(version);
    QList<SaveBlock> blocks;
    // Each block pairs what the file holds now with what it should hold, so the save sees an
    // up-to-date starting point. Where the read gave fewer than six entries, value(i) supplies a
    // default one.
    for (int i = 0; i < next.size(); ++i)
        blocks.append({now.value(i), next[i], false});
    const SaveOutcome out = DaySave::save(path, blocks);
    if (!out.error.isEmpty())
        return out.error;
    // Nothing else is expected to write between the read and the save, so a reported conflict
    // counts as a failure.
    return out.conflicts.isEmpty() ? QString() : QStringLiteral("conflicts reported by a lone saver");
}

// Version 1 removes a user from the middle: a store written without its roster
// would move every later record onto another user's line.
QString saveUsers(const DataDir& dir, int version) {
    // Only the encoded roster line differs between records, which ties each record to its user and
    // makes one on the wrong line recognisable.
    const auto record = [](const QString& who) {
        return QStringLiteral("pbkdf2-sha256$1000$%1$aGFzaCBvZiB0aGUgcGFzc3dvcmQgb2Yg")
            .arg(QString::fromLatin1(who.toLatin1().toBase64()));
    };
    QStringList roster = {QStringLiteral("*Ada Admin"), QStringLiteral("+Ben Bell"), QStringLiteral("Cara Cole"),
                          QStringLiteral("Dan Dale")};
    if (version == 1)
        roster.removeAt(1);
    QStringList store;
    for (const QString& line : roster)
        store.append(record(line));
    return Roster::saveUsers(dir, roster, store);
}

QString saveSettings(const DataDir& dir, int version) {
    const QString name = version == 0 ? QStringLiteral("Hillside School") : QStringLiteral("Riverside Primary School");
    // Both lines differ between the versions, so a file with only one of them changed matches
    // neither. The school names also differ in length, 15 against 24 characters.
    return Settings::update(dir.settingsFile(),
                            {{SettingsLine::SchoolName, name},
                             {SettingsLine::AdminPassword, version == 0 ? QString() : QStringLiteral("x")}});
}

QString saveRecurring(const DataDir& dir, int version) {
    RecurringRecord r;
    r.setKind(QStringLiteral("week"));
    r.setCycleLength(5);
    // Kind and cycle length are the same in both versions; the entries alone tell them apart.
    // Version 0 numbers them within each day table, version 1 repeats one text throughout.
    for (int d = 0; d < RecurringRecord::kDayTables; ++d)
        for (int b = 0; b < RecurringRecord::kEntriesPerTable; ++b)
            r.setEntry(d, b, version == 0 ? QStringLiteral("Choir %1").arg(b) : QStringLiteral("Robotics club"));
    if (!QDir().mkpath(dir.resourceFolder(kResource)))
        return QStringLiteral("no folder for %1").arg(kResource);
    return RecurringRecord::save(dir, kResource, r);
}

}  // namespace

QString nameOf(SavedFile kind) {
    switch (kind) {
        case SavedFile::Day: return QStringLiteral("day");
        case SavedFile::ResourceList: return QStringLiteral("resources");
        case SavedFile::Users: return QStringLiteral("users");
        case SavedFile::Settings: return QStringLiteral("settings");
        case SavedFile::Recurring: return QStringLiteral("recurring");
    }
    return {};
}

// Searches through nameOf, so the two directions cannot disagree. A new kind must be added to this
// list as well, or its name is not found. For an unknown name, kind keeps its value.
bool kindOf(const QString& name, SavedFile& kind) {
    for (SavedFile k :
         {SavedFile::Day, SavedFile::ResourceList, SavedFile::Users, SavedFile::Settings, SavedFile::Recurring}) {
        if (nameOf(k) == name) {
            kind = k;
            return true;
        }
    }
    return false;
}

QStringList filesOf(SavedFile kind) {
    switch (kind) {
        case SavedFile::Day: return {kDayFile};
        case SavedFile::ResourceList: return {QStringLiteral("labs/lab names.res")};
        // Two files that belong together: the save is whole only if both hold the same version.
        case SavedFile::Users: return {QStringLiteral("resource/users.res"), QStringLiteral("pn32.dll")};
        case SavedFile::Settings: return {QStringLiteral("resource/kvdata.dat")};
        case SavedFile::Recurring: return {QStringLiteral("labs/Lab One/newblocked.res")};
    }
    return {};
}

// Pass only 0 or 1. The other helpers test for 0 but saveUsers tests for 1, so a 2 would give
// version 0 of the users and version 1 of the rest.
QString saveVersion(const DataDir& dir, SavedFile kind, int version) {
    switch (kind) {
        case SavedFile::Day: return saveDay(dir, version);
        case SavedFile::ResourceList:
            // Version 1 has four entries instead of two, and "Cart" loses its leading mark.
            return ResourceList::write(dir, version == 0
                                                ? QStringList{QStringLiteral("Lab One"), QStringLiteral("*Cart")}
                                                : QStringList{QStringLiteral("Lab One"), QStringLiteral("Library"),
                                                              QStringLiteral("Gym"), QStringLiteral("Cart")});
        case SavedFile::Users: return saveUsers(dir, version);
        case SavedFile::Settings: return saveSettings(dir, version);
        case SavedFile::Recurring: return saveRecurring(dir, version);
    }
    return QStringLiteral("unknown file");
}

}  // namespace kelvo::test
