#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "documents/ComposedDocument.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"

namespace kelvo {

class DataDir;

// The readiness report of one resource: everything that has been set up for
// it, with unset values called out, as a composed document to show and print.
namespace ReadinessReport {

// What the report says, read from the data files at the moment of the check.
struct Facts {
    QString resource;  // bare name
    QString schoolName;
    QDate firstDay;  // invalid when no date is held
    QDate lastDay;
    int enrolledUsers = 0;
    QString timeTypeLine;       // line 2 of the timetable as stored
    QList<TimeBlock> blocks;    // empty when the timetable is not set up
    RecurringRecord recurring;  // of kind "none" when the resource has no newblocked.res
    QString limitModeLine;      // settings line 6 as stored
    qint16 limit = 0;           // settings line 7 as the program reads it
    QString activityLine;       // settings line 12 as stored
    QStringList pendingExclusions;
    QStringList activityExclusions;
};

// Reads the settings file, the roster, the resource's timetable and recurring
// schedule and the two exclusion lists. The school year is the one the program
// holds. A missing timetable reads as one not set up, a missing roster as no
// users and a missing list as empty. Returns an error text naming the file
// that could not be read, or empty.
[[nodiscard]] QString gather(const DataDir& dir, const QString& bareName, const QDate& firstDay, const QDate& lastDay,
                             Facts& out);

// The listed line of one recurring entry: the block's label followed by full
// stops to 45 characters, its last 20 characters replaced by the entry's field.
QString listedLine(const QString& blockLabel, const QString& entryField);

// The value of "Pending Time Limit for this Resource: ", text and note.
QString pendingLimitText(const Facts& facts);
QString activityText(const Facts& facts);

ComposedDocument compose(const Facts& facts);

}  // namespace ReadinessReport

}  // namespace kelvo
