// The large school on a simulated file server: the data directory is reached
// through a share that waits a fixed time on every round trip (slowshare.py,
// a FUSE passthrough). For each action it reports the seconds (median) and the
// round trips the share counted: opens, reads, look-ups, folder listings and
// the rest.
//   (1) opening the schedule screen, every day file read (no index)
//   (2) the first opening on a workstation: the index is built
//   (3) later openings: the index is warm, nothing changed
//   (4) a later opening after another workstation saved one day
//   (5) saving one block
//   (6) the first search of user administration, then renaming a user, and
//       back, each round finding the files the last round changed
//   (7) the statistics of the school year, first and later runs
//   (8) the floor of a later opening: only the attributes of the pending
//       range's day files, asked with 8 to 128 requests in flight
//   (9) a day on view while nothing changes: the schedule screen's look at
//       its day file, and Dayglass's look at the files its day is made of
// Needs root, /dev/fuse, fusermount and /usr/bin/python3 with fusepy; skipped
// with the reason otherwise.
// Run: ./bench_share [rounds=3] [delay ms=0.5] [actions=123456789]
// (SLOWSHARE names the tool when it is not at ../shared/tools/slowshare.py)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/DataDir.h"
#include "days/DayAssembly.h"
#include "days/DayFile.h"
#include "days/DaySave.h"
#include "core/FileStamp.h"
#include "MonitorRules.h"
#include "days/PendingScan.h"
#include "reports/UsageReport.h"
#include "reports/UsageStats.h"
#include "resources/ResourceList.h"
#include "school/Calendar.h"
#include "school/Policies.h"
#include "school_generator.h"
#include "share_mount.h"
#include "timing.h"
#include "users/Roster.h"
#include "users/UserRewrite.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

struct Measured {
    std::vector<double> ms;
    Counts counts;  // of the last round
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    const double delay = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 0.5;
    const QString actions = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("123456789");
    const QString tool =
        qEnvironmentVariableIsSet("SLOWSHARE") ? qEnvironmentVariable("SLOWSHARE") : QStringLiteral(KELVO_SLOWSHARE);
    auto wanted = [&](char action) { return actions.contains(QLatin1Char(action)); };

    if (const QString why = whyNoShare(tool); !why.isEmpty()) {
        out << "bench_share skipped: " << why << "\n";
        return 0;
    }

    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    const QString real = tmp.filePath(QStringLiteral("real"));
    const QString mount = tmp.filePath(QStringLiteral("share"));
    const QString indexFile = tmp.filePath(QStringLiteral("cache/day-index.idx"));
    QDir().mkpath(real);
    QDir().mkpath(mount);
    const School school = generateAndDescribe(real, out);
    // Files written a moment ago are not remembered (their time stamp may not
    // show a second change yet): let the school settle as a real one has.
    QThread::sleep(4);

    DataDir plain(mount);
    DataDir indexed(mount);
    indexed.setDayIndexFile(indexFile);

    const QDate today = school.schoolDays[school.schoolDays.size() / 3];
    const QString user = school.busiestUser;
    int pendingTotal = -1;
    // Signing in and the schedule screen's opening, as far as files go: the
    // roster and the password store, the resource list, the calendar, today's
    // missing day files, the activity and exclusion lists, the pending scan.
    auto openScreen = [&](const DataDir& dir) {
        QStringList roster, store, list;
        mustSucceed(Roster::load(dir, roster));
        mustSucceed(Roster::loadStore(dir, store));
        QList<ResourceEntry> entries;
        mustSucceed(ResourceList::read(dir, entries));
        QStringList names;
        for (const ResourceEntry& e : entries)
            names << e.bareName;
        Calendar::CalendarData year;
        mustSucceed(Calendar::read(dir, year));
        mustSucceed(DayFile::createMissing(dir, names, today));
        for (const QString& path : {dir.activityChoices(), dir.usageExclusions(), dir.pendingExclusions()})
            mustSucceed(Policies::readList(path, list));
        const PendingResult r = scanPending(dir, names, user, today, year.last);
        mustSucceed(r.errors);
        pendingTotal = r.total;
        const QStringList panel = pendingPanelLines(names, r);
        g_sink = g_sink + panel.size();
    };

    const QString savedResource = school.bareNames[0];
    auto saveOne = [&](const DataDir& dir) {
        const LoadedDay day = loadDay(dir, savedResource, today);
        mustSucceed(day.error);
        QList<SaveBlock> blocks;
        for (const DayBlock& b : day.blocks)
            blocks.append({b.fromFile, b.fromFile, b.recurring()});
        int k = 0;
        while (k < blocks.size() - 1 && blocks[k].recurring)
            ++k;
        blocks[k].onScreen = blocks[k].shown.isFree() ? DayEntry{user, QStringLiteral("Benchmark")} : DayEntry();
        return blocks;
    };

    const QString other = user + QStringLiteral(" Jr.");
    bool forth = true;
    auto rename = [&](const DataDir& dir) {
        const UserRewrite::Result r =
            forth ? UserRewrite::renameUser(dir, user, other) : UserRewrite::renameUser(dir, other, user);
        forth = !forth;
        mustSucceed(r.failures);
        return r.changed;
    };

    const QList<UsageReport::Resource> ticked = everyResource(school);
    const UsageReport::Items all = everyItem();
    auto stats = [&](const DataDir& dir) {
        UsageStats::Run run(dir, school.firstDay, school.lastDay);
        const UsageStats::Outcome o = UsageReport::gather(run, ticked, all);
        if (!o.ok())
            qFatal("%s", qPrintable(o.message));
        g_sink = g_sink + run.resourceHours(0);
    };

    // Each round of an action runs on a share of its own; `prepare` runs on
    // local disk before the share is mounted and is not timed.
    auto measure = [&](const QString& label, int n, const std::function<void()>& prepare,
                       const std::function<void()>& work) {
        Measured m;
        if (!wanted(label.at(1).toLatin1()))
            return m;
        for (int i = 0; i < n; ++i) {
            if (prepare)
                prepare();
            Share share(tool, real, mount, delay);
            m.ms.push_back(timeMs(work));
            m.counts = share.finish();
        }
        out << label << ": " << median(m.ms) / 1000.0 << " s (median of " << n << "); " << describe(m.counts) << "\n";
        out.flush();
        return m;
    };
    // What an opening found must be what reading every file on local disk finds.
    auto checkPending = [&] {
        if (pendingTotal < 0)
            return;  // no opening was measured
        const PendingResult r = scanPending(DataDir(real), school.bareNames, user, today, school.lastDay);
        if (r.total != pendingTotal)
            qFatal("the opening found %d pending blocks, reading every file %d", pendingTotal, r.total);
        pendingTotal = -1;
    };
    auto forgetIndex = [&] { QFile::remove(indexFile); };

    out << "share: " << delay << " ms a round trip; today " << today.toString(Qt::ISODate) << "; user \"" << user
        << "\"\n";
    measure(QStringLiteral("(1) opening, every day file read"), 1, {}, [&] { openScreen(plain); });
    checkPending();
    measure(QStringLiteral("(2) first opening, index built"), rounds, forgetIndex, [&] { openScreen(indexed); });
    checkPending();
    measure(QStringLiteral("(3) later opening"), rounds, {}, [&] { openScreen(indexed); });
    checkPending();

    // Another workstation saves a day between openings.
    QList<SaveBlock> blocks;
    const QString savedPath = DataDir(real).dayFile(savedResource, today);
    measure(
        QStringLiteral("(4) later opening after one day was saved"), rounds,
        [&] {
            blocks = saveOne(DataDir(real));
            mustSucceed(DaySave::save(savedPath, blocks).error);
        },
        [&] { openScreen(indexed); });
    checkPending();
    measure(
        QStringLiteral("(5) saving one block"), rounds, [&] { blocks = saveOne(DataDir(real)); },
        [&] { mustSucceed(DaySave::save(plain.dayFile(savedResource, today), blocks).error); });

    int changed = 0;
    measure(QStringLiteral("(6a) the first search of user administration"), 1, forgetIndex, [&] {
        mustSucceed(
            UserRewrite::renameUser(indexed, QStringLiteral("Nobody Holds This"), QStringLiteral("X")).failures);
    });
    measure(QStringLiteral("(6b) renaming a user after a first scan"), rounds, {}, [&] { changed = rename(indexed); });
    out << "    each rename changed " << changed << " day files\n";

    measure(QStringLiteral("(7a) statistics of the year, first run"), 1, forgetIndex, [&] { stats(indexed); });
    measure(QStringLiteral("(7b) statistics of the year, later runs"), rounds, {}, [&] { stats(indexed); });

    // What no later opening can beat on this share: each day file in the
    // pending range asked for its attributes once, and nothing else. The
    // folders are taken in turn: a share may answer one folder's look-ups one
    // at a time (this one does), and many folders' at once.
    std::vector<QByteArray> inRange;
    for (const QDate& d : school.schoolDays)
        for (const QString& name : school.bareNames)
            if (d >= today)
                inRange.push_back(QFile::encodeName(plain.dayFile(name, d)));
    for (const int inFlight : {8, 16, 32, 64, 128})
        measure(QStringLiteral("(8) the floor: %1 attributes, %2 in flight").arg(inRange.size()).arg(inFlight), rounds,
                {}, [&] {
                    std::atomic<size_t> next{0};
                    std::vector<std::thread> pool;
                    for (int t = 0; t < inFlight; ++t)
                        pool.emplace_back([&] {
                            struct stat st {};
                            for (size_t i = next++; i < inRange.size(); i = next++)
                                if (::stat(inRange[i].constData(), &st) != 0)
                                    qFatal("%s is missing", inRange[i].constData());
                        });
                    for (std::thread& th : pool)
                        th.join();
                });

    // What a shown day costs while nothing changes: the schedule screen looks
    // at its day file every 5 s, Dayglass at the files its day is made of
    // every minute. The looks are made a little over a second apart, as the
    // share keeps a file's attributes for a second: each is asked afresh.
    const QString shownDay = plain.dayFile(savedResource, today);
    measure(QStringLiteral("(9a) a minute of a day on the schedule screen, nothing changing: 12 looks"), 1, {}, [&] {
        for (int look = 0; look < 12; ++look) {
            g_sink = g_sink + static_cast<int>(FileStamp::of(shownDay).size);
            QThread::msleep(1100);
        }
    });
    measure(QStringLiteral("(9b) a minute of a day on Dayglass, nothing changing: 1 look"), 1, {}, [&] {
        g_sink = g_sink + static_cast<int>(MonitorRules::inputsOf(plain, savedResource, today).size());
    });
    measure(QStringLiteral("(9c) a minute of a day on Dayglass when something changed: the look and the day laid out"),
            1, {}, [&] {
                g_sink = g_sink + static_cast<int>(MonitorRules::inputsOf(plain, savedResource, today).size());
                g_sink = g_sink + static_cast<int>(
                                      MonitorRules::layOut(plain, savedResource, today, school.bareNames).lines.size());
            });
    return 0;
}
