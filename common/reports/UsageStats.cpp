#include "reports/UsageStats.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

#include "days/DayArchive.h"
#include "days/DayFile.h"
#include "days/DayIndex.h"
#include "recurring/RecurringRecord.h"
#include "school/Calendar.h"
#include "school/Settings.h"

namespace kelvo::UsageStats {

namespace {

// The integer part of a stored number. Lengths were always kept in 16 bits, and
// anything larger can only come from a damaged file.
int integerPart(const QString& text) {
    const double v = Settings::numericValue(text);
    if (!std::isfinite(v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

qint32 toInt32(qint64 v) {
    return static_cast<qint32>(
        std::clamp<qint64>(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Minutes to the nearest whole hour, an exact half going to the even hour.
qint64 hoursHalfEven(qint64 minutes) {
    qint64 q = minutes / 60;
    qint64 r = minutes % 60;
    if (r < 0) {
        r += 60;
        --q;
    }
    if (2 * r > 60 || (2 * r == 60 && (q & 1)))
        ++q;
    return q;
}

QString folded(const QString& name) {
    return name.trimmed().toCaseFolded();
}

// A day file is found by the digits of its name: the day file of a date is the
// one whose two-digit year, month and day are the date's, whatever the century.
int dayKey(int yearInCentury, int month, int day) {
    return (yearInCentury * 100 + month) * 100 + day;
}
int dayKey(const QDate& d) {
    return dayKey(d.year() % 100, d.month(), d.day());
}

// Read against a leap-century year, so that "yy-02-29" is a date for every
// leap yy; only the digits are kept.
const QDate kNameReference(2000, 1, 1);

// The day files of a resource folder by dayKey, from one listing. When a day is
// spelt twice ("24-9-3.sch" beside "24-09-03.sch"), the name the programs
// write wins.
QHash<int, QString> listDayFiles(const QString& folder) {
    QHash<int, QString> files;
    if (folder.isEmpty())
        return files;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QDate d = DayArchive::dateOfName(name, kNameReference);
        if (!d.isValid())
            continue;
        const int key = dayKey(d);
        if (!files.contains(key) || name == DayFile::fileName(d))
            files.insert(key, name);
    }
    return files;
}

// The same choice from what the workstation remembers: the day files of the
// dates in range, each read only when it changed.
QList<DayIndex::Folder> scanDays(DayIndex& index, const QStringList& folders, const QDate& start, const QDate& end) {
    QSet<int> keys;
    for (QDate d = start; d.isValid() && end.isValid() && d <= end; d = d.addDays(1))
        keys.insert(dayKey(d));
    return index.scan(folders, [&](const QString& name) {
        const QDate d = DayArchive::dateOfName(name, kNameReference);
        return d.isValid() && keys.contains(dayKey(d));
    });
}

QHash<int, QString> indexedDayFiles(QList<DayIndex::Day> listed, QHash<QString, DayIndex::Day>& days) {
    listed.removeIf([](const DayIndex::Day& d) { return d.kind != DayIndex::Kind::File; });
    // The listing order above, for the rare day spelt twice.
    std::sort(listed.begin(), listed.end(), [](const DayIndex::Day& a, const DayIndex::Day& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QHash<int, QString> files;
    for (const DayIndex::Day& day : listed) {
        const QDate d = DayArchive::dateOfName(day.name, kNameReference);
        const int key = dayKey(d);
        if (!files.contains(key) || day.name == DayFile::fileName(d))
            files.insert(key, day.name);
        days.insert(day.name, day);
    }
    return files;
}

template <typename T>
void growTo(QList<T>& list, qsizetype size) {
    if (list.size() < size)
        list.resize(size);
}

}  // namespace

int TimetableSummary::lengthAt(int position) const {
    if (type == TimeType::Custom)
        return position >= 0 ? customLengths.value(position, 0) : 0;
    return blockLength;
}

Outcome summarize(const Timetable& t, TimetableSummary& out) {
    out = TimetableSummary();
    // The same test as the schedule screen's: a timetable whose values lay out
    // no day is not set up.
    if (!timeBlocks(t))
        return Outcome::timeTypeNotSet();
    out.type = t.type;
    switch (t.type) {
        case TimeType::Times: {
            out.blockLength = integerPart(t.length);
            if (out.blockLength < 1)
                return Outcome::timeTypeNotSet();
            const int day = std::max(0, *ClockText::parseMinutes(t.end) - *ClockText::parseMinutes(t.start));
            out.dayCapacity = day / 60;
            // One block per start time before the day end; the last may be cut short.
            out.blockCount = (day + out.blockLength - 1) / out.blockLength;
            break;
        }
        case TimeType::Periods: {
            // Periods of no length still lay out a day, as the schedule screen,
            // printing and the monitor show it: it offers and counts no time.
            out.blockLength = std::max(0, integerPart(t.length));
            const int n = std::max(0, integerPart(t.end) - integerPart(t.start) + 1);
            out.dayCapacity = qint64(out.blockLength) * n / 60;
            out.blockCount = n;
            break;
        }
        case TimeType::Custom: {
            qint64 total = 0;
            for (const CustomBlock& b : t.custom) {
                // An empty length line is no block: the lengths after it move up a position.
                if (b.length.isEmpty())
                    continue;
                const int minutes = std::max(0, integerPart(b.length));
                out.customLengths.append(minutes);
                total += minutes;
            }
            out.dayCapacity = total / 60;
            out.blockCount = int(out.customLengths.size());
            break;
        }
        case TimeType::NotSet: return Outcome::timeTypeNotSet();
    }
    return {};
}

Outcome LoadTimetableSummary(const DataDir& dir, const QString& bareName, TimetableSummary& out) {
    out = TimetableSummary();
    Timetable t;
    if (QString err = TimetableFile::read(dir, bareName.trimmed(), t); !err.isEmpty())
        return Outcome::unreadable(err);
    return summarize(t, out);
}

Outcome LoadInactiveDates(const DataDir& dir, QList<QDate>& out) {
    out.clear();
    Calendar::CalendarData cal;
    if (QString err = Calendar::read(dir, cal); !err.isEmpty())
        return Outcome::unreadable(err);
    out = cal.inactive;
    return {};
}

Run::Run(const DataDir& dir, const QDate& start, const QDate& end)
    : m_dir(dir), m_start(start), m_end(end), m_read(&readLines) {}

void Run::prepare(const QStringList& bareNames) {
    if (m_dir.dayIndexFile().isEmpty())
        return;
    if (!m_index)
        m_index = std::make_shared<DayIndex>(m_dir);
    QStringList folders;
    for (const QString& name : bareNames)
        folders << m_dir.resourceFolder(name.trimmed());
    for (DayIndex::Folder& f : scanDays(*m_index, folders, m_start, m_end))
        if (!f.path.isEmpty())
            m_prepared.insert(f.path, std::move(f.days));
}

Run::~Run() {
    if (m_index && m_index.use_count() == 1)
        m_index->save();
}

int Run::activityIndex(const QString& name) {
    const QString key = folded(name);
    if (auto it = m_activityIndex.constFind(key); it != m_activityIndex.cend())
        return *it;
    const int index = int(m_activityNames.size());
    m_activityNames.append(name);
    m_activityIndex.insert(key, index);
    return index;
}

int Run::userIndex(const QString& trimmedName) {
    const QString key = trimmedName.toCaseFolded();
    if (auto it = m_userIndex.constFind(key); it != m_userIndex.cend())
        return *it;
    const int index = int(m_userNames.size());
    m_userNames.append(trimmedName);
    m_userIndex.insert(key, index);
    return index;
}

Outcome Run::gather(const QString& bareName, int position, Gatherings which) {
    if (position < 0 || !which)
        return {};
    const QString name = bareName.trimmed();
    TimetableSummary summary;
    if (Outcome o = LoadTimetableSummary(m_dir, name, summary); !o.ok())
        return o;
    QList<QDate> inactiveList;
    if (Outcome o = LoadInactiveDates(m_dir, inactiveList); !o.ok())
        return o;
    const QSet<QDate> inactive(inactiveList.cbegin(), inactiveList.cend());
    RecurringRecord record;
    if (QString err = RecurringRecord::load(m_dir, name, record); !err.isEmpty())
        return Outcome::unreadable(err);

    // The recurring entry of every block, per day type: the walk meets each
    // day type many times.
    QList<QStringList> recurring;
    if (record.exists()) {
        for (int t = 0; t < RecurringRecord::kDayTables; ++t) {
            QStringList labels;
            for (int k = 0; k < summary.blockCount && k < RecurringRecord::kEntriesPerTable; ++k)
                labels << record.recurringEntry(t, k);
            recurring << labels;
        }
    }

    const bool resource = which.testFlag(Gathering::Resource);
    const bool activity = which.testFlag(Gathering::Activity);
    const bool user = which.testFlag(Gathering::User);
    qint64 usage = 0;
    qint64 capacity = 0;
    QList<qint64> activityMinutes;
    QList<double> userMinutes;
    auto addActivity = [&](int index, int minutes) {
        growTo(activityMinutes, index + 1);
        activityMinutes[index] += minutes;
    };
    auto addUser = [&](const QString& holder, int minutes) {
        const int index = userIndex(holder);
        growTo(userMinutes, index + 1);
        userMinutes[index] += minutes;
    };

    const QString folder = m_dir.resourceFolder(name);
    QHash<int, QString> dayFiles;
    QHash<QString, DayIndex::Day> remembered;
    if (!m_dir.dayIndexFile().isEmpty()) {
        if (!m_index)
            m_index = std::make_shared<DayIndex>(m_dir);
        const QList<DayIndex::Day> listed = m_prepared.contains(folder)
                                                ? m_prepared.take(folder)
                                                : scanDays(*m_index, {folder}, m_start, m_end)[0].days;
        dayFiles = indexedDayFiles(listed, remembered);
    } else {
        dayFiles = listDayFiles(folder);
    }
    for (QDate d = m_start; d.isValid() && m_end.isValid() && d <= m_end; d = d.addDays(1)) {
        // Inactive dates count for users only.
        const bool active = !inactive.contains(d);
        const bool countUsage = active && resource;
        const bool countActivity = active && activity;
        if (!countUsage && !countActivity && !user)
            continue;
        if (countUsage)
            capacity += summary.dayCapacity;

        const int t = record.exists() ? record.dayTypeOf(d, inactiveList) : Calendar::kNoDayType;
        const QStringList* held = t >= 0 && t < recurring.size() ? &recurring[t] : nullptr;
        auto recurringAt = [&](int k) { return held && k < held->size() ? held->at(k) : QString(); };

        for (int k = 0; held && k < held->size(); ++k) {
            const QString& label = held->at(k);
            if (label.isEmpty())
                continue;
            const int minutes = summary.lengthAt(k);
            if (countUsage)
                usage += minutes;
            if (countActivity)
                addActivity(0, minutes);
            if (user)
                addUser(label, minutes);
        }

        const auto file = dayFiles.constFind(dayKey(d));
        if (file == dayFiles.cend())
            continue;
        QList<DayEntry> entries;
        if (m_index) {
            const DayIndex::Day& day = remembered[*file];
            if (!day.ok)
                return Outcome::unreadable(day.error);
            entries = day.entries;
        } else {
            const QString path = folder + u'/' + *file;
            ReadResult r = m_read(path);
            if (r.missing) {
                // Listed a moment ago: perhaps in the middle of a replace.
                DayFile::secondLookWait({path});
                r = m_read(path);
            }
            if (!r.ok) {
                // Gone since the listing: the date has only its recurring time.
                if (r.missing)
                    continue;
                return Outcome::unreadable(r.error);
            }
            entries = DayFile::parse(r.lines);
        }
        for (int k = 0; k < entries.size(); ++k) {
            // A block a recurring entry holds counts for the entry alone, even
            // when the day file was written before the entry was made.
            if (!recurringAt(k).isEmpty())
                continue;
            const DayEntry& e = entries[k];
            const int minutes = summary.lengthAt(k);
            if (!e.isFree()) {
                if (countUsage)
                    usage += minutes;
                if (user)
                    addUser(e.holder, minutes);
            }
            if (countActivity && !e.activity.isEmpty())
                addActivity(activityIndex(e.activity), minutes);
        }
    }

    if (resource) {
        growTo(m_resourceHours, position + 1);
        growTo(m_capacity, position + 1);
        m_resourceHours[position] = toInt32(hoursHalfEven(usage));
        m_capacity[position] = toInt32(capacity);
    }
    if (activity) {
        growTo(m_activityHours, position + 1);
        QList<qint32> column(m_activityNames.size(), 0);
        for (int i = 0; i < activityMinutes.size(); ++i)
            column[i] = toInt32(activityMinutes[i] / 60);
        m_activityHours[position] = column;
    }
    if (user) {
        growTo(m_userHours, position + 1);
        QList<double> column(m_userNames.size(), 0.0);
        for (int i = 0; i < userMinutes.size(); ++i)
            column[i] = userMinutes[i] / 60.0;
        m_userHours[position] = column;
    }
    return {};
}

}  // namespace kelvo::UsageStats
