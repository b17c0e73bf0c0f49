#pragma once

#include <QDate>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayIndex.h"
#include "resources/Timetable.h"

namespace kelvo {

// The usage statistics behind the reports: how much time each resource had
// scheduled over a range of dates, what it offered, and how the scheduled time
// divides among activities and users. Nothing is stored; every figure is
// counted afresh from the timetables, the calendar, the recurring schedules and
// the day files.
namespace UsageStats {

// Activity 0: the time taken by recurring entries.
inline const QString kBlockScheduledTime = QStringLiteral("Block Scheduled Time");

inline const QString kTimeTypeNotSet = QStringLiteral(
    "Time Type (Periods, Times, or Custom) is not set correctly for this lab. Please go to Lab "
    "Setup-->Timetables and set before using.");

// What a load or a gathering came to. Anything but Ok leaves no figures for
// the caller to report: Unreadable names the file that could not be read;
// TimeTypeNotSet carries the message after which the program ends.
struct Outcome {
    enum class Kind { Ok, Unreadable, TimeTypeNotSet };
    Kind kind = Kind::Ok;
    QString message;

    bool ok() const { return kind == Kind::Ok; }
    static Outcome unreadable(const QString& message) { return {Kind::Unreadable, message}; }
    static Outcome timeTypeNotSet() { return {Kind::TimeTypeNotSet, kTimeTypeNotSet}; }
};

// What the statistics need of a timetable.
struct TimetableSummary {
    TimeType type = TimeType::NotSet;
    int blockLength = 0;       // Times and Periods: minutes, the integer part of the stored length
    QList<int> customLengths;  // Custom: minutes of each block with a length, in timetable order
    qint64 dayCapacity = 0;    // whole hours offered on one active date
    int blockCount = 0;

    // Minutes counted for the block at `position` (from 0). Custom blocks count
    // by position among the lengths; a position past the last counts nothing.
    int lengthAt(int position) const;
};

// The summary of a parsed timetable; TimeTypeNotSet also when its values give
// no usable day, as the schedule screen would refuse it.
Outcome summarize(const Timetable& timetable, TimetableSummary& out);

// Reads labs/<bare name>/labdata.res. A missing file (or resource folder) is
// Unreadable, naming the file.
[[nodiscard]] Outcome LoadTimetableSummary(const DataDir& dir, const QString& bareName, TimetableSummary& out);

// The inactive dates of resource/cal.res (blank entries and entries that are
// no dates are passed over). A missing calendar is Unreadable, naming the file.
[[nodiscard]] Outcome LoadInactiveDates(const DataDir& dir, QList<QDate>& out);

// Which gatherings one pass over a resource feeds.
enum class Gathering { Resource = 1, Activity = 2, User = 4 };
Q_DECLARE_FLAGS(Gatherings, Gathering)
Q_DECLARE_OPERATORS_FOR_FLAGS(Gatherings)

// One statistics run: the tables, emptied at its start, filled resource by
// resource. Names of activities and users are shared by all resources of the
// run, so one name has one index; they are compared trimmed and without
// regard to case, and reported in the form first met.
//
// A pass over a resource lists its folder once, reads each day file of the
// range once and feeds every gathering asked for, with the same figures as
// separate gatherings would give.
class Run {
public:
    // Reads a day file; tests count the reads through it.
    using LineReader = std::function<ReadResult(const QString& path)>;

    Run(const DataDir& dir, const QDate& start, const QDate& end);
    ~Run();

    void setLineReader(LineReader reader) { m_read = std::move(reader); }

    // Names the resources the run is about to gather, so that with the
    // workstation's day index their folders are looked at in one sweep, the
    // requests to a file server overlapping. Without the index it does nothing.
    void prepare(const QStringList& bareNames);

    // Runs the gatherings asked for over one resource. On anything but Ok the
    // run holds no figures the caller may report.
    [[nodiscard]] Outcome gather(const QString& bareName, int position, Gatherings which);

    // Sets the position's usage and capacity; calling it again changes nothing.
    [[nodiscard]] Outcome GatherResourceHours(const QString& bareName, int position) {
        return gather(bareName, position, Gathering::Resource);
    }
    // Sets the position's hours per activity, growing the activity names.
    [[nodiscard]] Outcome GatherActivityHours(const QString& bareName, int position) {
        return gather(bareName, position, Gathering::Activity);
    }
    // Sets the position's hours per user, growing the user names.
    [[nodiscard]] Outcome GatherUserHours(const QString& bareName, int position) {
        return gather(bareName, position, Gathering::User);
    }

    // Usage in whole hours, rounded to the nearest hour (a half to the even one).
    qint32 resourceHours(int position) const { return m_resourceHours.value(position); }
    // Capacity in whole hours: the day capacity of each active date, added up.
    qint32 resourceCapacity(int position) const { return m_capacity.value(position); }

    // Index 0 is kBlockScheduledTime; the others in the order first met.
    const QStringList& activityNames() const { return m_activityNames; }
    // Whole hours, cut down, per resource and activity.
    qint32 activityHours(int activity, int position) const { return m_activityHours.value(position).value(activity); }

    // From index 0, in the order first met (trimmed).
    const QStringList& userNames() const { return m_userNames; }
    // Hours with their fraction.
    double userHours(int user, int position) const { return m_userHours.value(position).value(user); }

private:
    int activityIndex(const QString& name);
    int userIndex(const QString& trimmedName);

    DataDir m_dir;
    // What this workstation remembers of the day files, when the data
    // directory names an index: loaded on the first gathering, saved at the end.
    std::shared_ptr<DayIndex> m_index;
    QHash<QString, QList<DayIndex::Day>> m_prepared;  // resource folder -> its day files, from prepare()
    QDate m_start;
    QDate m_end;
    LineReader m_read;

    QList<qint32> m_resourceHours;
    QList<qint32> m_capacity;
    QStringList m_activityNames{kBlockScheduledTime};
    QHash<QString, int> m_activityIndex;   // folded name -> index, index 0 never looked up
    QList<QList<qint32>> m_activityHours;  // [position][activity]
    QStringList m_userNames;
    QHash<QString, int> m_userIndex;
    QList<QList<double>> m_userHours;  // [position][user]
};

}  // namespace UsageStats

}  // namespace kelvo
