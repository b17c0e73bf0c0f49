/*
 * Keeps the state behind the schedule screen and moves it between the day files and memory. A day
 * arrives in two steps: choose() or loadDay() reads it, then show() installs its blocks and takes
 * the stamp of its file. shownDayChanged() compares against that stamp, and followOthers() renews
 * it after merging what the file now holds. Pending counts start from a scan, are moved by tick()
 * and countSaved(), and are reconciled with the background scan in takeChecked(). open() has to
 * come first, because it fills the resource list that the other steps index by position.
 */
#include "ScheduleSession.h"

#include <algorithm>
#include <chrono>

#include "AppContext.h"
#include "core/ShareFile.h"
#include "core/TextFile.h"
#include "days/DayFile.h"
#include "days/DaySave.h"
#include "school/Calendar.h"
#include "school/Policies.h"

namespace kelvo {

const QString ScheduleSession::kOutsideSchoolYear = QStringLiteral(
    "Today's date does not fall within the active school year as setup by the resource "
    "administrator. Please contact your resource administrator for assistance.");
const QString ScheduleSession::kTimeTypeNotSet = QStringLiteral(
    "Time Type (Periods, Times, or Custom) is not set correctly for this lab. Please go "
    "to Lab Setup-->Timetables and set before using.");

ScheduleSession::ScheduleSession(AppContext& ctx) : m_ctx(ctx) {}

ScheduleSession::~ScheduleSession() = default;

QStringList ScheduleSession::names() const {
    QStringList out;
    for (const ResourceEntry& r : m_resources)
        out << r.bareName;
    return out;
}

bool ScheduleSession::open() {
    ProgramState& state = m_ctx.state;
    m_currentDay = m_ctx.clock.now();
    m_displayDay = m_currentDay.date();

    bool missing = false;
    if (QString err = ResourceList::read(m_ctx.dir, m_resources, &missing); !err.isEmpty())
        m_ctx.prompter.message(err);

    Calendar::CalendarData cal;
    if (QString err = Calendar::read(m_ctx.dir, cal); !err.isEmpty())
        m_ctx.prompter.message(err);
    state.FirstDayofSchool = cal.first;
    state.LastDayOfSchool = cal.last;
    m_inactive = cal.inactive;

    const QDate today = m_displayDay;
    // One zero for each resource, so the counts can be indexed by resource before the first
    // pending scan has run.
    m_pendingCount = QList<int>(m_resources.size(), 0);
    // Both end dates belong to the year, so opening on the last day still succeeds. An invalid
    // date at either end counts as outside.
    const bool inSchoolYear = cal.first.isValid() && cal.last.isValid() && today >= cal.first && today <= cal.last;
    // A screen that will not open makes them now; one that opens, once drawn.
    if (!inSchoolYear)
        makeTodaysFiles();
    return inSchoolYear;
}

// Uses the day the session was opened, not m_displayDay, so moving to another date beforehand does
// not change which files are made.
void ScheduleSession::makeTodaysFiles() {
    if (const QStringList errors = DayFile::createMissing(m_ctx.dir, names(), m_currentDay.date()); !errors.isEmpty())
        m_ctx.prompter.message(errors.join(u'\n'));
}

// Each resource starts from the general setting, and the exclusion list can only switch it off.
// With the setting on and the second of three resources listed, the result is on, off, on; with
// the setting off, all stay off.
QStringList ScheduleSession::readActivity() {
    const ProgramState& state = m_ctx.state;
    m_activityOn = QList<bool>(m_resources.size(), state.settings.ActivityEnabled);
    QStringList choices;
    if (QString err = Policies::readList(m_ctx.dir.activityChoices(), choices); !err.isEmpty())
        m_ctx.prompter.message(err);
    if (QString err = Policies::readList(m_ctx.dir.usageExclusions(), m_activityExclusions); !err.isEmpty())
        m_ctx.prompter.message(err);
    for (int i = 0; i < m_resources.size(); ++i)
        if (Policies::listed(m_activityExclusions, m_resources[i].bareName))
            m_activityOn[i] = false;
    return choices;
}

std::optional<LoadedDay> ScheduleSession::loadDay(int resource, const QDate& date, QString* fatal) {
    // The qualified name is needed: inside the class, plain loadDay would find this method instead
    // of the free function.
    LoadedDay day = kelvo::loadDay(m_ctx.dir, m_resources[resource].bareName, date);
    if (!day.error.isEmpty()) {
        m_ctx.prompter.message(day.error);
        return std::nullopt;
    }
    // `fatal` is set on this path alone, which lets a caller tell a timetable that ends the
    // program from a read error that was merely reported.
    if (!day.setUp) {
        *fatal = kTimeTypeNotSet;
        return std::nullopt;
    }
    // The names of all resources are passed, not just the one being read. A failure here is
    // reported, but the day already loaded is still returned.
    if (day.dayFileMissing) {
        if (const QStringList errors = DayFile::createMissing(m_ctx.dir, names(), date); !errors.isEmpty())
            m_ctx.prompter.message(errors.join(u'\n'));
    }
    return day;
}

// Mail settings and day are read into locals and stored once the day has loaded, so a failure
// leaves the previous resource chosen with its own settings. Unreadable mail settings are reported
// without stopping the choice. The blocks are not installed here; that is left to show().
std::optional<LoadedDay> ScheduleSession::choose(int index, QString* fatal) {
    const QString& name = m_resources[index].bareName;
    EmailSettings mail;
    if (QString err = EmailSettingsFile::read(m_ctx.dir, name, mail); !err.isEmpty())
        m_ctx.prompter.message(err);
    std::optional<LoadedDay> day = loadDay(index, m_displayDay, fatal);
    if (!day)
        return std::nullopt;
    m_chosen = index;
    m_mail = mail;
    // Depends on the exclusions read by readActivity(), which must therefore run before a resource
    // is chosen.
    m_activityRequiredHere = m_ctx.state.settings.ActivityRequired && !Policies::listed(m_activityExclusions, name);
    return day;
}

void ScheduleSession::show(const QDate& date, const LoadedDay& day) {
    m_displayDay = date;
    m_blocks = day.blocks;
    // The path is built from m_chosen and m_displayDay, so both must already be those of the new
    // day, or the stamp would describe another file.
    m_shownStamp = FileStamp::of(shownDayFile());
}

// Gives an empty path while no resource is chosen, as m_chosen starts at -1.
QString ScheduleSession::shownDayFile() const {
    if (m_chosen < 0 || m_chosen >= m_resources.size())
        return {};
    return m_ctx.dir.dayFile(m_resources[m_chosen].bareName, m_displayDay);
}

bool ScheduleSession::shownDayChanged() const {
    // Without blocks there is no day on screen to bring up to date.
    if (m_blocks.isEmpty())
        return false;
    const FileStamp now = FileStamp::of(shownDayFile());
    // A day file gone (archived meanwhile) leaves the day on screen as it was.
    return now.exists && !(now == m_shownStamp);
}

// Three states meet for each block: fromFile is the entry as last read, holder and activity are
// what the screen holds, and `current` is what the file says now. mergeBlock() decides between
// them.
ScheduleSession::OthersChanges ScheduleSession::followOthers(bool madeChanges) {
    OthersChanges out;
    const QString path = shownDayFile();
    // The times first: a save landing while the file is read shows at the next look.
    const FileStamp stamp = FileStamp::of(path);
    QByteArray bytes;
    // A file that cannot be read, or ends inside a line (another workstation
    // replacing it, a client holding its old size), is looked at again next time.
    if (!stamp.exists || !ShareFile::readAll(path, bytes) || (!bytes.isEmpty() && !bytes.endsWith('\n')))
        return out;
    // The returns above come before the stamp is renewed, so shownDayChanged() goes on reporting
    // the change and the read is tried again.
    out.read = true;
    m_shownStamp = stamp;
    const QList<DayEntry> now = DayFile::parse(splitLines(decodeCp1252(bytes)));
    const QList<DayBlock> before = m_blocks;
    bool stillChanged = false;
    for (int i = 0; i < m_blocks.size(); ++i) {
        DayBlock& b = m_blocks[i];
        // Recurring blocks are not merged with the file. They only count as unsaved when their
        // holder differs from the recurring label.
        if (b.recurring()) {
            stillChanged = stillChanged || b.holder.trimmed() != b.recurringLabel.trimmed();
            continue;
        }
        // Entries and blocks are paired by position. If the file has fewer entries than the day
        // has blocks, value() supplies a default entry instead of reading past the end.
        const DayEntry current = now.value(i);
        bool conflict = false;
        const DayEntry shown =
            DaySave::mergeBlock({b.fromFile, {b.holder, b.activity}, false}, current, &conflict);
        if (conflict) {
            out.notes << (current.holder.isEmpty()
                              ? QStringLiteral("%1 was just changed on another workstation.").arg(b.label.trimmed())
                              : QStringLiteral("%1 was just reserved by %2.").arg(b.label.trimmed(), current.holder));
        }
        // The file's entry becomes the new base for the next merge. It must be set before the
        // comparison below: a tick kept over a block still free in the file differs from it and
        // stays unsaved.
        b.fromFile = current;
        b.holder = shown.holder;
        b.activity = shown.activity;
        if (!(DayEntry{b.holder, b.activity} == b.fromFile))
            stillChanged = true;
        // Compared with the earlier screen contents, not the file, so a block that already showed
        // the right text is not listed for redrawing.
        if (b.holder != before[i].holder || b.activity != before[i].activity)
            out.rows.append(i);
    }
    // Following can clear the unsaved state but cannot raise it: when the caller had no changes,
    // the result stays false.
    out.madeChanges = madeChanges && stillChanged;
    countSaved(before);
    return out;
}

ReserveContext ScheduleSession::reserveContext(const QString& person, const QString& activityShown,
                                               bool activityAtFirstEntry) const {
    ReserveContext c;
    const ProgramState& s = m_ctx.state;
    c.isManager = s.IsManager;
    c.adminScheduling = s.AdminScheduling;
    // Day files keep holders trimmed, so a name with blanks around it must be compared the same way.
    c.person = person.trimmed();
    c.locked = m_resources[m_chosen].locked;
    c.activityOn = m_activityOn.value(m_chosen);
    c.activityRequiredHere = m_activityRequiredHere;
    c.activityShown = activityShown;
    c.activityAtFirstEntry = activityAtFirstEntry;
    // The list is filled by refreshPending(), so until that has run no resource is seen as
    // excluded.
    c.pendingExcluded = Policies::listed(m_pendingExclusions, m_resources[m_chosen].bareName);
    c.pendingLimitMode = s.settings.PendingLimitMode;
    c.pendingLimit = s.settings.PendingLimit;
    return c;
}

TickOutcome ScheduleSession::tick(int row, bool wants, const ReserveContext& context) {
    // The rules work on a local pair of counts, written back below whatever the outcome. value()
    // reads 0 for a missing count, and the write is guarded in the same way.
    PendingCounts counts{m_pendingCount.value(m_chosen), m_pendingTotal};
    const TickOutcome outcome = applyTick(m_blocks[row], wants, context, counts, m_ctx.prompter);
    if (m_chosen < m_pendingCount.size())
        m_pendingCount[m_chosen] = counts.resource;
    m_pendingTotal = counts.total;
    return outcome;
}

SaveRequest ScheduleSession::saveRequest(const QString& activityShown) const {
    SaveRequest request;
    request.bareName = m_resources[m_chosen].bareName;
    request.displayDay = m_displayDay;
    request.blocks = m_blocks;
    request.mail = m_mail;
    request.activityRequiredHere = m_activityRequiredHere;
    request.activityShown = activityShown;
    return request;
}

// Moves the counts by the difference in the user's blocks instead of scanning again. If the user
// held one block before and three now, a resource count of 4 becomes 6 and a total of 9 becomes
// 11. Administrative scheduling and days already past leave the counts alone.
void ScheduleSession::countSaved(const QList<DayBlock>& before) {
    if (m_ctx.state.AdminScheduling || m_chosen >= m_pendingCount.size() || m_displayDay < m_ctx.clock.today())
        return;
    // Holders are kept trimmed, so the signed-in name is compared trimmed too.
    const QString user = m_ctx.state.CurrentUser.trimmed();
    // The check for an empty name matters: without it, an empty user would match every free block.
    auto mine = [&user](const QList<DayBlock>& blocks) {
        return std::count_if(blocks.cbegin(), blocks.cend(), [&user](const DayBlock& b) {
            return !b.recurring() && !user.isEmpty() && b.holder.trimmed() == user;
        });
    };
    const int delta = static_cast<int>(mine(m_blocks) - mine(before));
    m_pendingCount[m_chosen] += delta;
    m_pendingTotal += delta;
}

ScheduleSession::PendingShown ScheduleSession::refreshPending() {
    if (QString err = Policies::readList(m_ctx.dir.pendingExclusions(), m_pendingExclusions); !err.isEmpty())
        m_ctx.prompter.message(err);
    const QStringList bare = names();
    const QString user = m_ctx.state.CurrentUser;
    const QDate from = m_ctx.clock.today();
    const QDate through = m_ctx.state.LastDayOfSchool;
    // On a file server, asking every day file in range whether it changed
    // takes seconds: the index's answer is shown at once, and the check
    // follows without holding the screen.
    if (pendingRemembered(m_ctx.dir, user)) {
        PendingShown shown = takePending(scanPending(m_ctx.dir, bare, user, from, through, PendingTrust::Remembered));
        // The background check reads the same range and brings its own errors, which takeChecked()
        // passes on.
        shown.errors.clear();
        // The values are captured by copy and `this` is left out, so the scan does not touch
        // session members while it runs on the worker thread. It is only stored here; startCheck()
        // launches it.
        m_checkToStart = [dir = m_ctx.dir, bare, user, from, through] {
            return scanPending(dir, bare, user, from, through);
        };
        return shown;
    }
    return takePending(scanPending(m_ctx.dir, bare, user, from, through));
}

// Overwrites the counts outright and keeps the raw result as the basis from which later ticks are
// measured.
ScheduleSession::PendingShown ScheduleSession::takePending(const PendingResult& result) {
    m_pendingBasis = result;
    m_pendingCount = result.counts;
    m_pendingTotal = result.total;
    return {pendingPanelLines(names(), result), result.errors, true};
}

void ScheduleSession::startCheck() {
    if (!m_checkToStart)
        return;
    m_checkedPending = runBeside(m_checkThread, std::move(m_checkToStart));
    // A moved-from std::function has an unspecified state. Clearing it makes a second startCheck()
    // do nothing and lets checking() depend on the future alone.
    m_checkToStart = nullptr;
}

// A wait of zero seconds polls without blocking. The answer is also false when no check was
// started or its result was already taken.
bool ScheduleSession::checkDone() const {
    return m_checkedPending.valid() && m_checkedPending.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

ScheduleSession::PendingShown ScheduleSession::takeChecked() {
    // Launches a check that is still only stored, so that the get() below has a result to wait
    // for. Taking it makes the future invalid, which ends checking().
    startCheck();
    if (!m_checkedPending.valid())
        return {{}, {}, false};
    const PendingResult checked = m_checkedPending.get();
    // What was ticked or saved since the first answer stays counted.
    QList<int> counts = checked.counts;
    // Adds the change since the basis to the checked count. With a basis of 2, a count of 3 after
    // one tick and a checked value of 5, the result is 5 + 3 - 2 = 6.
    for (int i = 0; i < counts.size(); ++i)
        counts[i] += m_pendingCount.value(i) - m_pendingBasis.counts.value(i);
    const int total = checked.total + m_pendingTotal - m_pendingBasis.total;
    PendingShown shown;
    shown.lines = pendingPanelLines(names(), checked);
    shown.linesChanged = shown.lines != pendingPanelLines(names(), m_pendingBasis);
    shown.errors = checked.errors;
    // Replaced only now, because the differences and the line comparison above still need the old
    // basis.
    m_pendingBasis = checked;
    m_pendingCount = counts;
    m_pendingTotal = total;
    return shown;
}

}  // namespace kelvo
