/*
 * Keeps the state of the timetable editor apart from its widgets. Text moves in two steps: it is
 * stored in m_boxes as shown, and once it passes readTime, readLength or isPlainNumber it becomes
 * an accepted value such as m_dayStart or m_blockLength. The previews and save work from the
 * accepted values and the custom blocks, so a refused text reaches neither. readResources has to
 * run before open, since load and save find their files through the names it collects. m_target
 * says where a save goes, while m_loaded says whose timetable was last loaded; the two differ
 * while "All Labs" is chosen.
 */
#include "TimetableEditor.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "resources/ResourceList.h"
#include "school/Settings.h"

namespace kelvo {

const QString TimetableEditor::kAllLabs = QStringLiteral("All Labs");
const QString TimetableEditor::kNoResources =
    QStringLiteral("You need to create some resources before you can do this step.");
const QString TimetableEditor::kUnsavedQuestion = QStringLiteral(
    "You have not saved yet. If you have made changes to this lab, they will be lost if you continue. "
    "Are you sure you want to continue and LOSE andy unsaved changes?");
const QString TimetableEditor::kNumbersOnly = QStringLiteral("Please enter numbers only.");
const QString TimetableEditor::kTimeFormat = QStringLiteral("Please enter numbers in time format. (Example: 1:25)");
const QString TimetableEditor::kStartBeforeEnd = QStringLiteral("Start time must be before end time...");
const QString TimetableEditor::kMinimumLength = QStringLiteral("Please enter a block length of at least 1 minute.");
const QString TimetableEditor::kPmHour = QStringLiteral("Please enter a time of 12:59 or earlier when pm is chosen.");
const QString TimetableEditor::kLabelPrompt = QStringLiteral("What is the label for this custom time block?");
const QString TimetableEditor::kNoLength = QStringLiteral("Enter a valid time length.");
const QString TimetableEditor::kDuplicateLabel = QStringLiteral("Duplicate block label already exists.");
const QString TimetableEditor::kRemoveWithoutSelection =
    QStringLiteral("You must select a block to remove from the list below.");
const QString TimetableEditor::kSetWithoutSelection =
    QStringLiteral("Choose a time block from the list below to set the time length...");
const QString TimetableEditor::kLengthSet = QStringLiteral("Time length set for this block.");
const QString TimetableEditor::kSavedQuestion =
    QStringLiteral("Lab Times Saved. Are you ready to go back to the management screen?");

namespace {

const QString kLocal = QStringLiteral("local");
const QString kGlobal = QStringLiteral("global");
// Upper limit for a block length before it is cast from double to int in the previews; readLength
// sets no upper limit, and a cast of a value too large for int is undefined.
constexpr int kMinutesPerDay = 24 * 60;

QString defaultLength() {
    return QString::number(TimetableDefaults::kBlockLength);
}

}  // namespace

QString TimetableEditor::removeQuestion(const QString& label) {
    return QStringLiteral("Remove block ") + label + u'?';
}

QString TimetableEditor::saveQuestion(const QString& target) {
    return QStringLiteral("Save changes to time blocks for ") + target + u'?';
}

// Fills the boxes from the same defaults that the member initialisers give the accepted values, so
// text and values agree before the first load.
TimetableEditor::TimetableEditor(const DataDir& dir) : m_dir(dir) {
    const ShownTime start = showTime(TimetableDefaults::kDayStart);
    const ShownTime end = showTime(TimetableDefaults::kDayEnd);
    m_boxes = {defaultLength(), start.text, end.text, start.pm, end.pm};
}

// --- the display and entry rules ---

TimetableEditor::ShownTime TimetableEditor::showTime(int minutes) {
    // Minutes count from midnight. 785 gives hour 13, shown as "1:05" with pm; 725 gives hour 12,
    // which stays "12:05" with am. readTime turns both back into the number they came from.
    int hour = minutes / 60;
    const bool afternoon = hour >= 13;
    if (afternoon)
        hour -= 12;
    return {QStringLiteral("%1:%2").arg(hour).arg(minutes % 60, 2, 10, QLatin1Char('0')), afternoon};
}

std::optional<int> TimetableEditor::readTime(const QString& text, bool pm, QString* refusal) {
    const auto parsed = ClockText::parseMinutes(text);
    if (!parsed) {
        if (refusal)
            *refusal = kTimeFormat;
        return std::nullopt;
    }
    int minutes = *parsed;
    // A text beginning with "12" is already right for the afternoon, so "12:30" with pm stays 750.
    // "1:25" with pm becomes 85 + 720 = 805. "13:30" with pm is 810, past the limit of 780, and is
    // refused.
    if (pm && !text.trimmed().startsWith(QStringLiteral("12"))) {
        // Adding 12 hours to an afternoon hour would pass midnight.
        if (minutes >= 13 * 60) {
            // The refusal pointer may be null: takeValuesFromBoxes wants just the value and passes
            // none.
            if (refusal)
                *refusal = kPmHour;
            return std::nullopt;
        }
        minutes += 12 * 60;
    }
    return minutes;
}

bool TimetableEditor::isPlainNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!re.match(text).hasMatch())
        return false;
    // The pattern alone would let "030" and "30.0" through; writing the value out again gives
    // "30", which differs from both. Fifteen significant digits also set a limit: a 16-digit
    // number comes back in exponent form and so is refused.
    return QString::number(Settings::numericValue(text), 'g', 15) == text;
}

std::optional<double> TimetableEditor::readLength(const QString& text, QString* refusal) {
    if (!isPlainNumber(text)) {
        if (refusal)
            *refusal = kNumbersOnly;
        return std::nullopt;
    }
    // Rounding comes before the check for the minimum: "0.5" goes to the even neighbour 0 and is
    // refused, while "1.5" becomes 2 and is accepted. Negative numbers pass isPlainNumber and are
    // stopped by the same check.
    const double minutes = std::nearbyint(Settings::numericValue(text));
    if (minutes < 1) {
        if (refusal)
            *refusal = kMinimumLength;
        return std::nullopt;
    }
    return minutes;
}

// --- opening and loading ---

QString TimetableEditor::readResources() {
    // The old names go first, so after a failed read the list is empty and not left over from an
    // earlier call.
    m_names.clear();
    QList<ResourceEntry> entries;
    bool missing = false;
    const QString error = ResourceList::read(m_dir, entries, &missing);
    // A missing list file also comes with an error text, but is treated as a list without entries.
    // The caller then meets an empty resources(), which open answers with kNoResources.
    if (!error.isEmpty() && !missing)
        return error;
    for (const ResourceEntry& e : entries)
        m_names << e.bareName;
    return {};
}

QStringList TimetableEditor::targets() const {
    return QStringList{kAllLabs} + m_names;
}

QString TimetableEditor::open() {
    if (m_names.isEmpty())
        return kNoResources;
    const QString message = load(1);
    // Must follow load, which sets the target to 1 itself. If the load failed or just created the
    // file, m_loadedScope is empty and the target stays on the first resource.
    m_target = m_loadedScope.compare(kGlobal, Qt::CaseInsensitive) == 0 ? 0 : 1;
    return message;
}

QString TimetableEditor::unsafeName(const QString& bareName) const {
    return QStringLiteral("The resource name \"%1\" cannot name a folder, so its timetable cannot be read or saved.")
        .arg(bareName);
}

QString TimetableEditor::load(int index) {
    // Index 0 is "All Labs", which has no timetable of its own to load. An index outside the names
    // changes nothing and gives no message.
    if (index < 1 || index > m_names.size())
        return {};
    const QString name = m_names[index - 1];
    QString message;
    // Cleared before reading, so that open cannot take the scope of a previously loaded file for
    // that of one that failed to load.
    m_loadedScope.clear();
    if (m_dir.timetableFile(name).isEmpty()) {
        message = unsafeName(name);
    } else {
        // A file just created holds no values: the boxes and the type stay as they are.
        Timetable t;
        bool created = false;
        message = TimetableFile::readOrCreate(m_dir, name, t, &created);
        if (message.isEmpty() && !created)
            applyFile(t);
    }
    // Runs after a failure or a new file as well. The boxes then still hold the earlier texts, and
    // these become the starting values for the resource now chosen.
    takeValuesFromBoxes();
    m_loaded = index;
    m_target = index;
    // Whatever the boxes show now counts as the unchanged state of this resource, even when a
    // message is returned.
    m_unsaved = false;
    return message;
}

void TimetableEditor::applyFile(const Timetable& t) {
    m_loadedScope = t.scope;
    // A file without a time type is treated as Time Ranges. Together with the check in chooseType
    // this keeps NotSet out of m_type.
    const TimeType type = t.type == TimeType::NotSet ? TimeType::Times : t.type;
    // The switch has to come before the boxes are filled: it writes the accepted values into the
    // start and end boxes, or empties the custom list, and would overwrite what the file gave.
    // With an unchanged type it is skipped and the boxes keep their texts until replaced below.
    if (type != m_type)
        switchType(type);

    if (t.hasLength() && !TimetableFile::isUnset(t.length))
        m_boxes.length = t.length;

    switch (type) {
        case TimeType::Times: {
            // A time that is not set (a filler is no clock text either), or is not a
            // time at all, keeps the start box's text as an am time and gives the
            // end the default.
            const auto start = ClockText::parseMinutes(t.start);
            if (start) {
                const ShownTime s = showTime(*start);
                m_boxes.start = s.text;
                m_boxes.startPm = s.pm;
            } else {
                m_boxes.startPm = false;
            }
            // An end of 15:30 is 930 minutes and is shown as "3:30" with pm. A text that is no
            // time falls back to the default day end, so the end box gets a new text in either
            // case.
            const ShownTime e = showTime(ClockText::parseMinutes(t.end).value_or(TimetableDefaults::kDayEnd));
            m_boxes.end = e.text;
            m_boxes.endPm = e.pm;
            break;
        }
        case TimeType::Periods:
            // Shown as stored, fillers included: the box refuses what is no number.
            if (t.hasStart())
                m_boxes.start = t.start;
            if (t.hasEnd())
                m_boxes.end = t.end;
            break;
        case TimeType::Custom:
            // The first block is selected at once and its length goes into the length box,
            // replacing the length taken from the file above. Without blocks there is no selection
            // and the box shows the default.
            m_custom = t.custom;
            m_selected = m_custom.isEmpty() ? -1 : 0;
            m_boxes.length = m_custom.isEmpty() ? defaultLength() : m_custom.first().length;
            break;
        case TimeType::NotSet: break;
    }
}

void TimetableEditor::takeValuesFromBoxes() {
    // A box whose text gives no value (a damaged file) leaves the value as it
    // was; the box's check refuses the text when the user leaves it or saves.
    if (const auto length = readLength(m_boxes.length))
        m_blockLength = *length;
    // Just the values of the current type are read, because the start and end boxes are shared.
    // The other type's values stay as they were and reappear when switchType changes to it.
    if (m_type == TimeType::Times) {
        if (const auto start = readTime(m_boxes.start, m_boxes.startPm))
            m_dayStart = *start;
        if (const auto end = readTime(m_boxes.end, m_boxes.endPm))
            m_dayEnd = *end;
    } else if (m_type == TimeType::Periods) {
        if (isPlainNumber(m_boxes.start))
            m_firstPeriod = m_boxes.start;
        if (isPlainNumber(m_boxes.end))
            m_lastPeriod = m_boxes.end;
    }
}

// --- choosing in the drop-down ---

bool TimetableEditor::choosingAsks(int index) const {
    // Choosing "All Labs" or the loaded resource again moves the target without loading, so
    // neither can lose changes and neither needs the question.
    return index >= 1 && index != m_loaded && m_unsaved;
}

QString TimetableEditor::chooseTarget(int index) {
    if (index < 0 || index > m_names.size())
        return {};
    // Boxes, values and the unsaved mark stay as they are. Choosing "All Labs" after editing one
    // resource therefore lets save write those same edits to every resource.
    if (index == 0 || index == m_loaded) {
        m_target = index;
        return {};
    }
    return load(index);
}

// --- the user's changes ---

QString& TimetableEditor::text(Box box) {
    switch (box) {
        case Box::Length: return m_boxes.length;
        case Box::Start: return m_boxes.start;
        case Box::End: break;
    }
    // End is returned after the switch so that every path through the function gives a reference.
    return m_boxes.end;
}

const QString& TimetableEditor::boxText(Box box) const {
    // The cast avoids a second copy of the switch; the reference is handed on as const, so nothing
    // is changed through it.
    return const_cast<TimetableEditor*>(this)->text(box);
}

bool& TimetableEditor::pm(Box box) {
    // Any box other than Start yields the end box's choice. Length has no am or pm, so callers
    // must rule it out first, as boxPm, accept and choosePm do.
    return box == Box::Start ? m_boxes.startPm : m_boxes.endPm;
}

bool TimetableEditor::boxPm(Box box) const {
    return box != Box::Length && const_cast<TimetableEditor*>(this)->pm(box);
}

void TimetableEditor::switchType(TimeType type) {
    // Leaves m_unsaved alone because applyFile also comes through here while loading; chooseType
    // sets the mark for a change made by the user. The boxes are refilled from the accepted
    // values, so a refused text in the start or end box disappears. The length box is not touched.
    m_type = type;
    switch (type) {
        case TimeType::Times: {
            const ShownTime s = showTime(m_dayStart);
            const ShownTime e = showTime(m_dayEnd);
            m_boxes.start = s.text;
            m_boxes.startPm = s.pm;
            m_boxes.end = e.text;
            m_boxes.endPm = e.pm;
            break;
        }
        case TimeType::Periods:
            m_boxes.start = m_firstPeriod;
            m_boxes.end = m_lastPeriod;
            break;
        case TimeType::Custom:
            m_custom.clear();
            m_selected = -1;
            break;
        case TimeType::NotSet: break;
    }
}

void TimetableEditor::chooseType(TimeType type) {
    // Choosing the current type again must do nothing: for Custom, switchType would empty the list
    // of blocks.
    if (type == m_type || type == TimeType::NotSet)
        return;
    switchType(type);
    m_unsaved = true;
}

TimetableEditor::Outcome TimetableEditor::accept(Box box, const QString& typed) {
    // The start and end boxes are hidden while Custom is chosen.
    if (box != Box::Length && m_type == TimeType::Custom)
        return {};
    // Compared before the next statement stores the text, after which the two would be equal.
    // Leaving a box without editing it thus does not mark the timetable as unsaved.
    const bool changed = typed != text(box);
    text(box) = typed;
    QString refusal;
    Outcome outcome;
    if (box == Box::Length) {
        const auto length = readLength(typed, &refusal);
        if (!length)
            return {refusal, true};
        m_blockLength = *length;
    } else if (m_type == TimeType::Periods) {
        if (!isPlainNumber(typed))
            return {kNumbersOnly, true};
        (box == Box::Start ? m_firstPeriod : m_lastPeriod) = typed;
    } else {
        const auto minutes = readTime(typed, pm(box), &refusal);
        if (!minutes)
            return {refusal, true};
        (box == Box::Start ? m_dayStart : m_dayEnd) = *minutes;
        // The new value has already been taken at this point; the message is a warning that also
        // holds the focus. A start of 900 with an end of 480 triggers it, while equal times pass.
        // The unsaved mark is still set below.
        if (m_dayStart > m_dayEnd)
            outcome = {kStartBeforeEnd, true};
    }
    if (changed)
        m_unsaved = true;
    return outcome;
}

TimetableEditor::Outcome TimetableEditor::choosePm(Box box, bool afternoon, const QString& typed) {
    if (box == Box::Length || m_type != TimeType::Times)
        return {};
    // Marked before the text is read, because the am/pm choice itself is a change and stays even
    // if the text is then refused.
    if (afternoon != pm(box) || typed != text(box))
        m_unsaved = true;
    pm(box) = afternoon;
    text(box) = typed;
    QString refusal;
    const auto minutes = readTime(typed, afternoon, &refusal);
    if (!minutes)
        return {refusal, true};
    (box == Box::Start ? m_dayStart : m_dayEnd) = *minutes;
    // The choice stays even when the day now starts after it ends.
    if (m_dayStart > m_dayEnd)
        return {kStartBeforeEnd, false};
    return {};
}

// Tests whether the shown texts give values, in the order length, start, end, and stops at the
// first that does not. It needs no order between start and end, and writes to which just when it
// refuses.
TimetableEditor::Outcome TimetableEditor::uncheckedBox(Box* which) const {
    QString refusal;
    auto refuse = [&](Box box) {
        if (which)
            *which = box;
        return Outcome{refusal, true};
    };
    // Custom blocks carry their own length texts, and the start and end boxes are hidden, so
    // nothing in the boxes holds up a save.
    if (m_type == TimeType::Custom)
        return {};
    if (!readLength(m_boxes.length, &refusal))
        return refuse(Box::Length);
    for (const Box box : {Box::Start, Box::End}) {
        const QString& t = boxText(box);
        if (m_type == TimeType::Times && !readTime(t, boxPm(box), &refusal))
            return refuse(box);
        if (m_type == TimeType::Periods && !isPlainNumber(t)) {
            refusal = kNumbersOnly;
            return refuse(box);
        }
    }
    return {};
}

// --- custom blocks ---

TimetableEditor::Outcome TimetableEditor::addBlock(const QString& label) {
    if (label.trimmed().isEmpty())
        return {};
    if (m_boxes.length.trimmed().isEmpty())
        return {kNoLength};
    // Labels are compared trimmed and without regard to case, so " lunch" is refused when "Lunch"
    // exists. The label is stored as typed, spaces included.
    for (const CustomBlock& b : m_custom)
        if (b.label.trimmed().compare(label.trimmed(), Qt::CaseInsensitive) == 0)
            return {kDuplicateLabel};
    // The block takes the length box's text, not the rounded m_blockLength, and does not become
    // the selected one.
    m_custom.append({label, m_boxes.length});
    m_unsaved = true;
    return {};
}

void TimetableEditor::removeBlock(int index) {
    if (index < 0 || index >= m_custom.size())
        return;
    m_custom.removeAt(index);
    // Blocks behind the removed one move up by one, so an old index could point to a different
    // block.
    m_selected = -1;
    m_unsaved = true;
}

void TimetableEditor::selectBlock(int index) {
    // An index of -1, which a list uses for no current row, ends up here: the selection is cleared
    // and the length box keeps its text.
    if (index < 0 || index >= m_custom.size()) {
        m_selected = -1;
        return;
    }
    m_selected = index;
    m_boxes.length = m_custom[index].length;
}

TimetableEditor::Outcome TimetableEditor::setBlockLength() {
    if (m_selected < 0 || m_selected >= m_custom.size())
        return {kSetWithoutSelection};
    m_custom[m_selected].length = m_boxes.length;
    m_unsaved = true;
    return {};
}

// --- preview and save ---

QStringList TimetableEditor::preview() const {
    QList<TimeBlock> blocks;
    switch (m_type) {
        case TimeType::Times:
            // A block longer than the day is one block from start to end.
            blocks = timeRangeBlocks(m_dayStart, m_dayEnd,
                                     static_cast<int>(std::min<double>(m_blockLength, kMinutesPerDay)));
            break;
        case TimeType::Periods:
            // The period numbers are kept as text so that they show and save as typed; they become
            // numbers here.
            blocks = periodBlocks(Settings::numericValue(m_firstPeriod), Settings::numericValue(m_lastPeriod),
                                  m_blockLength);
            break;
        case TimeType::Custom: {
            QStringList labels;
            for (const CustomBlock& b : m_custom)
                labels << b.label;
            return labels;
        }
        case TimeType::NotSet: break;
    }
    QStringList labels;
    for (const TimeBlock& b : blocks)
        labels << b.label;
    return labels;
}

TimetableEditor::PreviewTimes TimetableEditor::previewTimes() const {
    PreviewTimes out;
    auto endToEnd = [&out](double minutes) {
        // Each stretch starts where the last one ended: lengths 45 and 10 give 0 to 45 and 45 to
        // 55. The length is held between 0 and one day, and one that is not finite counts as 0,
        // because it could not be cast to int.
        const int start = out.blocks.isEmpty() ? 0 : out.blocks.last().second;
        const int length =
            std::isfinite(minutes) ? static_cast<int>(std::clamp(minutes, 0.0, double(kMinutesPerDay))) : 0;
        out.blocks.append({start, start + length});
    };
    switch (m_type) {
        case TimeType::Times: {
            out.clock = true;
            // The blocks come with lengths but their start is counted here, beginning at the day
            // start. The call takes the same arguments as in preview, so stretches and list lines
            // match.
            int start = m_dayStart;
            for (const TimeBlock& b : timeRangeBlocks(
                     m_dayStart, m_dayEnd, static_cast<int>(std::min<double>(m_blockLength, kMinutesPerDay)))) {
                const int end = start + static_cast<int>(b.minutes);
                out.blocks.append({start, end});
                start = end;
            }
            break;
        }
        case TimeType::Periods:
            for (const TimeBlock& b : periodBlocks(Settings::numericValue(m_firstPeriod),
                                                   Settings::numericValue(m_lastPeriod), m_blockLength))
                endToEnd(b.minutes);
            break;
        case TimeType::Custom: {
            out.clock = !m_custom.isEmpty();
            for (const CustomBlock& b : m_custom) {
                const auto times = labelTimes(b.label);
                if (!times) {
                    out.clock = false;
                    break;
                }
                out.blocks.append(*times);
            }
            // One unreadable label is enough to lay the blocks end to end by their lengths. The
            // stretches gathered so far must go first, or endToEnd would carry on from the last
            // clock time instead of 0.
            if (!out.clock) {
                out.blocks.clear();
                for (const CustomBlock& b : m_custom)
                    endToEnd(Settings::numericValue(b.length));
            }
            break;
        }
        case TimeType::NotSet: break;
    }
    return out;
}

std::optional<std::pair<int, int>> TimetableEditor::labelTimes(const QString& label) {
    // Splits at a hyphen or an en dash and drops the spaces around it. A label with two dashes
    // gives three parts and is not read as a time range.
    static const QRegularExpression dash(QStringLiteral("\\s*[-\\x{2013}]\\s*"));
    const QStringList parts = label.trimmed().split(dash);
    if (parts.size() != 2)
        return std::nullopt;
    int minutes[2] = {};
    for (int i = 0; i < 2; ++i) {
        const auto m = ClockText::parseMinutes(parts[i]);
        if (!m)
            return std::nullopt;
        const bool marked = parts[i].contains(QLatin1String("am"), Qt::CaseInsensitive) ||
                            parts[i].contains(QLatin1String("pm"), Qt::CaseInsensitive);
        // A school day starts after six: "1:15" without am or pm is a quarter past one in the afternoon.
        minutes[i] = !marked && *m < 6 * 60 ? *m + 12 * 60 : *m;
    }
    // "8:00 - 1:15" gives 480 and 75 + 720 = 795 and is accepted. "11:00 PM - 1:00 AM" runs past
    // midnight, so its end of 60 lies before its start and the label gives no stretch.
    if (minutes[1] < minutes[0])
        return std::nullopt;
    return std::pair{minutes[0], minutes[1]};
}

Timetable TimetableEditor::timetable(const QString& scope) const {
    Timetable t;
    t.scope = scope;
    t.type = m_type;
    // The fixed format writes out the digits: the default format of QString::number would turn
    // 1000000 into "1e+06". Custom timetables get this length too, beside the lengths of their
    // blocks.
    t.length = QString::number(m_blockLength, 'f', 0);
    if (m_type == TimeType::Times) {
        t.start = ClockText::storedText(m_dayStart);
        t.end = ClockText::storedText(m_dayEnd);
    } else if (m_type == TimeType::Periods) {
        t.start = m_firstPeriod;
        t.end = m_lastPeriod;
    } else {
        t.custom = m_custom;
    }
    return t;
}

QString TimetableEditor::save() {
    const bool all = m_target == 0;
    const QStringList targets = all ? m_names : QStringList{m_names.value(m_target - 1)};
    // Names are checked before any file is composed, so with "All Labs" a single unusable name
    // stops the save for every resource.
    for (const QString& name : targets)
        if (m_dir.timetableFile(name).isEmpty())
            return unsafeName(name);

    // Every file is composed, and so read, before any is written: a file that
    // cannot be read stops the save with nothing changed.
    QList<TimetableFile::FileLines> files;
    QString error = TimetableFile::composeFor(m_dir, targets, timetable(all ? kGlobal : kLocal), files);
    // Saving for one resource means no timetable is "global" any more.
    if (error.isEmpty() && !all)
        error = TimetableFile::composeScope(m_dir, m_names, kLocal, files);
    if (error.isEmpty())
        error = TimetableFile::writeAll(files);
    if (!error.isEmpty())
        return error;
    // Reached only after writeAll reports no error; a failed save leaves the changes marked as
    // unsaved.
    m_unsaved = false;
    return {};
}

}  // namespace kelvo
