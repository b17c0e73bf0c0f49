#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "days/DayAssembly.h"
#include "documents/ComposedDocument.h"

namespace kelvo {

class DataDir;

// The printed daily schedules: for each date of a range, a heading, the school
// name, and each chosen resource's day as the day assembly lays it out, one
// line per time block, standing reservations in bold.
namespace ScheduleDocument {

inline const QString kNothingChosen = QStringLiteral("You need to select one or more labs to print.");
inline const QString kRecurringNote = QStringLiteral("*Recurring scheduled times marked in bold");
// An activity nobody chose, as the schedule screen's list offers it.
inline const QString kNoActivityChosen = QStringLiteral("Choose Activity...");

// A printed line's label is padded to this width; the holder follows it.
constexpr int kBaseWidth = 45;

struct Request {
    QDate from;
    QDate to;
    QStringList listed;  // every resource the dialog lists, in list order
    QStringList chosen;  // the ticked ones, in list order
    QString schoolName;
    bool paperSaver = true;       // time block lines in 8 pt instead of 12 pt
    bool includeActivity = true;  // the blocks' activities in brackets
};

struct Outcome {
    // Anything but Ok leaves nothing to print or save. TimeTypeNotSet carries
    // the message after which the program ends.
    enum class Kind { Ok, NothingChosen, Unreadable, TimeTypeNotSet };
    Kind kind = Kind::Ok;
    QString message;
    ComposedDocument document;
    // Missing day files that could not be created; the document is whole all the same.
    QStringList createErrors;

    bool ok() const { return kind == Kind::Ok; }
};

// The label padded with full stops to 45 characters, then the holder: a
// recurring entry's 20-character field as stored, the day file's holder, or
// "--AVAILABLE--"; then, when asked for and chosen, the activity in brackets.
QString printedLine(const DayBlock& block, const QString& recurringField, bool includeActivity);

// Composes the document. Every day is read before anything is written, so a
// timetable or calendar that cannot be read (or a timetable without a time
// type) stops it with no day file created; once all days have been read, the
// missing day files of each printed date are created for every listed resource.
[[nodiscard]] Outcome compose(const DataDir& dir, const Request& request);

}  // namespace ScheduleDocument

}  // namespace kelvo
