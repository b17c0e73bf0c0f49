#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/DataDir.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"

namespace kelvo {

// The rules behind the two recurring schedule editors: the weekly one
// (Monday to Sunday) and the rotating one (Day 1 to Day N of a cycle of 2 to 7
// school days). The screens show what these return and ask what they say.
enum class EditorKind { Weekly, Rotating };

namespace RecurringEditing {

inline constexpr int kLineWidth = 45;
inline constexpr int kMinDays = 2;
inline constexpr int kMaxDays = 7;

inline const QString kWeekKind = QStringLiteral("week");
inline const QString kRotatingKind = QStringLiteral("rotating");
inline const QString kDefaultEntryText = QStringLiteral("Reserved");

inline const QString kNothingToApply =
    QStringLiteral("First select the time blocks on this day's schedule that you would like to block...");
inline const QString kNothingToClear =
    QStringLiteral("First select the time blocks on this day's schedule that you would like to clear...");
inline const QString kClearQuestion = QStringLiteral("Clear selected times?");
inline const QString kBlockBeyondRecord =
    QStringLiteral("Recurring times can be set for the first 51 time blocks of a day only.");

// "Monday" to "Sunday", or "Day 1" to "Day 7".
QString dayCaption(EditorKind kind, int dayType);
// "Schedule Blocks for: " and the day's caption.
QString blocksHeading(EditorKind kind, int dayType);
// "Set recurring schedules for: " and the resource name.
QString resourceHeading(const QString& bareName);
// "Mark selected times as " + text + "?"
QString applyQuestion(const QString& text);

// The block list line of a time block: the caption padded with "." to 45
// characters, its last 20 replaced by the stored entry (20 spaces when the
// entry is empty, and for a block the record has no place for).
QString blockLine(const QString& caption, const RecurringRecord& record, int dayType, int block);
// One line per time block, in timetable order. A list is always built
// unticked: the ticks only choose the lines the next Apply or Clear acts on.
QStringList blockLines(const QList<TimeBlock>& blocks, const RecurringRecord& record, int dayType);

// The time blocks of the resource's timetable. A timetable that is missing or
// not set up gives no blocks and no error; a file that cannot be read gives an
// error text naming it.
[[nodiscard]] QString readBlocks(const DataDir& dir, const QString& bareName, QList<TimeBlock>& out);

// The entry text box takes at most 20 characters and never "." or ",".
inline constexpr int kEntryTextMax = RecurringRecord::kEntryWidth;
bool acceptsEntryCharacter(QChar c);
// What the box holds after `proposed` was typed or pasted: the refused
// characters dropped, then cut to 20 characters.
QString acceptedEntryText(const QString& proposed);
bool isAcceptedEntryText(const QString& text);
// What the box holds when an edit turned `before` into `after`, with the
// cursor after the edit in `cursor` (moved to stay after what was kept): the
// refused characters of what was typed or pasted are dropped, and only as much
// of it is kept as fits into 20 characters, so a full box refuses typing
// anywhere instead of losing its last character.
QString acceptedEntryEdit(const QString& before, const QString& after, int& cursor);

}  // namespace RecurringEditing

// What an editor command wants the screen to do: ask `question` (Yes/No) and
// call the command's confirmed form on Yes; show `message`. `changed` says
// the record in memory changed, so the block list is built again.
struct EditOutcome {
    QString question;
    QString message;
    bool changed = false;
};

// One open editor: the resource, its record as the wizard handed it over, the
// selected day type and (rotating editor) the number of days and first day.
// Every change is saved at once; a failed save is reported and the record is
// read back from the file, so what the editor shows is what the file holds.
class RecurringEditor {
public:
    RecurringEditor(const DataDir& dir, const QString& bareName, const RecurringRecord& record, EditorKind kind);

    // Reads the timetable and selects day type 0. Returns an error text
    // naming the timetable when it cannot be read (the list is then empty).
    [[nodiscard]] QString open();

    EditorKind kind() const { return m_kind; }
    const QString& resourceName() const { return m_name; }
    const RecurringRecord& record() const { return m_record; }
    const QList<TimeBlock>& timeBlocks() const { return m_blocks; }

    int selectedDay() const { return m_day; }
    // A day hidden by a shorter cycle stays selectable until another is chosen.
    void selectDay(int dayType);
    QString heading() const { return RecurringEditing::blocksHeading(m_kind, m_day); }
    QStringList lines() const { return RecurringEditing::blockLines(m_blocks, m_record, m_day); }

    // The first check of Apply and Clear: a message when nothing or a block
    // beyond the record is ticked, otherwise the question to ask.
    [[nodiscard]] EditOutcome askApply(const QList<int>& tickedRows, const QString& text) const;
    [[nodiscard]] EditOutcome askClear(const QList<int>& tickedRows) const;
    // After Yes: sets the ticked entries of the selected day type and saves.
    [[nodiscard]] EditOutcome apply(const QList<int>& tickedRows, const QString& text);
    [[nodiscard]] EditOutcome clear(const QList<int>& tickedRows);

    // Rotating editor: the number of days (2 to 7) and the first day. At open
    // they show the record's values, a length outside 2 to 7 brought into range.
    int dayCount() const { return m_days; }
    QDate firstDay() const { return m_firstDay; }
    // Number of day controls shown: the cycle's days, or all seven of a week.
    int visibleDays() const { return m_kind == EditorKind::Weekly ? 7 : m_days; }
    // Saved at once. On a failed save the setting goes back to what the file holds.
    [[nodiscard]] EditOutcome changeDayCount(int days);
    [[nodiscard]] EditOutcome changeFirstDay(const QDate& date);

private:
    [[nodiscard]] QString refusal(const QList<int>& tickedRows, const QString& nothingTicked) const;
    [[nodiscard]] EditOutcome setEntries(const QList<int>& tickedRows, const QString* text);
    void setCycleFields();
    [[nodiscard]] EditOutcome save(const RecurringRecord& before);

    DataDir m_dir;
    QString m_name;
    RecurringRecord m_record;
    EditorKind m_kind;
    QList<TimeBlock> m_blocks;
    int m_day = 0;
    int m_days = RecurringEditing::kMaxDays;
    QDate m_firstDay;
};

}  // namespace kelvo
