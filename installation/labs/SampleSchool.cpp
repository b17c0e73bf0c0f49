/*
 * Builds the sample's resources and standing reservations in memory, then writes them so that an
 * interrupted run can be repeated. Folders and timetables come first, recurring records next, as
 * they go with resources that already have a folder, and the resource list last. Files that are
 * already there are kept, and the first error ends the run with its text, leaving the list
 * unwritten so that the next call picks up the rest.
 */
#include "SampleSchool.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"

namespace kelvo {

namespace {

struct SampleResource {
    QString entry;  // as listed, lock marker included
    QString bareName;
    Timetable timetable;
};

// Takes start and end as minutes after midnight: 8 * 60 is 8:00, and 15 * 60 + 30 = 930 is 15:30.
Timetable timeRanges(int length, int startMinutes, int endMinutes) {
    Timetable t;
    t.scope = QStringLiteral("local");
    t.type = TimeType::Times;
    t.length = QString::number(length);
    t.start = ClockText::storedText(startMinutes);
    t.end = ClockText::storedText(endMinutes);
    return t;
}

Timetable periods(int length, int first, int last) {
    Timetable t;
    t.scope = QStringLiteral("local");
    t.type = TimeType::Periods;
    t.length = QString::number(length);
    t.start = QString::number(first);
    t.end = QString::number(last);
    return t;
}

// Has no common length, start or end; each block brings its own length.
Timetable custom(const QList<CustomBlock>& blocks) {
    Timetable t;
    t.scope = QStringLiteral("local");
    t.type = TimeType::Custom;
    t.custom = blocks;
    return t;
}

QList<SampleResource> sampleResources() {
    return {
        {QStringLiteral("Computer Lab 1"), QStringLiteral("Computer Lab 1"), timeRanges(30, 8 * 60, 15 * 60 + 30)},
        {QStringLiteral("Computer Lab 2"), QStringLiteral("Computer Lab 2"), periods(50, 1, 7)},
        {QStringLiteral("Science Room"), QStringLiteral("Science Room"),
         custom({{QStringLiteral("Before School"), QStringLiteral("30")},
                 {QStringLiteral("Block A"), QStringLiteral("80")},
                 {QStringLiteral("Block B"), QStringLiteral("80")},
                 {QStringLiteral("Lunch"), QStringLiteral("40")},
                 {QStringLiteral("Block C"), QStringLiteral("80")},
                 {QStringLiteral("Block D"), QStringLiteral("80")},
                 {QStringLiteral("After School"), QStringLiteral("60")}})},
        {QStringLiteral("Laptop Cart A"), QStringLiteral("Laptop Cart A"), timeRanges(60, 7 * 60 + 30, 16 * 60)},
        {QStringLiteral("*Media Center"), QStringLiteral("Media Center"), periods(50, 1, 7)},
    };
}

// Standing reservations: a weekly one on the first lab (homeroom classes every
// Monday morning, staff training on Friday afternoons) and a six-day rotation
// on the second, starting on the given day.
RecurringRecord weeklySample() {
    RecurringRecord r;
    // Tables count from 0 for Monday, and blocks from 0 at the timetable's start. With half-hour
    // blocks from 8:00, entry (4, 12) is Friday at 8:00 plus 360 minutes, 14:00, and (4, 13)
    // follows at 14:30. A change to the first lab's timetable moves these.
    r.setKind(QStringLiteral("week"));
    r.setCycleLength(7);
    r.setEntry(0, 0, QStringLiteral("Homeroom 7A"));
    r.setEntry(0, 1, QStringLiteral("Homeroom 7A"));
    r.setEntry(2, 4, QStringLiteral("Keyboarding"));
    r.setEntry(4, 12, QStringLiteral("STAFF TRAINING"));
    r.setEntry(4, 13, QStringLiteral("STAFF TRAINING"));
    return r;
}

RecurringRecord rotatingSample(const QDate& firstDay) {
    RecurringRecord r;
    r.setKind(QStringLiteral("rotating"));
    r.setCycleLength(6);
    // The caller passes the Monday on or before today: on a Wednesday, day 3, it goes back 2 days,
    // and on a Sunday, day 7, it goes back 6.
    r.setFirstRotationDay(firstDay);
    r.setEntry(0, 1, QStringLiteral("Robotics Club"));
    r.setEntry(2, 3, QStringLiteral("Grade 8 Science"));
    r.setEntry(5, 0, QStringLiteral("Library Skills"));
    return r;
}

struct SampleRecurring {
    QString bareName;
    RecurringRecord record;
};

}  // namespace

QString writeSampleSchool(const DataDir& dir, const QDate& today) {
    // An existing list counts as success and nothing is touched, even if other files are missing.
    if (QFileInfo::exists(dir.resourceList()))
        return {};
    QStringList entries;
    for (const SampleResource& r : sampleResources()) {
        // The folder takes the bare name and the list the entry: "*Media Center" is listed, its
        // folder is "Media Center".
        const QString folder = dir.labsFolder() + u'/' + r.bareName;
        if (!QDir().mkpath(folder))
            return QStringLiteral("Unable to create the folder %1.").arg(QDir::toNativeSeparators(folder));
        if (!QFileInfo::exists(dir.timetableFile(r.bareName)))
            if (QString err = TimetableFile::write(dir, r.bareName, r.timetable); !err.isEmpty())
                return err;
        // Added even when the timetable was already there, so that a repeated run still lists
        // every resource.
        entries.append(r.entry);
    }
    // The rotation starts on the Monday of the current week.
    const QList<SampleRecurring> recurring{
        {QStringLiteral("Computer Lab 1"), weeklySample()},
        {QStringLiteral("Computer Lab 2"), rotatingSample(today.addDays(1 - today.dayOfWeek()))}};
    // The names must match bare names in sampleResources(), whose folders the loop above has
    // created.
    for (const SampleRecurring& r : recurring) {
        if (QFileInfo::exists(dir.recurringFile(r.bareName)))
            continue;
        if (QString err = RecurringRecord::save(dir, r.bareName, r.record); !err.isEmpty())
            return err;
    }
    // The list last: its presence tells start-up that the sample is complete.
    return writeLines(dir.resourceList(), entries);
}

}  // namespace kelvo
