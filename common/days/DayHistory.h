#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "days/DayFile.h"

namespace kelvo {

// What one save changed in one block of a day.
struct DayChange {
    QDateTime when;  // UTC
    QString workstation;
    QString user;  // who saved
    QDate date;
    int block = 0;      // from 1, in the day's order
    QString blockTime;  // the block's label as the screen showed it
    DayEntry before;
    DayEntry after;

    bool operator==(const DayChange&) const = default;
};

// Who saves a day, and the labels of its blocks, for the changes it records.
struct ChangeAuthor {
    QString user;
    QString workstation;  // this computer's name when empty
    QDate date;           // taken from the day file's name when invalid
    QStringList blockTimes;
};

// Each day's history: a file of changes per day file, "history\yy-mm-dd.log"
// in the day file's folder (a folder of its own, so the listing of day files
// that every scan reads stays as it was). A save adds its changes at the end
// while it holds the day files' lock, and nothing ever rewrites a record: a
// save killed while adding leaves at most one torn line, which readers pass
// over. Each record is one UTF-8 line of tab-separated fields ending with a
// check of the line, so a torn or damaged line is never taken for a change.
namespace DayHistory {

QString pathFor(const QString& dayFilePath);
// The history folder of a folder of day files.
QString folderOf(const QString& dayFolder);
// The history file's name for a day file's name.
QString nameFor(const QString& dayFileName);

// The blocks whose holder or activity differ between the file as it was and
// as it is now written.
QList<DayChange> changesOf(const ChangeAuthor& author, const QList<DayEntry>& before, const QList<DayEntry>& after,
                           const QDateTime& when);

// The bytes a save adds: a line break first, so that a line torn by a killed
// save is never joined to the next save's first record.
QByteArray compose(const QList<DayChange>& changes);
// One record from a line; false for a line that is torn, damaged or foreign.
bool parseLine(const QByteArray& line, DayChange& change);

// Adds the changes to the day file's history, making its folder if needed.
// Empty on success, else why. Called under the day files' lock.
[[nodiscard]] QString append(const QString& dayFilePath, const QList<DayChange>& changes);

// A history file is read from its end, at most this much: a day's history
// is small, and a huge one (damaged, or written by something else) must not
// hold the screen.
constexpr qint64 kReadAtMost = 1 << 20;

struct Read {
    QList<DayChange> changes;  // newest first
    int damaged = 0;           // lines passed over
    bool older = false;        // the file is longer than was read: older changes are not shown
    QString error;             // a history that is there but could not be read, named
};
// A missing history has no changes and no error.
Read read(const QString& historyPath, qint64 atMost = kReadAtMost);

}  // namespace DayHistory

}  // namespace kelvo
