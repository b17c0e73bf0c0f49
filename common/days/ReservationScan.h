#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "days/DayFile.h"
#include "days/DayIndex.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"

namespace kelvo {

class DataDir;

// One block a user holds on one date, with its place in the resource's day.
struct Reservation {
    QDate date;
    QString resource;
    int block = 0;  // position in the day, from 0
    // The timetable's label of the block; empty when the resource's timetable
    // is not set up, so the block's time is not known.
    QString label;
    // Minutes after midnight. Only a "Times" timetable says when a block
    // starts: periods and custom blocks have a length but no clock time.
    std::optional<int> start;
    std::optional<int> end;
    QString activity;

    bool timed() const { return start.has_value() && end.has_value(); }
    bool operator==(const Reservation&) const = default;
};

// Blocks of one date and resource that follow each other: one stretch of
// time in a calendar. Blocks with clock times join when one ends where the
// next starts; blocks without them join when they are neighbours in the day.
// The activity may change from block to block within one event.
struct ReservationEvent {
    QDate date;
    QString resource;
    int firstBlock = 0;
    int lastBlock = 0;
    std::optional<int> start;  // of the first block
    std::optional<int> end;    // of the last block
    QStringList labels;        // the blocks' labels, in order
    QStringList activities;    // the distinct activities, in order of first use

    bool timed() const { return start.has_value() && end.has_value(); }
    // What a calendar shows as the event's title: the activities, or the
    // resource when no block has one.
    QString summary() const;
    bool operator==(const ReservationEvent&) const = default;
};

// The start and end of each time block of a timetable, as the schedule
// screen lays out the blocks; nothing when the timetable is not set up.
struct ClockBlock {
    QString label;
    std::optional<int> start;
    std::optional<int> end;
};
std::optional<QList<ClockBlock>> clockBlocks(const Timetable& timetable);

// One date of a resource as the scan found it.
struct ScannedDay {
    QDate date;
    QList<DayEntry> entries;
};

// The user's blocks in one resource's days: a block counts when the day file
// names the user as its holder and no recurring entry holds it that date
// (a recurring entry wins over the day file, as on the schedule screen).
// `blocks` empty: the timetable is not set up, and every holder line counts.
QList<Reservation> reservationsIn(const QString& resource, const std::optional<QList<ClockBlock>>& blocks,
                                  const RecurringRecord& record, const QList<QDate>& inactive,
                                  const QList<ScannedDay>& days, const QString& user);

// By date, then time (blocks with clock times first, by start; then by their
// place in the day), then resource.
void sortReservations(QList<Reservation>& reservations);

// Sorted reservations into events, in the same order.
QList<ReservationEvent> groupIntoEvents(const QList<Reservation>& sorted);

struct ReservationScanResult {
    QList<Reservation> reservations;  // sorted
    QStringList errors;               // files that could not be read, named
};

// The user's reservations from `from` through `through` in every resource.
// The day files come through this workstation's day index, checked against
// the share: each resource folder is listed once and only the files that
// changed since they were last read are read. The timetable and recurring
// schedule are read only of the resources where the user holds a block.
// `Trust::Remembered` takes the day files as the index remembers them,
// without asking the share about them: a first answer to show at once, for
// a checked scan to confirm or correct.
[[nodiscard]] ReservationScanResult scanReservations(const DataDir& dir, const QStringList& bareNames,
                                                     const QString& user, const QDate& from, const QDate& through,
                                                     const QList<QDate>& inactive,
                                                     DayIndex::Trust trust = DayIndex::Trust::Checked);

}  // namespace kelvo
