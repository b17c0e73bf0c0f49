/*
 * Finds the blocks a user holds, gives them clock times where the timetable has them, and joins
 * neighbouring blocks into calendar events. scanReservations takes the days from the day index,
 * keeps those where the user is a holder, and passes them with the resource's timetable and
 * recurring record to reservationsIn; the combined list is sorted at the end. groupIntoEvents is a
 * separate step for the caller and needs that sorted order, because it extends an event only
 * forwards.
 */
#include "days/ReservationScan.h"

#include <algorithm>
#include <cmath>

#include "core/DataDir.h"
#include "days/DayIndex.h"
#include "school/Calendar.h"
#include "school/Settings.h"

namespace kelvo {

QString ReservationEvent::summary() const {
    return activities.isEmpty() ? resource : activities.join(QStringLiteral(", "));
}

std::optional<QList<ClockBlock>> clockBlocks(const Timetable& timetable) {
    const auto blocks = timeBlocks(timetable);
    if (!blocks)
        return std::nullopt;
    QList<ClockBlock> out;
    out.reserve(blocks->size());
    // Labels come first, without times. Only the branch below fills them in, so blocks of other
    // timetable types stay untimed and are later joined by position.
    for (const TimeBlock& b : *blocks)
        out.append({b.label, std::nullopt, std::nullopt});
    if (timetable.type == TimeType::Times) {
        // The same steps timeBlocks() takes: from the day start, one length at
        // a time, the last block cut short by the day end.
        const auto dayStart = ClockText::parseMinutes(timetable.start);
        const auto dayEnd = ClockText::parseMinutes(timetable.end);
        // The cap of 1440 minutes is applied before the conversion to int, so an oversized length
        // cannot overflow it.
        const double length = std::min(Settings::numericValue(timetable.length), 24.0 * 60);
        // Under the default rounding mode a half goes to the even number: 22.5 gives 22 and 37.5
        // gives 38. A step below 1 leaves the blocks without times.
        const int step = static_cast<int>(std::nearbyint(length));
        if (dayStart && dayEnd && step >= 1) {
            for (int i = 0; i < out.size(); ++i) {
                // With a start of 480, a step of 45 and an end of 600, the blocks run 480 to 525,
                // 525 to 570, and 570 to 600, the last one cut from 615.
                const int s = *dayStart + i * step;
                out[i].start = s;
                out[i].end = std::min(s + step, *dayEnd);
            }
        }
    }
    return out;
}

QList<Reservation> reservationsIn(const QString& resource, const std::optional<QList<ClockBlock>>& blocks,
                                  const RecurringRecord& record, const QList<QDate>& inactive,
                                  const QList<ScannedDay>& days, const QString& user) {
    QList<Reservation> out;
    const QString wanted = user.trimmed();
    if (wanted.isEmpty())
        return out;
    for (const ScannedDay& day : days) {
        const int dayType = record.exists() ? record.dayTypeOf(day.date, inactive) : Calendar::kNoDayType;
        // A day file may hold more blocks than the timetable; the extra ones
        // are not on the screen and are lost at the next save.
        const qsizetype count = blocks ? std::min(day.entries.size(), blocks->size()) : day.entries.size();
        for (int i = 0; i < count; ++i) {
            // The index i is the block's position in both the day file and the recurring record,
            // so the two must number blocks alike. The name must match exactly, case included.
            if (day.entries[i].holder != wanted || !record.recurringEntry(dayType, i).isEmpty())
                continue;
            Reservation r;
            r.date = day.date;
            r.resource = resource;
            r.block = i;
            r.activity = day.entries[i].activity.trimmed();
            if (blocks) {
                r.label = (*blocks)[i].label;
                r.start = (*blocks)[i].start;
                r.end = (*blocks)[i].end;
            }
            out.append(r);
        }
    }
    return out;
}

void sortReservations(QList<Reservation>& reservations) {
    std::stable_sort(reservations.begin(), reservations.end(), [](const Reservation& a, const Reservation& b) {
        if (a.date != b.date)
            return a.date < b.date;
        // Past this test both are timed or both are not, which is what makes reading `start` below
        // allowed and keeps the ordering consistent.
        if (a.timed() != b.timed())
            return a.timed();
        if (a.timed() && *a.start != *b.start)
            return *a.start < *b.start;
        // Resource is compared before block, so the untimed blocks of one resource stay together
        // in rising order, as groupIntoEvents needs to join them.
        if (a.resource != b.resource)
            return a.resource < b.resource;
        return a.block < b.block;
    });
}

QList<ReservationEvent> groupIntoEvents(const QList<Reservation>& sorted) {
    QList<ReservationEvent> events;
    // Per date and resource, the event that a following block may extend.
    auto follows = [](const ReservationEvent& e, const Reservation& r) {
        if (e.date != r.date || e.resource != r.resource || e.timed() != r.timed())
            return false;
        // Timed blocks must touch exactly: an event ending at 525 takes a block starting at 525,
        // but not one at 530. Untimed ones need the next block number, so the same block given
        // twice starts a second event.
        return r.timed() ? *e.end == *r.start : r.block == e.lastBlock + 1;
    };
    for (const Reservation& r : sorted) {
        // Searches from the back because events of other resources may lie in between. With A 480
        // to 525, B 480 to 525, then A 525 to 570, the third block passes over B and extends A to
        // 570. Only the latest matching event is tried, so one before a gap is not extended again.
        auto open = std::find_if(events.rbegin(), events.rend(), [&](const ReservationEvent& e) {
            return e.date == r.date && e.resource == r.resource && e.timed() == r.timed();
        });
        if (open != events.rend() && follows(*open, r)) {
            open->lastBlock = r.block;
            open->end = r.end;
            open->labels << r.label;
            if (!r.activity.isEmpty() && !open->activities.contains(r.activity))
                open->activities << r.activity;
            continue;
        }
        ReservationEvent e;
        e.date = r.date;
        e.resource = r.resource;
        e.firstBlock = e.lastBlock = r.block;
        e.start = r.start;
        e.end = r.end;
        e.labels << r.label;
        if (!r.activity.isEmpty())
            e.activities << r.activity;
        events.append(e);
    }
    return events;
}

ReservationScanResult scanReservations(const DataDir& dir, const QStringList& bareNames, const QString& user,
                                       const QDate& from, const QDate& through, const QList<QDate>& inactive,
                                       DayIndex::Trust trust) {
    ReservationScanResult result;
    const QString wanted = user.trimmed();
    // A name that reads as an activity line or a free block holds nothing.
    if (wanted.isEmpty() || wanted.startsWith(u'?') || wanted == kAvailable)
        return result;
    const QList<DayIndex::Folder> scanned = DayIndex::scanDays(dir, bareNames, from, through, trust);

    // Folders and names are paired by position, so the scan must return its folders in the order
    // of `bareNames`.
    for (int f = 0; f < scanned.size() && f < bareNames.size(); ++f) {
        QList<ScannedDay> days;
        for (const DayIndex::Day& day : scanned[f].days) {
            if (day.kind != DayIndex::Kind::File)
                continue;
            if (!day.ok) {
                result.errors << day.error;
                continue;
            }
            const bool holds = std::any_of(day.entries.cbegin(), day.entries.cend(),
                                           [&](const DayEntry& e) { return e.holder == wanted; });
            if (holds)
                days.append({DayFile::dateOf(day.name), day.entries});
        }
        // Leaves before the timetable and recurring record are read, which saves those reads for
        // resources where the user holds nothing.
        if (days.isEmpty())
            continue;
        const QString& name = bareNames[f];
        Timetable timetable;
        bool missing = false;
        std::optional<QList<ClockBlock>> blocks;
        // A missing timetable is not an error. In that case, and after a failed read, `blocks`
        // stays empty and the reservations are still listed, without labels or times.
        if (QString err = TimetableFile::read(dir, name, timetable, &missing); err.isEmpty())
            blocks = clockBlocks(timetable);
        else if (!missing)
            result.errors << err;
        RecurringRecord record;
        // A failed load is reported but does not drop the resource; its days are still evaluated
        // with `record` as the load left it.
        if (QString err = RecurringRecord::load(dir, name, record); !err.isEmpty())
            result.errors << err;
        result.reservations << reservationsIn(name, blocks, record, inactive, days, wanted);
    }
    // Sorting waits until all resources are in, since the loop adds them one resource after
    // another and the order wanted is by date first.
    sortReservations(result.reservations);
    return result;
}

}  // namespace kelvo
