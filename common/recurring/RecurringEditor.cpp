/*
 * Edits one resource's recurring record a day at a time and writes it to disk after every change.
 * The screen asks first with askApply() or askClear(), then calls apply() or clear(); both end in
 * setEntries(), which changes the ticked rows of the selected day, refreshes the cycle fields and
 * saves. When a save fails, the record in memory is brought back to what the file holds or, if
 * that cannot be read, to its earlier contents. The free functions build the captions and list
 * lines and keep the entry box within its character and length rules.
 */
#include "recurring/RecurringEditor.h"

#include <algorithm>

namespace kelvo {

namespace RecurringEditing {

// dayType counts from 0, so a rotating dayType of 2 reads "Day 3". Both kinds share the limit of
// seven days; outside it the caption is empty.
QString dayCaption(EditorKind kind, int dayType) {
    static const QStringList weekdays = {
        QStringLiteral("Monday"), QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
        QStringLiteral("Friday"), QStringLiteral("Saturday"), QStringLiteral("Sunday")};
    if (dayType < 0 || dayType >= weekdays.size())
        return {};
    if (kind == EditorKind::Weekly)
        return weekdays[dayType];
    return QStringLiteral("Day %1").arg(dayType + 1);
}

QString blocksHeading(EditorKind kind, int dayType) {
    return QStringLiteral("Schedule Blocks for: ") + dayCaption(kind, dayType);
}

QString resourceHeading(const QString& bareName) {
    return QStringLiteral("Set recurring schedules for: ") + bareName;
}

QString applyQuestion(const QString& text) {
    return QStringLiteral("Mark selected times as ") + text + u'?';
}

// The caption is filled with dots to kLineWidth, then the last kEntryWidth characters of the line
// give way to the entry. A caption that reaches into that part loses its end, and one longer than
// kLineWidth makes a longer line, so the entry still stands at the right edge.
QString blockLine(const QString& caption, const RecurringRecord& record, int dayType, int block) {
    constexpr int width = RecurringRecord::kEntryWidth;
    QString line = caption;
    if (line.size() < kLineWidth)
        line += QString(kLineWidth - line.size(), u'.');
    // An entry never assigned is zero bytes: those must not reach the list as characters.
    QString entry = record.entryCounts(dayType, block) ? record.entry(dayType, block) : QString(width, u' ');
    // An entry that counts may still hold single zero bytes, which are shown as spaces too.
    entry.replace(QChar(0), u' ');
    return line.left(line.size() - width) + entry.leftJustified(width, u' ', true);
}

// A row's position in this list is also its block number in the record, so the lines must keep the
// order of the blocks: the ticked rows come back as those numbers.
QStringList blockLines(const QList<TimeBlock>& blocks, const RecurringRecord& record, int dayType) {
    QStringList lines;
    lines.reserve(blocks.size());
    for (int i = 0; i < blocks.size(); ++i)
        lines << blockLine(blocks[i].label, record, dayType, i);
    return lines;
}

// Returns an error text only for a timetable that is there but cannot be read. A missing
// timetable, or one that yields no time blocks, gives an empty list and no error; clearing out
// first keeps an earlier resource's blocks from showing.
QString readBlocks(const DataDir& dir, const QString& bareName, QList<TimeBlock>& out) {
    out.clear();
    Timetable t;
    bool missing = false;
    const QString error = TimetableFile::read(dir, bareName, t, &missing);
    if (missing)
        return {};
    if (!error.isEmpty())
        return error;
    if (const auto blocks = timeBlocks(t))
        out = *blocks;
    return {};
}

bool acceptsEntryCharacter(QChar c) {
    return c != u'.' && c != u',';
}

QString acceptedEntryText(const QString& proposed) {
    QString text;
    text.reserve(proposed.size());
    for (const QChar c : proposed) {
        if (acceptsEntryCharacter(c))
            text += c;
    }
    // Cut after filtering, so refused characters do not use up any of the length.
    return text.left(kEntryTextMax);
}

bool isAcceptedEntryText(const QString& text) {
    return acceptedEntryText(text) == text;
}

// Repairs an edit by trimming only what was inserted, so the old text around it survives. With
// "abc" before and "ab.c" after, cursor at 3, the kept end is "c" and the kept start "ab"; the dot
// is dropped, which gives "abc" with the cursor at 2.
QString acceptedEntryEdit(const QString& before, const QString& after, int& cursor) {
    if (after.size() <= kEntryTextMax && isAcceptedEntryText(after))
        return after;
    // The old text kept on either side of the edit. What was typed or pasted
    // ends at the cursor, which settles which of equal characters are new.
    cursor = std::clamp<int>(cursor, 0, after.size());
    int suffix = after.size() - cursor;
    // When the text right of the cursor is not the old ending, the cursor says nothing about the
    // edit, and the longest common ending is used instead.
    if (suffix > before.size() || after.right(suffix) != before.right(suffix)) {
        suffix = 0;
        const int shorter = std::min(before.size(), after.size());
        while (suffix < shorter && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
    }
    int prefix = 0;
    // Leaves out the characters already counted in the suffix, so that repeated letters are not
    // matched twice: "aa" turned into "aaa" with the cursor at 1 has a suffix of 2 and a prefix of
    // 0.
    const int prefixMax = std::min<int>(before.size(), after.size()) - suffix;
    while (prefix < prefixMax && before[prefix] == after[prefix])
        ++prefix;
    QString inserted;
    for (const QChar c : after.mid(prefix, after.size() - prefix - suffix)) {
        if (acceptsEntryCharacter(c))
            inserted += c;
    }
    // Only the room beside the kept text is filled: with two places free, a paste of five accepted
    // characters keeps its first two. The lower bound of 0 covers old text that is already too
    // long.
    inserted.truncate(std::max(0, kEntryTextMax - prefix - suffix));
    QString text = after.left(prefix) + inserted + after.right(suffix);
    cursor = prefix + inserted.size();
    // Old text that broke the rule itself (set from outside the box) obeys it too.
    if (!isAcceptedEntryText(text)) {
        text = acceptedEntryText(text);
        cursor = std::min<int>(cursor, text.size());
    }
    return text;
}

}  // namespace RecurringEditing

using namespace RecurringEditing;

RecurringEditor::RecurringEditor(const DataDir& dir, const QString& bareName, const RecurringRecord& record,
                                 EditorKind kind)
    : m_dir(dir), m_name(bareName.trimmed()), m_record(record), m_kind(kind) {
    // Clamped because the record may hold a length outside the range; m_days is what
    // setCycleFields() later writes for a rotating cycle.
    m_days = std::clamp<int>(m_record.cycleLength(), kMinDays, kMaxDays);
    m_firstDay = m_record.firstRotationDay();
}

QString RecurringEditor::open() {
    m_day = 0;
    return readBlocks(m_dir, m_name, m_blocks);
}

void RecurringEditor::selectDay(int dayType) {
    if (dayType >= 0 && dayType < RecurringRecord::kDayTables)
        m_day = dayType;
}

// Returns an empty string when the rows may be changed. One row outside the record's table refuses
// the whole selection, so a change is never applied to part of it.
QString RecurringEditor::refusal(const QList<int>& tickedRows, const QString& nothingTicked) const {
    if (tickedRows.isEmpty())
        return nothingTicked;
    const bool beyond = std::any_of(tickedRows.begin(), tickedRows.end(),
                                    [](int row) { return row >= RecurringRecord::kEntriesPerTable || row < 0; });
    return beyond ? kBlockBeyondRecord : QString();
}

EditOutcome RecurringEditor::askApply(const QList<int>& tickedRows, const QString& text) const {
    EditOutcome out;
    out.message = refusal(tickedRows, kNothingToApply);
    // The question shows the text after filtering, which is what apply() will store.
    if (out.message.isEmpty())
        out.question = applyQuestion(acceptedEntryText(text));
    return out;
}

EditOutcome RecurringEditor::askClear(const QList<int>& tickedRows) const {
    EditOutcome out;
    out.message = refusal(tickedRows, kNothingToClear);
    if (out.message.isEmpty())
        out.question = kClearQuestion;
    return out;
}

EditOutcome RecurringEditor::apply(const QList<int>& tickedRows, const QString& text) {
    const QString accepted = acceptedEntryText(text);
    return setEntries(tickedRows, &accepted);
}

EditOutcome RecurringEditor::clear(const QList<int>& tickedRows) {
    return setEntries(tickedRows, nullptr);
}

// A null text means clear; an empty text is still an entry to set, so the two must not be merged.
EditOutcome RecurringEditor::setEntries(const QList<int>& tickedRows, const QString* text) {
    // Checked again: a screen that skipped the question must not get past the rule.
    EditOutcome out;
    out.message = refusal(tickedRows, text ? kNothingToApply : kNothingToClear);
    if (!out.message.isEmpty())
        return out;
    // Copied before the first change, because save() needs it both to restore the record and to
    // tell whether anything changed.
    const RecurringRecord before = m_record;
    for (const int row : tickedRows) {
        if (text)
            m_record.setEntry(m_day, row, *text);
        else
            m_record.clearEntry(m_day, row);
    }
    setCycleFields();
    return save(before);
}

// Runs before every save, so a record that came from the wizard without a kind gets one with its
// first change.
void RecurringEditor::setCycleFields() {
    if (m_kind == EditorKind::Weekly) {
        // A weekly cycle has no first day; whatever a rotating past left there stays.
        m_record.setKind(kWeekKind);
        m_record.setCycleLength(7);
    } else {
        m_record.setKind(kRotatingKind);
        m_record.setCycleLength(qint16(m_days));
        m_record.setFirstRotationDay(m_firstDay);
    }
}

EditOutcome RecurringEditor::save(const RecurringRecord& before) {
    EditOutcome out;
    const QString error = RecurringRecord::save(m_dir, m_name, m_record);
    if (!error.isEmpty()) {
        // The failed write says nothing sure about the file's contents, so the file is read again
        // instead of assuming that the old record is still there.
        RecurringRecord onDisk;
        const QString readError = RecurringRecord::load(m_dir, m_name, onDisk);
        if (readError.isEmpty()) {
            m_record = onDisk;
            out.message = error + QStringLiteral("\nThe schedule shown is what the file holds.");
        } else {
            m_record = before;
            out.message =
                error + u'\n' + readError + QStringLiteral("\nThe schedule shown is as it was before this change.");
        }
    }
    // Compared with the record before the change, not with the one that was to be written: setting
    // the same text again gives false, while a failed save can give true if the file on disk
    // differs.
    out.changed = m_record.toBytes() != before.toBytes();
    return out;
}

EditOutcome RecurringEditor::changeDayCount(int days) {
    if (days < kMinDays || days > kMaxDays) {
        EditOutcome out;
        out.message = QStringLiteral("The number of days in the rotation must be between 2 and 7.");
        return out;
    }
    const RecurringRecord before = m_record;
    const int previous = m_days;
    // Must be set before setCycleFields(), which copies it into the record. Entries of days beyond
    // a smaller count are not cleared: going from 5 days to 3 leaves the tables of days 4 and 5 in
    // the record.
    m_days = days;
    setCycleFields();
    EditOutcome out = save(before);
    if (!out.message.isEmpty())
        m_days = m_record.exists() ? std::clamp<int>(m_record.cycleLength(), kMinDays, kMaxDays) : previous;
    return out;
}

EditOutcome RecurringEditor::changeFirstDay(const QDate& date) {
    const RecurringRecord before = m_record;
    const QDate previous = m_firstDay;
    m_firstDay = date;
    setCycleFields();
    EditOutcome out = save(before);
    // After a failed save the date follows the record that save() put back; without a file behind
    // that record, the earlier date returns.
    if (!out.message.isEmpty())
        m_firstDay = m_record.exists() ? m_record.firstRotationDay() : previous;
    return out;
}

}  // namespace kelvo
