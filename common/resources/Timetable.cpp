#include "resources/Timetable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "school/Settings.h"

namespace kelvo {

namespace {

// A day has 1440 minutes; more blocks than that can only come from a damaged
// file, and would stall every screen that lays the day out.
constexpr int kMaxBlocks = 1440;

// Counts lines from 1, as the file layout does; a line past the end reads as empty.
QString lineAt(const QStringList& lines, int n) {
    return lines.value(n - 1);
}

// The "g" format drops trailing zeros, so period 3.0 is shown as "3" and 1.5 stays "1.5".
QString formatNumber(double v) {
    return QString::number(v, 'g', 15);
}

QString unsafeName(const QString& bareName) {
    return QStringLiteral("The resource name \"%1\" cannot name a folder.").arg(bareName);
}

bool listed(const QList<TimetableFile::FileLines>& files, const QString& path) {
    return std::any_of(files.cbegin(), files.cend(), [&](const TimetableFile::FileLines& f) { return f.path == path; });
}

}  // namespace

namespace TimetableFile {

QString typeText(TimeType type) {
    switch (type) {
        case TimeType::Times: return QStringLiteral("Times");
        case TimeType::Periods: return QStringLiteral("Periods");
        case TimeType::Custom: return QStringLiteral("Custom");
        case TimeType::NotSet: break;
    }
    return kFillerLine;
}

TimeType typeOf(const QString& line2) {
    if (line2 == u"Times")
        return TimeType::Times;
    if (line2 == u"Periods")
        return TimeType::Periods;
    if (line2 == u"Custom")
        return TimeType::Custom;
    return TimeType::NotSet;
}

bool isUnset(const QString& value) {
    return value.startsWith(QStringLiteral("--"));
}

Timetable parse(const QStringList& lines) {
    Timetable t;
    t.lines = lines;
    t.scope = lineAt(lines, 1);
    t.type = typeOf(lineAt(lines, 2));
    t.length = lineAt(lines, 3);
    t.start = lineAt(lines, 4);
    t.end = lineAt(lines, 5);
    // In a custom file the pairs start at the third line, so length, start and end above hold the
    // first pair and the next label. compose ignores those three fields for this type.
    if (t.type == TimeType::Custom) {
        // Pairs whose label is a filler line are no blocks; a last line without
        // its partner is not a pair.
        for (int i = 2; i + 1 < lines.size(); i += 2)
            if (lines[i] != kFillerLine)
                t.custom.append({lines[i], lines[i + 1]});
    }
    return t;
}

QString read(const DataDir& dir, const QString& bareName, Timetable& out, bool* missing) {
    out = Timetable();
    const QString path = dir.timetableFile(bareName);
    if (path.isEmpty()) {
        // A name without a path is reported as not missing, which keeps readOrCreate from trying
        // to create a file for it.
        if (missing)
            *missing = false;
        return unsafeName(bareName);
    }
    const ReadResult r = readLines(path);
    if (missing)
        *missing = r.missing;
    if (r.missing)
        return QStringLiteral("The timetable %1 is missing.").arg(QDir::toNativeSeparators(path));
    if (!r.ok)
        return r.error;
    out = parse(r.lines);
    return {};
}

QStringList compose(const Timetable& t, const QStringList& existing) {
    QStringList lines{t.scope, typeText(t.type)};
    if (t.type == TimeType::Custom) {
        for (const CustomBlock& b : t.custom)
            lines << b.label << b.length;
        return lines;
    }
    lines << t.length << t.start << t.end;
    // Lines from the sixth on are carried over from the existing file: with 8 existing lines the
    // result has 5 new and 3 old ones, and with 5 or fewer nothing is added.
    for (int i = 5; i < existing.size(); ++i)
        lines << existing[i];
    return lines;
}

QString readOrCreate(const DataDir& dir, const QString& bareName, Timetable& out, bool* created) {
    if (created)
        *created = false;
    bool missing = false;
    const QString error = read(dir, bareName, out, &missing);
    // Only a missing file is created. One that exists but cannot be read returns its error here,
    // so it is not overwritten with filler lines.
    if (!missing)
        return error;
    if (QString written = writeNew(dir, bareName); !written.isEmpty())
        return written;
    if (created)
        *created = true;
    out = parse(newFile());
    return {};
}

QString write(const DataDir& dir, const QString& bareName, const Timetable& t) {
    QList<FileLines> files;
    if (QString error = composeFor(dir, {bareName}, t, files); !error.isEmpty())
        return error;
    return writeAll(files);
}

QStringList fillerLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << kFillerLine;
    return lines;
}

QStringList newFile() {
    return fillerLines(kNewFileLines);
}

QString writeNew(const DataDir& dir, const QString& bareName) {
    const QString path = dir.timetableFile(bareName);
    if (path.isEmpty())
        return unsafeName(bareName);
    return writeLines(path, newFile());
}

QString composeFor(const DataDir& dir, const QStringList& bareNames, const Timetable& t, QList<FileLines>& out) {
    for (const QString& name : bareNames) {
        const QString path = dir.timetableFile(name);
        if (path.isEmpty())
            return unsafeName(name);
        // The first contents queued for a path stay, so a repeated name, or one queued by an
        // earlier call with the same list, is neither read nor written twice.
        if (listed(out, path))
            continue;
        QStringList existing;
        // Custom replaces the whole file, so only the other types read it.
        if (t.type != TimeType::Custom) {
            const ReadResult r = readLines(path);
            // A missing file is accepted, so saving can also create one; another read error ends
            // the composing, with the files of earlier names still in the list.
            if (!r.ok && !r.missing)
                return r.error;
            existing = r.lines;
        }
        out.append({path, compose(t, existing)});
    }
    return {};
}

QString composeScope(const DataDir& dir, const QStringList& bareNames, const QString& scope, QList<FileLines>& out) {
    for (const QString& name : bareNames) {
        const QString path = dir.timetableFile(name);
        // Unlike composeFor, this passes over names without a path, and below also missing or
        // empty files and those that already have the scope, as there is no first line to change.
        if (path.isEmpty() || listed(out, path))
            continue;
        const ReadResult r = readLines(path);
        if (r.missing)
            continue;
        if (!r.ok)
            return r.error;
        if (r.lines.isEmpty() || r.lines.first() == scope)
            continue;
        QStringList lines = r.lines;
        lines[0] = scope;
        out.append({path, lines});
    }
    return {};
}

QString writeAll(const QList<FileLines>& files) {
    // Files are written in list order up to the first failure; those before it keep their new
    // contents.
    for (const FileLines& f : files)
        if (QString error = writeLines(f.path, f.lines); !error.isEmpty())
            return error;
    return {};
}

}  // namespace TimetableFile

namespace ClockText {

std::optional<int> parseMinutes(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const QString designator = m.captured(4).toUpper();
    // Seconds are checked for range but then dropped, so "8:15:59" gives 495, the same as "8:15".
    if (minute > 59 || (!m.captured(3).isEmpty() && m.captured(3).toInt() > 59))
        return std::nullopt;
    if (designator.isEmpty()) {
        if (hour > 23)
            return std::nullopt;
    } else {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before PM adds its 12 hours: "12:30 AM" gives 30, "12:30
        // PM" 750 and "1:05 PM" 785.
        hour %= 12;
        if (designator == u"PM")
            hour += 12;
    }
    return hour * 60 + minute;
}

// The label has no AM or PM, so 0 and 720 both give "12:00"; hours wrap after a day, so 1440 does
// too.
QString label(int minutes) {
    const int h24 = (minutes / 60) % 24;
    const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
    return QStringLiteral("%1:%2").arg(h12).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Produces a form that parseMinutes reads back: 785 becomes "1:05:00 PM" and returns as 785.
QString storedText(int minutes) {
    const int h24 = (minutes / 60) % 24;
    return label(minutes) + QStringLiteral(":00 ") + (h24 < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

}  // namespace ClockText

QList<TimeBlock> timeRangeBlocks(int start, int end, int length) {
    QList<TimeBlock> blocks;
    if (length < 1)
        return blocks;
    // The last block is cut off at the end: 480 to 570 in steps of 40 gives blocks of 40, 40 and
    // 10 minutes, the last labelled "9:20 - 9:30". A start at or after the end gives no blocks.
    for (int t = start; t < end && blocks.size() < kMaxBlocks; t += length) {
        const int b = std::min(t + length, end);
        blocks.append({ClockText::label(t) + QStringLiteral(" - ") + ClockText::label(b), double(b - t)});
    }
    return blocks;
}

QList<TimeBlock> periodBlocks(double first, double last, double length) {
    QList<TimeBlock> blocks;
    // The cap is also what ends the loop for huge numbers, where adding 1 to a double no longer
    // changes it.
    for (double n = first; n <= last && blocks.size() < kMaxBlocks; n += 1)
        blocks.append({QStringLiteral("Period ") + formatNumber(n), length});
    return blocks;
}

// No value means that the settings do not describe a day; an empty list is a valid answer, as for
// a custom timetable without blocks.
std::optional<QList<TimeBlock>> timeBlocks(const Timetable& t) {
    using TimetableFile::isUnset;
    switch (t.type) {
        case TimeType::Times: {
            const double length = Settings::numericValue(t.length);
            const auto start = ClockText::parseMinutes(t.start);
            const auto end = ClockText::parseMinutes(t.end);
            // NaN passes the "less than 1" test, so the finite check is needed before the length
            // is converted to a whole number.
            if (isUnset(t.length) || !start || !end || length < 1 || !std::isfinite(length))
                return std::nullopt;
            // A block longer than a day gives the one block a day can hold; capping
            // it first keeps a damaged length from overflowing the whole minutes.
            constexpr double kDayMinutes = 24 * 60;
            return timeRangeBlocks(*start, *end, static_cast<int>(std::nearbyint(std::min(length, kDayMinutes))));
        }
        case TimeType::Periods: {
            if (isUnset(t.start) || isUnset(t.end))
                return std::nullopt;
            const double first = Settings::numericValue(t.start);
            const double last = Settings::numericValue(t.end);
            // A range too long is refused, not cut: periods 1 to 1440 differ by 1439 and pass, 1
            // to 1441 do not. Custom blocks are cut at the same limit instead.
            if (!std::isfinite(first) || !std::isfinite(last) || last - first >= kMaxBlocks)
                return std::nullopt;
            return periodBlocks(first, last, Settings::numericValue(t.length));
        }
        case TimeType::Custom: {
            QList<TimeBlock> blocks;
            for (const CustomBlock& b : t.custom) {
                if (blocks.size() >= kMaxBlocks)
                    break;
                blocks.append({b.label, Settings::numericValue(b.length)});
            }
            return blocks;
        }
        case TimeType::NotSet: break;
    }
    return std::nullopt;
}

}  // namespace kelvo
