/*
 * Builds the day that a screen shows. loadDay reads the timetable, the recurring record and the
 * day file in turn, returns at the first one it cannot use, and otherwise passes all three to
 * assembleDay. displayLine stands apart and only formats text.
 */
#include "days/DayAssembly.h"

#include "core/DataDir.h"
#include "school/Calendar.h"

namespace kelvo {

QString displayLine(const QString& label, const QString& holder, int width) {
    const QString shown = holder.isEmpty() ? kAvailable : holder;
    QString line = label;
    if (line.size() < width)
        line += QString(width - line.size(), u'.');
    // With label "9:00", holder "Ann" and width 10, "9:00......" becomes "9:00...Ann".
    if (shown.size() >= line.size())
        return shown;
    return line.left(line.size() - shown.size()) + shown;
}

QList<DayBlock> assembleDay(const QList<TimeBlock>& timeBlocks, const RecurringRecord& record, int dayType,
                            const QList<DayEntry>& dayFile) {
    QList<DayBlock> blocks;
    blocks.reserve(timeBlocks.size());
    for (int i = 0; i < timeBlocks.size(); ++i) {
        DayBlock b;
        b.label = timeBlocks[i].label;
        b.minutes = timeBlocks[i].minutes;
        // Entries match blocks by position, so a short day file leaves the later blocks with an
        // empty entry, and surplus entries are dropped.
        if (i < dayFile.size())
            b.fromFile = dayFile[i];
        b.recurringLabel = record.recurringEntry(dayType, i);
        if (b.recurring()) {
            // The activity stays empty here, while fromFile still keeps the day file's entry.
            b.holder = b.recurringLabel;
        } else {
            b.holder = b.fromFile.holder;
            b.activity = b.fromFile.activity;
        }
        blocks.append(b);
    }
    return blocks;
}

LoadedDay loadDay(const DataDir& dir, const QString& bareName, const QDate& date) {
    LoadedDay day;
    Timetable timetable;
    bool missing = false;
    if (QString err = TimetableFile::read(dir, bareName, timetable, &missing); !err.isEmpty()) {
        // A missing timetable is a resource that was never set up, not a failure.
        if (!missing)
            day.error = err;
        return day;
    }
    const auto timeBlocks = kelvo::timeBlocks(timetable);
    if (!timeBlocks)
        return day;
    day.setUp = true;
    if (QString err = RecurringRecord::load(dir, bareName, day.record); !err.isEmpty()) {
        day.error = err;
        return day;
    }
    day.dayType = day.record.exists() ? day.record.dayTypeOf(date, dir) : Calendar::kNoDayType;
    QList<DayEntry> entries;
    // A missing day file is no error: it yields no entries, so blocks without a recurring entry
    // come out free.
    if (QString err = DayFile::read(dir.dayFile(bareName, date), entries, &day.dayFileMissing); !err.isEmpty()) {
        day.error = err;
        return day;
    }
    day.blocks = assembleDay(*timeBlocks, day.record, day.dayType, entries);
    return day;
}

}  // namespace kelvo
