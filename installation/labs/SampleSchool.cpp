#include "SampleSchool.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "DataDir.h"
#include "RecurringRecord.h"
#include "TextFile.h"

namespace kelvo {

namespace {

struct SampleResource {
    QString entry;  // as listed, lock marker included
    QString bareName;
    QStringList timetable;
};

QList<SampleResource> sampleResources() {
    return {
        {QStringLiteral("Computer Lab 1"), QStringLiteral("Computer Lab 1"),
         {QStringLiteral("local"), QStringLiteral("Times"), QStringLiteral("30"), QStringLiteral("8:00:00 AM"),
          QStringLiteral("3:30:00 PM")}},
        {QStringLiteral("Computer Lab 2"), QStringLiteral("Computer Lab 2"),
         {QStringLiteral("local"), QStringLiteral("Periods"), QStringLiteral("50"), QStringLiteral("1"),
          QStringLiteral("7")}},
        {QStringLiteral("Science Room"), QStringLiteral("Science Room"),
         {QStringLiteral("local"), QStringLiteral("Custom"), QStringLiteral("Before School"), QStringLiteral("30"),
          QStringLiteral("Block A"), QStringLiteral("80"), QStringLiteral("Block B"), QStringLiteral("80"),
          QStringLiteral("Lunch"), QStringLiteral("40"), QStringLiteral("Block C"), QStringLiteral("80"),
          QStringLiteral("Block D"), QStringLiteral("80"), QStringLiteral("After School"), QStringLiteral("60")}},
        {QStringLiteral("Laptop Cart A"), QStringLiteral("Laptop Cart A"),
         {QStringLiteral("local"), QStringLiteral("Times"), QStringLiteral("60"), QStringLiteral("7:30:00 AM"),
          QStringLiteral("4:00:00 PM")}},
        {QStringLiteral("*Media Center"), QStringLiteral("Media Center"),
         {QStringLiteral("local"), QStringLiteral("Periods"), QStringLiteral("50"), QStringLiteral("1"),
          QStringLiteral("7")}},
    };
}

// Standing reservations: a weekly one on the first lab (homeroom classes every
// Monday morning, staff training on Friday afternoons) and a six-day rotation
// on the second, starting on the given day.
RecurringRecord weeklySample() {
    RecurringRecord r;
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
    if (QFileInfo::exists(dir.resourceList()))
        return {};
    QStringList entries;
    for (const SampleResource& r : sampleResources()) {
        const QString folder = dir.labsFolder() + u'/' + r.bareName;
        if (!QDir().mkpath(folder))
            return QStringLiteral("Unable to create the folder %1.").arg(QDir::toNativeSeparators(folder));
        const QString timetable = folder + QStringLiteral("/labdata.res");
        if (!QFileInfo::exists(timetable))
            if (QString err = writeLines(timetable, r.timetable); !err.isEmpty())
                return err;
        entries.append(r.entry);
    }
    // The rotation starts on the Monday of the current week.
    const QList<SampleRecurring> recurring{{QStringLiteral("Computer Lab 1"), weeklySample()},
                                           {QStringLiteral("Computer Lab 2"),
                                            rotatingSample(today.addDays(1 - today.dayOfWeek()))}};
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
