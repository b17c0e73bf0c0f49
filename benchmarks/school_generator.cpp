/*
 * Writes a made-up school into a data directory for the benchmarks to read. generateSchool lays
 * down the folders, settings, roster, calendar and resource list, then goes through the resources,
 * writing a timetable, sometimes a recurring schedule, and the day files. What it writes it also
 * notes in the returned School, and the later steps read names and dates back from there. One
 * seeded random generator serves the whole run, so adding, dropping or reordering a draw changes
 * the files that come after it.
 */
#include "school_generator.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <random>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"
#include "resources/Timetable.h"
#include "school/Calendar.h"

namespace kelvo::bench {

namespace {

const QStringList kSurnames{"Abbott", "Baker",   "Carver",   "Dalton",   "Ellis",     "Fischer",  "Garcia", "Hughes",
                            "Ingram", "Jensen",  "Kowalski", "Lopez",    "Morgan",    "Nakamura", "Olsen",  "Patel",
                            "Quinn",  "Ramirez", "Schultz",  "Turner",   "Underwood", "Vance",    "Walsh",  "Xu",
                            "Young",  "Zimmer",  "Brennan",  "Castillo", "Delgado",   "Foster"};
const QStringList kGiven{"Ann", "Ben", "Clara", "David", "Elena", "Frank", "Grace", "Henry", "Iris", "Jonah"};
// The three empty entries out of twelve make about a quarter of the reservations carry no
// activity.
const QStringList kActivities{"",
                              "",
                              "",
                              "Research project",
                              "Typing practice",
                              "State testing",
                              "Science lab",
                              "Book report",
                              "Math games",
                              "Video editing",
                              "Coding club",
                              "Map skills"};
const QStringList kCustomLabels{
    "Homeroom", "1st Period 7:55 - 8:45",  "2nd Period 8:50 - 9:40", "3rd Period 9:45 - 10:35", "Advisory", "Lunch A",
    "Lunch B",  "5th Period 12:10 - 1:00", "6th Period 1:05 - 1:55", "7th Period 2:00 - 2:50"};
const QStringList kRecurringLabels{"Math 7",    "Keyboarding", "STAFF TRAINING", "Reserved",
                                   "Tech Club", "ELL support", "Library skills"};

// Plain writes: the generator makes thousands of files and needs none of the
// atomic replacement the program itself uses.
void writeFile(const QString& path, const QStringList& lines) {
    // The whole file is encoded in memory and written in one call; an empty list gives a file of
    // no bytes, which is how a day without reservations is stored.
    QByteArray bytes;
    for (const QString& l : lines) {
        bytes += encodeCp1252(l);
        bytes += "\r\n";
    }
    QFile f(path);
    // A short write stops the run too, so no benchmark goes on to read a truncated file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("Unable to write %s", qPrintable(path));
}

// The caller passes the resource index modulo 3, so the three kinds take turns. The custom kind
// follows each label with a line of its own, which makes 22 lines for the ten labels.
QStringList timetableLines(int kind) {
    switch (kind) {
        case 0:  // 30-minute blocks over the school day: 16 blocks
            return {"local", "Times", "30", "7:30:00 AM", "3:30:00 PM"};
        case 1:  // periods 1 to 8
            return {"global", "Periods", "50", "1", "8"};
        default: {
            QStringList lines{"local", "Custom"};
            for (const QString& label : kCustomLabels)
                lines << label << "50";
            return lines;
        }
    }
}

// Matches month and day and ignores the year, so the same dates are off whatever span the options
// give. Weekends are left to the caller.
bool isHoliday(const QDate& d) {
    const int m = d.month(), day = d.day();
    return (m == 9 && day == 2) || (m == 11 && day >= 27 && day <= 29) || (m == 12 && day >= 23) ||
           (m == 1 && day <= 3) || (m == 1 && day == 20) || (m == 2 && day == 17) ||
           (m == 3 && day >= 17 && day <= 21) || (m == 5 && day == 26);
}

}  // namespace

School generateSchool(const QString& root, const SchoolOptions& o) {
    School s;
    s.root = root;
    s.firstDay = o.firstDay;
    s.lastDay = o.lastDay;
    const DataDir dir(root);
    std::mt19937 rng(o.seed);
    // The draw is at least 0 and below 1, so a chance of 0 never succeeds.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    // Gives 0 to n - 1; n must be at least 1, because the distribution needs a lower bound no
    // higher than its upper one.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    // The folders come first because opening a file for writing does not create the folder it
    // belongs in.
    QDir().mkpath(dir.settingsFolder());
    QDir().mkpath(dir.labsFolder());

    // Settings as an installed school has them.
    writeFile(dir.settingsFile(),
              {"reserved one", "reserved two", "", "", "nill", "nolimit", "0", "Welcome to Lakeside Middle School",
               "-----", "reserved ten", "Closed that day", "no use", "reserved thirteen", "Lakeside Middle School"});

    // The roster: every tenth user a manager; the store left to initial passwords.
    QStringList roster, store;
    for (int i = 0; i < o.users; ++i) {
        // The given name changes with each user and the surname after every ten: user 0 is Ann
        // Abbott, user 10 Ann Baker. The 300 pairs are used up at user 299, so from there on the
        // index is appended to keep names distinct: user 300 is Ann Abbott300.
        const QString name =
            QStringLiteral("%1 %2").arg(kGiven[i % kGiven.size()], kSurnames[(i / kGiven.size()) % kSurnames.size()]) +
            (i >= kGiven.size() * kSurnames.size() ? QString::number(i) : QString());
        s.users << name;
        // The star goes into the roster file; s.users keeps the plain name, which the day files
        // use.
        roster << (i % 10 == 0 ? u'*' + name : name);
        store << QString();
    }
    writeFile(dir.rosterFile(), roster);
    writeFile(dir.passwordStore(), store);

    // The calendar: weekends and holidays inactive.
    QStringList calendar{Calendar::dateText(o.firstDay), Calendar::dateText(o.lastDay)};
    for (int i = 0; i < Calendar::kFillerCount; ++i)
        calendar << kFillerLine;
    for (QDate d = o.firstDay; d <= o.lastDay; d = d.addDays(1)) {
        // Qt counts Monday as 1 and Sunday as 7, so the comparison takes both weekend days.
        if (d.dayOfWeek() >= Qt::Saturday || isHoliday(d)) {
            s.inactive << d;
            calendar << Calendar::dateText(d);
        } else {
            s.schoolDays << d;
        }
    }
    writeFile(dir.calendarFile(), calendar);

    // The resources: labs, carts and rooms, a few locked.
    const QStringList kinds{"Computer Lab", "Laptop Cart", "Media Room", "Science Room", "iPad Cart"};
    for (int i = 0; i < o.resources; ++i) {
        // The number goes up after each round of the five kinds, so names stay distinct: index 0
        // is Computer Lab 1, index 5 Computer Lab 2.
        const QString bare = QStringLiteral("%1 %2").arg(kinds[i % kinds.size()]).arg(i / kinds.size() + 1);
        s.bareNames << bare;
        // With 60 resources the star falls on indices 5, 22, 39 and 56. Folders and files go by
        // the bare name, so that is kept separately.
        s.resourceEntries << (i % 17 == 5 ? u'*' + bare : bare);
    }
    writeFile(dir.resourceList(), s.resourceEntries);

    QList<int> userUse(o.users, 0);
    // Reservations go to the first users of the roster; the cap keeps the picked index inside
    // userUse and s.users when activeUsers is larger than users.
    const int active = std::min(o.activeUsers, o.users);
    for (int r = 0; r < o.resources; ++r) {
        const QString bare = s.bareNames[r];
        QDir().mkpath(dir.resourceFolder(bare));
        const QStringList tt = timetableLines(r % 3);
        writeFile(dir.timetableFile(bare), tt);
        // The block count comes from parsing the very lines just written, so the day files below
        // match their timetable.
        const int blocks = timeBlocks(TimetableFile::parse(tt))->size();

        RecurringRecord rec;
        // The weekly test wins where both hold: 17 meets both conditions and becomes weekly. Of 60
        // resources 15 are weekly, 7 rotating, and the rest have no recurring schedule.
        if (r % 4 == 1) {
            rec.setKind(QStringLiteral("week"));
            rec.setCycleLength(7);
            s.weeklyResources << r;
        } else if (r % 7 == 3) {
            rec.setKind(QStringLiteral("rotating"));
            // Gives cycles of 2 to 6 days: resource 3 gets 5, resource 10 gets 2.
            rec.setCycleLength(static_cast<qint16>(2 + r % 5));
            rec.setFirstRotationDay(s.schoolDays.value(0, o.firstDay));
            s.rotatingResources << r;
        }
        if (rec.exists()) {
            // At most the first five days of a cycle get entries, so a week leaves its last two
            // empty and the six-day cycle of resource 24 its last one.
            for (int d = 0; d < rec.cycleLength() && d < 5; ++d)
                for (int b = 0; b < blocks; ++b)
                    if (chance(0.15))
                        rec.setEntry(d, b, kRecurringLabels[pick(kRecurringLabels.size())]);
            if (QString err = RecurringRecord::save(dir, bare, rec); !err.isEmpty())
                qFatal("%s", qPrintable(err));
        }

        for (const QDate& day : s.schoolDays) {
            QStringList lines;
            // Some days nobody reserved anything: the file stays as it was created, empty.
            if (!chance(0.1)) {
                const int type = rec.exists() ? rec.dayTypeOf(day, s.inactive) : Calendar::kNoDayType;
                for (int b = 0; b < blocks; ++b) {
                    // The recurring entry is tested first: a block it holds is written as
                    // available and uses up no random draw.
                    if (rec.recurringEntry(type, b).isEmpty() && chance(o.reservedShare)) {
                        const int u = pick(active);
                        ++userUse[u];
                        ++s.reservations;
                        // A block takes two lines, the holder and then the activity behind a
                        // question mark; without an activity the question mark stands alone.
                        lines << s.users[u] << u'?' + kActivities[pick(kActivities.size())];
                    } else {
                        lines << kAvailable << QStringLiteral("?");
                    }
                }
            }
            writeFile(dir.dayFile(bare, day), lines);
            ++s.dayFiles;
        }
    }
    // The first maximum is taken, so a tie goes to the user earlier in the roster. With no users
    // at all, value gives an empty name.
    const auto busiest = std::max_element(userUse.begin(), userUse.end());
    s.busiestUser = s.users.value(static_cast<int>(busiest - userUse.begin()));
    return s;
}

School generateAndDescribe(const QString& root, QTextStream& out, const SchoolOptions& options) {
    QElapsedTimer t;
    t.start();
    School school = generateSchool(root, options);
    out << "school: " << school.bareNames.size() << " resources, " << school.users.size() << " users, "
        << school.dayFiles << " day files, " << school.reservations << " reservations (generated in " << t.elapsed()
        << " ms)\n";
    return school;
}

// The second value of an entry is the position in list order, counted from 0.
QList<UsageReport::Resource> everyResource(const School& school) {
    QList<UsageReport::Resource> ticked;
    for (int i = 0; i < school.bareNames.size(); ++i)
        ticked.append({school.bareNames[i], i});
    return ticked;
}

UsageReport::Items everyItem() {
    UsageReport::Items all;
    for (UsageReport::Item item : UsageReport::allItems())
        all |= item;
    return all;
}

}  // namespace kelvo::bench
