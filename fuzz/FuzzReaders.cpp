/*
 * Turns arbitrary bytes into the stored files the program reads, runs the program's own loading
 * code over them, and reports results that contradict each other. An input goes through put() into
 * one scratch directory, cut by splitParts() first where a reader needs several files;
 * readDayIndex alone works purely in memory. A load that refuses its input is a normal outcome and
 * gives an empty string, so the checks apply to what was accepted: value ranges, or a comparison
 * after writing and reading back. Callers get at the readers by name through readerNamed(), which
 * searches the table in readers().
 */
#include "FuzzReaders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayAssembly.h"
#include "days/DayFile.h"
#include "days/DayIndex.h"
#include "documents/RtfWriter.h"
#include "recurring/LegacyConversion.h"
#include "recurring/RecurringRecord.h"
#include "reports/ReadinessReport.h"
#include "reports/ScheduleDocument.h"
#include "reports/UsageStats.h"
#include "resources/EmailSettings.h"
#include "resources/ResourceList.h"
#include "resources/Timetable.h"
#include "school/Calendar.h"
#include "school/Policies.h"
#include "school/Settings.h"
#include "users/InstallationSettings.h"
#include "users/PasswordRecord.h"
#include "users/Roster.h"

namespace kelvo::fuzz {

namespace {

// The one resource the readers work on. Timetable, day file and recurring record are all stored
// under this name, so that code which combines them finds them together.
const QString kLab = QStringLiteral("Lab A");
// A Monday in the school year of the default calendar.
const QDate kDay(2025, 3, 3);

// One data directory per process, rewritten by every input: each reader
// writes all the files it reads before reading them.
const DataDir& scratch() {
    // Declared before the DataDir because the path is taken from it; statics are destroyed in
    // reverse order, so the folder outlasts the object that refers to it.
    static QTemporaryDir dir;
    static const DataDir data(dir.path());
    // Without a folder no reader could do its work, and every load would look like a refused
    // input. Aborting makes that visible.
    if (!dir.isValid()) {
        std::fputs("no temporary folder for the fuzz data directory\n", stderr);
        std::abort();
    }
    return data;
}

// Replaces the whole file, creating its folder first, since a resource's folder does not exist
// before its first file. A short write aborts like a failed open: the reader would otherwise be
// judged on bytes that are not the input. The file is closed when f goes out of scope, so its
// content is on disk before the caller loads it.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// The result is ignored because the file may well be absent already, as on the first input.
void drop(const QString& path) {
    QFile::remove(path);
}

// Part i of the input, or the fallback when the input has fewer parts.
QByteArray part(const QList<QByteArray>& parts, int i, const QByteArray& fallback) {
    return i < parts.size() ? parts[i] : fallback;
}

// Ends every line with CR LF, the last one included, and encodes it in code page 1252. No lines
// give an empty file.
QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += encodeCp1252(l) + "\r\n";
    return out;
}

QByteArray defaultTimetable() {
    return crlf({QStringLiteral("local"), QStringLiteral("Periods"), QStringLiteral("45"), QStringLiteral("1"),
                 QStringLiteral("6")});
}

// The first two lines are the first and last day of the school year, then come the filler lines,
// then one more date, the day after kDay. The filler count is taken from Calendar so that this
// date stays on the line where the reader expects it.
QByteArray defaultCalendar() {
    QStringList lines{QStringLiteral("9/1/2024"), QStringLiteral("6/30/2025")};
    for (int i = 0; i < Calendar::kFillerCount; ++i)
        lines.append(kFillerLine);
    lines.append(QStringLiteral("3/4/2025"));
    return crlf(lines);
}

// A weekly record with one entry, in table 0 at block 1. Blocks count from 0, so this is the
// second block of the day.
QByteArray defaultRecurring() {
    RecurringRecord r;
    r.setKind(QStringLiteral("week"));
    r.setCycleLength(7);
    r.setFirstRotationDay(QDate(2024, 9, 2));
    r.setEntry(0, 1, QStringLiteral("Math Club"));
    return r.toBytes();
}

// One block held by a teacher and one that is available. The same teacher is on the roster that
// readReports writes.
QByteArray defaultDayFile() {
    return crlf({QStringLiteral("Teacher, Tom"), QStringLiteral("?Lab"), kAvailable, QStringLiteral("?")});
}

QByteArray defaultSettings() {
    // Starts with one empty string for each settings line. SettingsLine numbers lines from 1 and
    // the list from 0, hence the - 1 below.
    QStringList lines(SettingsLine::Count);
    lines[SettingsLine::PasswordMode - 1] = QStringLiteral("nill");
    lines[SettingsLine::SchoolName - 1] = QStringLiteral("Sample School");
    return crlf(lines);
}

const QList<QDate>& someInactiveDates() {
    static const QList<QDate> dates{QDate(2024, 12, 25), QDate(2025, 3, 4)};
    return dates;
}

// Records with a high work factor verify by design in seconds; the parser is
// what a damaged file reaches, so only cheap records are checked in full.
bool cheapToVerify(const QString& record) {
    // Needs exactly four fields between dollar signs and takes the second as the work factor:
    // 10000 passes, 10001 does not. A second field that is not a number converts to 0 and so
    // counts as cheap, which is why callers ask PasswordRecord::isWellFormed first.
    const QStringList parts = record.trimmed().split(u'$');
    return parts.size() == 4 && parts[1].toLongLong() <= 10000;
}

// Installation settings whose initial records are cheap to check.
const InstallationSettings& installation() {
    // Built on the first call and then kept in memory, so later inputs do not change it. The
    // iteration count has to be set before load() for the initial records to be made with it.
    static InstallationSettings install = [] {
        InstallationSettings s;
        s.setRecordIterations(1);
        if (!s.load(scratch().path(QStringLiteral("fixed-kvinstall.ini"))).isEmpty())
            std::abort();
        return s;
    }();
    return install;
}

// The answers of isWellFormed are dropped on purpose: either is right for arbitrary bytes, and the
// call only has to return. The pending limit mode has a checkable range, 0 to 2, which load must
// enforce whatever the file says.
QString readSettings(const QByteArray& input) {
    const DataDir& dir = scratch();
    put(dir.settingsFile(), input);
    SettingsValues values;
    if (!Settings::load(dir, values).isEmpty())
        return {};
    PasswordRecord::isWellFormed(values.AdminPassRecord);
    PasswordRecord::isWellFormed(values.GlobalPassRecord);
    if (values.PendingLimitMode < 0 || values.PendingLimitMode > 2)
        return QStringLiteral("pending limit mode %1").arg(values.PendingLimitMode);
    return {};
}

QString readRoster(const QByteArray& input) {
    const DataDir& dir = scratch();
    // Part 0 is the roster and part 1 the password store. Without a separator the store is empty,
    // so each roster line is looked up in a store that has no record for it.
    const QList<QByteArray> parts = splitParts(input);
    put(dir.rosterFile(), part(parts, 0, {}));
    put(dir.passwordStore(), part(parts, 1, {}));
    QStringList roster;
    QStringList store;
    if (!Roster::load(dir, roster).isEmpty() || !Roster::loadStore(dir, store).isEmpty())
        return {};
    // A name offered for sign-in need not be found ("*+Name" is offered as
    // "+Name"), but one that is found names a line of the roster.
    for (const QString& name : Roster::signInNames(roster)) {
        const Roster::Lookup found = Roster::find(roster, name);
        if (found.found() && found.line > roster.size())
            return QStringLiteral("\"%1\" found on line %2 of %3").arg(name).arg(found.line).arg(roster.size());
    }
    // Goes one line past the end of the roster on purpose, to ask for a record where no user
    // exists. Whether the password matches is of no interest, only that verify returns.
    for (int line = 1; line <= roster.size() + 1; ++line) {
        const QString record = Roster::recordFor(store, line, installation());
        if (PasswordRecord::isWellFormed(record) && cheapToVerify(record))
            PasswordRecord::verify(record, QStringLiteral("marigold"));
    }
    return {};
}

QString readInstallation(const QByteArray& input) {
    const QString path = scratch().installationSettings();
    put(path, input);
    InstallationSettings install;
    // Set before load(), which may have to create initial records; with the usual work factor the
    // checks below would be slow or skipped.
    install.setRecordIterations(1);
    if (!install.load(path).isEmpty())
        return {};
    for (const QString& record : {install.initialUserRecord(), install.initialAdminRecord()})
        if (PasswordRecord::isWellFormed(record) && cheapToVerify(record))
            PasswordRecord::verify(record, QStringLiteral("marigold"));
    // A second read finds every entry in place and writes nothing.
    InstallationSettings again;
    again.setRecordIterations(1);
    if (!again.load(path).isEmpty())
        return QStringLiteral("the file written by the first read cannot be read");
    // Records made afresh by the second read would differ here, which shows that the first read
    // did not store the ones it handed out.
    if (again.initialUserRecord() != install.initialUserRecord() ||
        again.initialAdminRecord() != install.initialAdminRecord())
        return QStringLiteral("a second read gives other records");
    return {};
}

QString readCalendar(const QByteArray& input) {
    const DataDir& dir = scratch();
    put(dir.calendarFile(), input);
    Calendar::CalendarData cal;
    if (!Calendar::read(dir, cal).isEmpty())
        return {};
    Calendar::SchoolYear year;
    // A calendar whose first two lines are not dates reads, but is damaged as
    // a school year: start-up says so, and only then.
    const bool damaged = !cal.first.isValid() || !cal.last.isValid();
    // Reports both wrong combinations at once: success on a damaged calendar, and an error on a
    // sound one. With damaged true, an empty error text makes the two sides equal; with damaged
    // false, a non-empty one does.
    if (Calendar::loadOrCreateSchoolYear(dir, kDay, year).isEmpty() == damaged)
        return damaged ? QStringLiteral("a calendar without a school year passes as one")
                       : QStringLiteral("the school year cannot be read from a calendar that could");
    // Also reached for a damaged calendar, so loadOrCreateSchoolYear has to fill in both dates
    // even when it returns an error. Two invalid dates compare equal when both are null.
    if (year.first != cal.first || year.last != cal.last)
        return QStringLiteral("the two readers disagree on the school year");
    for (const QDate& date : {kDay, cal.first, cal.last}) {
        if (!date.isValid())
            continue;
        // The cycle starts on 2 September 2024, and the calendar may begin long before that. A
        // plain remainder would then turn negative, for instance -1 % 6 is -1 in C++, which the
        // test for type < 0 catches. Valid types run from 0 to 5.
        const int type = Calendar::dayType(date, QStringLiteral("rotating"), 6, QDate(2024, 9, 2), cal.inactive);
        if (type != Calendar::kNoDayType && (type < 0 || type >= 6))
            return QStringLiteral("day type %1 of a six-day cycle").arg(type);
    }
    return {};
}

QString readResourceList(const QByteArray& input) {
    const DataDir& dir = scratch();
    put(dir.resourceList(), input);
    QList<ResourceEntry> entries;
    if (!ResourceList::read(dir, entries).isEmpty())
        return {};
    for (const ResourceEntry& e : entries) {
        // An empty folder means the name gives no path, so there is nothing to check. Otherwise
        // the parent has to be labs/ itself: a path such as labs/x/y has the parent labs/x and is
        // reported.
        const QString folder = dir.resourceFolder(e.bareName);
        if (!folder.isEmpty() && QFileInfo(folder).absoluteDir() != QDir(dir.labsFolder()))
            return QStringLiteral("resource \"%1\" names a folder outside labs/").arg(e.bareName);
    }
    return {};
}

QString readTimetable(const QByteArray& input) {
    const DataDir& dir = scratch();
    put(dir.timetableFile(kLab), input);
    Timetable t;
    if (!TimetableFile::read(dir, kLab, t).isEmpty())
        return {};
    // Empty when the timetable yields no blocks, which is why it is tested before the loop below.
    // The labels, like the composed text at the end, are not compared with anything; producing
    // them from odd values is the test.
    const auto blocks = timeBlocks(t);
    UsageStats::TimetableSummary summary;
    const UsageStats::Outcome outcome = UsageStats::summarize(t, summary);
    if (outcome.ok() && summary.blockCount < 0)
        return QStringLiteral("negative block count");
    if (blocks) {
        for (const TimeBlock& b : *blocks)
            displayLine(b.label, QString());
    }
    TimetableFile::compose(t, t.lines);
    return {};
}

QString readDayFile(const QByteArray& input) {
    const DataDir& dir = scratch();
    // Part 0 is the day file, part 1 the timetable and part 2 the recurring record. The last two
    // have working defaults, so an input without separators exercises the day file in an otherwise
    // ordinary setting.
    const QList<QByteArray> parts = splitParts(input);
    const QString dayPath = dir.dayFile(kLab, kDay);
    put(dayPath, part(parts, 0, {}));
    put(dir.timetableFile(kLab), part(parts, 1, defaultTimetable()));
    if (parts.size() > 2)
        put(dir.recurringFile(kLab), parts[2]);
    else
        put(dir.recurringFile(kLab), defaultRecurring());
    // Written each time although no part of the input feeds it, because another reader may have
    // left its own calendar in the shared directory.
    put(dir.calendarFile(), defaultCalendar());

    QList<DayEntry> entries;
    if (!DayFile::read(dayPath, entries).isEmpty())
        return {};
    // What the day file says survives being written out and read back.
    const QList<DayEntry> back = DayFile::parse(DayFile::compose(entries));
    // Runs to the longer of the two lists so that a lost block and an added one are both seen;
    // value() gives a default entry past the end of a list. With three blocks written and two read
    // back, i = 2 reports block 3 of 3 against block 3 of 2.
    for (qsizetype i = 0; i < std::max(entries.size(), back.size()); ++i) {
        const DayEntry was = entries.value(i);
        const DayEntry now = back.value(i);
        // The size tests are needed besides the comparison, since an added block that is empty
        // would equal the default entry. The four texts go into one arg() call, which fills its
        // markers in a single pass, so a percent sign in a holder's name is not taken for a
        // marker.
        if (i >= entries.size() || i >= back.size() || !(was == now))
            return QStringLiteral("block %1 of %2 reads back as block %3 of %4: \"%5\" \"%6\" became \"%7\" \"%8\"")
                .arg(i + 1)
                .arg(entries.size())
                .arg(i + 1)
                .arg(back.size())
                .arg(was.holder, was.activity, now.holder, now.activity);
    }

    // Brings the files written above together into one day. Each label is built both with and
    // without the limit as third argument, since the two may take different paths.
    const LoadedDay day = loadDay(dir, kLab, kDay);
    for (const DayBlock& b : day.blocks) {
        displayLine(b.label, b.holder);
        displayLine(b.label, b.holder, 30);
    }
    return {};
}

QString readRecurring(const QByteArray& input) {
    const DataDir& dir = scratch();
    put(dir.recurringFile(kLab), input);
    RecurringRecord r;
    if (!RecurringRecord::load(dir, kLab, r).isEmpty())
        return {};
    // A file longer than a record is cut and a shorter one is filled up with zero bytes, so an
    // accepted record must write back exactly these bytes. left() guarantees that the count of
    // added zeros is not negative.
    QByteArray expected = input.left(RecurringRecord::kRecordSize);
    expected.append(RecurringRecord::kRecordSize - expected.size(), '\0');
    if (r.toBytes() != expected)
        return QStringLiteral("the record is not written back byte for byte");
    r.firstRotationDay();
    // An ordinary day and two dates centuries away from it, so that the counting of days from an
    // arbitrary start date is tried over very long spans in both directions.
    for (const QDate& date : {kDay, QDate(100, 1, 1), QDate(9999, 12, 31)}) {
        // With a cycle length of 9, types 7 and 8 are accepted and 9 is reported; with a length of
        // 6, type 6 still passes because a table exists for it.
        const int type = r.dayTypeOf(date, someInactiveDates());
        if (type == Calendar::kNoDayType)
            continue;
        // A damaged cycle length may count past the seven tables; those day
        // types hold no entries.
        if (type < 0 || (type >= RecurringRecord::kDayTables && type >= r.cycleLength()))
            return QStringLiteral("day type %1 of a cycle of %2").arg(type).arg(r.cycleLength());
        for (int block = 0; block < RecurringRecord::kEntriesPerTable; ++block)
            r.recurringEntry(type, block);
    }
    return {};
}

QString readLegacyRecurring(const QByteArray& input) {
    const QString path = scratch().legacyRecurringFile(kLab);
    put(path, input);
    const ReadResult read = readLines(path);
    if (!read.ok)
        return {};
    // No record is a fair answer for lines that cannot be converted. One that is returned must
    // have the full size whatever the number of lines.
    const auto record = convertLegacyLines(read.lines);
    if (record && record->toBytes().size() != RecurringRecord::kRecordSize)
        return QStringLiteral("a converted record of %1 bytes").arg(record->toBytes().size());
    return {};
}

QString readEmailSettings(const QByteArray& input) {
    const DataDir& dir = scratch();
    put(dir.emailSettingsFile(kLab), input);
    EmailSettings s;
    if (!EmailSettingsFile::read(dir, kLab, s).isEmpty())
        return {};
    // Built only to see that any address, subject and image text can be turned into a link; the
    // result is not judged.
    mailtoAddress(s.address, s.cc, s.subject, s.image);
    // A save of what was read keeps every value.
    if (!EmailSettingsFile::write(dir, kLab, s).isEmpty())
        return {};
    // A fresh object, so that a value missing from the written file shows up as a difference and
    // is not hidden by what s already holds.
    EmailSettings back;
    if (!EmailSettingsFile::read(dir, kLab, back).isEmpty())
        return QStringLiteral("the settings written cannot be read back");
    if (back.address != s.address || back.cc != s.cc || back.subject != s.subject ||
        back.teacherName != s.teacherName || back.dateScheduled != s.dateScheduled ||
        back.resourceName != s.resourceName || back.timesScheduled != s.timesScheduled ||
        back.activityPlanned != s.activityPlanned || back.helpRequested != s.helpRequested ||
        back.schedulingRights != s.schedulingRights || back.failOk != s.failOk)
        return QStringLiteral("the settings read back differ from those written");
    return {};
}

QString readPolicies(const QByteArray& input) {
    const QString path = scratch().pendingExclusions();
    put(path, input);
    QStringList lines;
    if (!Policies::readList(path, lines).isEmpty())
        return {};
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            return QStringLiteral("a blank line is listed");
        // Looks up the trimmed text, so a line read with spaces around the name must still be
        // found under the name alone.
        if (!Policies::listed(lines, line.trimmed()))
            return QStringLiteral("\"%1\" is read but not listed").arg(line);
    }
    return {};
}

QString readUsageStats(const QByteArray& input) {
    const DataDir& dir = scratch();
    const QList<QByteArray> parts = splitParts(input);
    put(dir.timetableFile(kLab), part(parts, 0, defaultTimetable()));
    put(dir.calendarFile(), part(parts, 1, defaultCalendar()));
    put(dir.dayFile(kLab, kDay), part(parts, 2, defaultDayFile()));
    // Without a fourth part the file is removed, not replaced by a default, so the statistics also
    // run for a resource that has no recurring record. Leaving it alone would let an earlier
    // input's record decide the result.
    if (parts.size() > 3)
        put(dir.recurringFile(kLab), parts[3]);
    else
        drop(dir.recurringFile(kLab));

    UsageStats::TimetableSummary summary;
    (void)UsageStats::LoadTimetableSummary(dir, kLab, summary);
    QList<QDate> inactive;
    (void)UsageStats::LoadInactiveDates(dir, inactive);
    // From 24 February to 10 March 2025, with kDay, the one day whose file is written here, in the
    // middle.
    UsageStats::Run run(dir, kDay.addDays(-7), kDay.addDays(7));
    const UsageStats::Outcome outcome = run.gather(
        kLab, 0, UsageStats::Gathering::Resource | UsageStats::Gathering::Activity | UsageStats::Gathering::User);
    // Totals are judged only after a successful gather; capacity and hours may be zero but not
    // below it.
    if (outcome.ok() && (run.resourceHours(0) < 0 || run.resourceCapacity(0) < 0))
        return QStringLiteral("negative hours");
    return {};
}

QString readReports(const QByteArray& input) {
    const DataDir& dir = scratch();
    const QList<QByteArray> parts = splitParts(input);
    put(dir.settingsFile(), part(parts, 0, defaultSettings()));
    put(dir.timetableFile(kLab), part(parts, 1, defaultTimetable()));
    put(dir.dayFile(kLab, kDay), part(parts, 2, defaultDayFile()));
    put(dir.recurringFile(kLab), part(parts, 3, defaultRecurring()));
    put(dir.calendarFile(), part(parts, 4, defaultCalendar()));
    // Fixed names, the second being the holder in the default day file, so the reports can meet a
    // reservation by a known user.
    put(dir.rosterFile(), crlf({QStringLiteral("*Garcia, Maria"), QStringLiteral("Teacher, Tom")}));

    ReadinessReport::Facts facts;
    // The period is the school year of the default calendar. A refusal skips the RTF step but not
    // the schedule below, which is tried independently.
    if (ReadinessReport::gather(dir, kLab, QDate(2024, 9, 1), QDate(2025, 6, 30), facts).isEmpty())
        toRtf(ReadinessReport::compose(facts));

    ScheduleDocument::Request request;
    // A single day, the one whose day file was written above, so the input's reservations are what
    // gets printed.
    request.from = kDay;
    request.to = kDay;
    request.listed = {kLab};
    request.chosen = {kLab};
    request.schoolName = QStringLiteral("Sample School");
    const ScheduleDocument::Outcome printed = ScheduleDocument::compose(dir, request);
    if (printed.ok())
        toRtf(printed.document);
    return {};
}

}  // namespace

// Gives at least one part: an empty input yields one empty part, and a separator at the very end
// yields an empty last one. "a", separator, "b" gives "a" and "b".
QList<QByteArray> splitParts(const QByteArray& input) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = input.indexOf(kPartSeparator, from);
        if (at < 0)
            break;
        parts.append(input.mid(from, at - from));
        // Continues after the whole separator, including its closing line break. That line break
        // cannot also open the next separator, so two separators in a row need one of their own
        // each.
        from = at + kPartSeparator.size();
    }
    parts.append(input.mid(from));
    return parts;
}

// The shared copy of the day index comes from the share, where any
// workstation may have written it. Its body is guarded by a hash, so the
// input is the body and the hash is computed here: otherwise nothing past
// the header would ever be read.
QString readDayIndex(const QByteArray& input) {
    const QByteArray head = DayIndex::serialize(QString(), {}).left(12);  // the magic and the version
    // Twelve bytes of header, then the 20 bytes of the SHA-1 hash, then the body from byte 32.
    // Taking the header from serialize() keeps the version current without repeating it here.
    const QByteArray bytes = head + QCryptographicHash::hash(input, QCryptographicHash::Sha1) + input;
    DayIndex::Entries entries;
    if (!DayIndex::parse(bytes, QString(), entries))
        return {};
    // What was accepted is written back and read as the same summaries.
    DayIndex::Entries again;
    if (!DayIndex::parse(DayIndex::serialize(QString(), entries), QString(), again))
        return QStringLiteral("an accepted index is not read back");
    // Compared before the loop because the loop walks the first set only and would miss a file
    // that appears just in the second.
    if (again.size() != entries.size())
        return QStringLiteral("an accepted index reads back with another number of files");
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const auto back = again.constFind(it.key());
        // The test against cend() must come first; the others read through the iterator.
        if (back == again.cend() || !(back->stamp == it->stamp) || back->entries != it->entries)
            return QStringLiteral("an accepted index reads back different for %1").arg(it.key());
    }
    return {};
}

const QList<NamedReader>& readers() {
    // The names are what readerNamed() compares with, so renaming an entry also changes what a
    // fuzz target must be built with. A new reader can be reached by name only once it is listed
    // here.
    static const QList<NamedReader> all{
        {"settings", readSettings},
        {"roster", readRoster},
        {"kvinstall", readInstallation},
        {"calendar", readCalendar},
        {"resourcelist", readResourceList},
        {"timetable", readTimetable},
        {"dayfile", readDayFile},
        {"recurring", readRecurring},
        {"legacyrecurring", readLegacyRecurring},
        {"emailsettings", readEmailSettings},
        {"policies", readPolicies},
        {"usagestats", readUsageStats},
        {"reports", readReports},
        {"dayindex", readDayIndex},
    };
    return all;
}

// Compares exactly, upper and lower case included.
Reader readerNamed(const QString& name) {
    for (const NamedReader& r : readers())
        if (name == QLatin1String(r.name))
            return r.read;
    return nullptr;
}

}  // namespace kelvo::fuzz
