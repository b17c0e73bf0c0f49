#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <future>
#include <optional>

#include "ReserveRules.h"
#include "SaveFlow.h"
#include "core/FileStamp.h"
#include "core/WorkerThread.h"
#include "days/DayAssembly.h"
#include "days/PendingScan.h"
#include "resources/EmailSettings.h"
#include "resources/ResourceList.h"

namespace kelvo {

struct AppContext;

// The schedule screen without its window: the resources and their policies,
// the chosen resource and date, the day's blocks, and the signed-in user's
// pending time. It reads and scans the files and applies the tick rules; the
// screen shows what it holds and passes on what the user does. A file that
// cannot be read is said through the prompter at once, in the order of reading.
class ScheduleSession {
public:
    static const QString kOutsideSchoolYear;
    static const QString kTimeTypeNotSet;

    // The lines of the pending panel and the failures to report with them.
    struct PendingShown {
        QStringList lines;
        QStringList errors;
        bool linesChanged = true;  // false: the panel already shows these lines
    };

    explicit ScheduleSession(AppContext& ctx);
    ~ScheduleSession();
    ScheduleSession(const ScheduleSession&) = delete;
    ScheduleSession& operator=(const ScheduleSession&) = delete;

    // --- opening ---
    // Reads the resources and the calendar and gives today's day files to the
    // resources without one. False when today lies outside the school year:
    // the program is to end with kOutsideSchoolYear.
    bool open();
    // The activity choices offered, after reading which resources collect an
    // activity and which choices there are.
    QStringList readActivity();

    // --- the resource and the date ---
    // Reads one resource's day. A file that cannot be read is said and gives
    // nothing; a timetable that is not set up gives nothing and sets `fatal`
    // (the program is to end with it). A missing day file is created.
    std::optional<LoadedDay> loadDay(int resource, const QDate& date, QString* fatal);
    // Reads the resource's e-mail settings and its day on the shown date; on
    // success it becomes the chosen resource, and the day is returned to show.
    std::optional<LoadedDay> choose(int index, QString* fatal);
    // The day now shown: its date and its blocks.
    void show(const QDate& date, const LoadedDay& day);
    void setDisplayDay(const QDate& date) { m_displayDay = date; }
    void clearBlocks() { m_blocks.clear(); }
    bool inactive(const QDate& date) const { return m_inactive.contains(date); }
    const QList<QDate>& inactiveDates() const { return m_inactive; }

    // --- ticking ---
    // What the tick rules know of the person and the chosen resource; the
    // person and the activity come from the screen.
    ReserveContext reserveContext(const QString& person, const QString& activityShown, bool activityAtFirstEntry) const;
    // One click on block `row`'s box, with the pending counts kept up to date.
    TickOutcome tick(int row, bool wants, const ReserveContext& context);
    // What the save of the shown day is given.
    SaveRequest saveRequest(const QString& activityShown) const;
    // After a save, the day read back: the user's pending time follows what
    // the file now holds of theirs (`before`: the blocks as they were saved).
    void countSaved(const QList<DayBlock>& before);

    // Today's day file of every resource, made where missing, as showing a
    // date does. On a file server that is a request per resource, so the
    // screen asks for it once it has drawn itself.
    void makeTodaysFiles();

    // --- other workstations' saves ---
    // Whether the shown day's file is not as it was when the day was shown or
    // last followed: one look at its size and times, nothing read.
    bool shownDayChanged() const;
    struct OthersChanges {
        QList<int> rows;    // blocks whose line changed
        QStringList notes;  // ticks of this screen undone, each said in a line
        bool madeChanges = false;  // whether the screen still holds unsaved changes
        bool read = false;         // false: the file could not be read whole this time
    };
    // Reads the shown day again and lays its changes over the screen by the
    // rule saving uses: this screen's changes stay where nobody else changed
    // the block, and give way where somebody did. Writes nothing.
    OthersChanges followOthers(bool madeChanges);

    // --- pending time ---
    // Scans the user's pending time. At a later opening the index's answer
    // comes first and the check of the day files follows in the background,
    // once startCheck() is called: on a file server the check's thousands of
    // look-ups would otherwise queue in front of the screen's own reads and
    // delay the answer they check.
    PendingShown refreshPending();
    bool checking() const { return static_cast<bool>(m_checkToStart) || m_checkedPending.valid(); }
    bool checkStarted() const { return m_checkedPending.valid(); }
    void startCheck();
    bool checkDone() const;
    // Takes the checked pending time in, keeping what was ticked or saved
    // since the first answer. Waits for the check if it is not done.
    PendingShown takeChecked();

    // --- state ---
    const QList<ResourceEntry>& resources() const { return m_resources; }
    QStringList names() const;
    int chosen() const { return m_chosen; }
    bool activityOn(int resource) const { return m_activityOn.value(resource); }
    QDate displayDay() const { return m_displayDay; }
    const QList<DayBlock>& blocks() const { return m_blocks; }
    const QList<int>& pendingCount() const { return m_pendingCount; }
    int pendingTotal() const { return m_pendingTotal; }

private:
    PendingShown takePending(const PendingResult& result);

    AppContext& m_ctx;

    // Resources and policies.
    QList<ResourceEntry> m_resources;
    QList<bool> m_activityOn;
    QStringList m_activityExclusions;
    QStringList m_pendingExclusions;
    QList<QDate> m_inactive;
    int m_chosen = -1;
    bool m_activityRequiredHere = false;
    EmailSettings m_mail;

    // The shown day's file as it was when last read: size and times.
    QString shownDayFile() const;
    FileStamp m_shownStamp;

    // The shown day.
    QDateTime m_currentDay;
    QDate m_displayDay;
    QList<DayBlock> m_blocks;

    // Pending time of the signed-in user: at a later opening first as this
    // workstation's index remembers it, then as the day files say, checked in
    // the background. Ticks made meanwhile keep their part of the counts.
    QList<int> m_pendingCount;
    int m_pendingTotal = 0;
    PendingResult m_pendingBasis;  // the scan the counts were last set from
    std::function<PendingResult()> m_checkToStart;
    std::future<PendingResult> m_checkedPending;
    WorkerThread m_checkThread;  // joined when the session ends, as the check may still run
};

}  // namespace kelvo
