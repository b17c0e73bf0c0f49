#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"

namespace kelvo {

class DataDir;

// One time block of an assembled day: the timetable's block, the holder shown
// (a recurring entry wins over the day file), and the day file's entry as it
// was when the day was shown, so a save can tell what this screen changed.
struct DayBlock {
    QString label;
    double minutes = 0;
    QString holder;  // empty when free
    QString activity;
    QString recurringLabel;  // set when a recurring entry holds the block on this date
    DayEntry fromFile;

    bool isFree() const { return holder.isEmpty(); }
    bool ticked() const { return !holder.isEmpty(); }
    bool recurring() const { return !recurringLabel.isEmpty(); }
};

// Kelvodesk's list shows 45 characters a line; the monitor 30.
constexpr int kDisplayWidth = 45;

// The label padded with full stops to the width, the holder ("--AVAILABLE--"
// when free) written over its end. A holder longer than the line is shown alone.
QString displayLine(const QString& label, const QString& holder, int width = kDisplayWidth);

// Lays the recurring entries of the day type and then the day file's holders
// onto the time blocks; a day file never overrides a recurring entry.
QList<DayBlock> assembleDay(const QList<TimeBlock>& timeBlocks, const RecurringRecord& record, int dayType,
                            const QList<DayEntry>& dayFile);

struct LoadedDay {
    bool setUp = false;  // false: the timetable has no valid time type
    QString error;       // a file that could not be read, named
    QList<DayBlock> blocks;
    RecurringRecord record;
    int dayType = 8;
    bool dayFileMissing = false;
};

// Reads the timetable, the recurring schedule and the day file of one
// resource and date, and assembles the day. Creates nothing.
[[nodiscard]] LoadedDay loadDay(const DataDir& dir, const QString& bareName, const QDate& date);

}  // namespace kelvo
