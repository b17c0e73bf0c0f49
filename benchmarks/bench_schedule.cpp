// The schedule screen's work on a large school: 60 resources, a school year of
// day files, 300 users. Measures, as medians over interleaved rounds:
//   (a) reading the day files the pending scan reads, and nothing else
//   (b) the pending scan from a date through the last day of the school year
//   (c) opening the schedule screen's data: resource list, calendar, today's
//       missing day files and the pending scan
//   (d) showing one day
//   (e) saving one changed block
//   (f) the pending scan with this workstation's index of the day files, warm
// Run: ./bench_schedule [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayAssembly.h"
#include "days/DayFile.h"
#include "days/DaySave.h"
#include "days/PendingScan.h"
#include "resources/ResourceList.h"
#include "school/Calendar.h"
#include "school_generator.h"
#include "timing.h"

using namespace kelvo;
using namespace kelvo::bench;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 21;

    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    const School school = generateAndDescribe(tmp.path(), out);
    const DataDir dir(school.root);

    // Today: a school day about a third into the year, so two thirds lie ahead.
    const QDate today = school.schoolDays[school.schoolDays.size() / 3];
    const QDate last = school.lastDay;
    const QString user = school.busiestUser;

    QStringList inRange;
    for (const QString& name : school.bareNames)
        for (QDate d = today; d <= last; d = d.addDays(1))
            if (const QString p = dir.dayFile(name, d); QFileInfo::exists(p))
                inRange << p;

    auto readOnly = [&] {
        long long lines = 0;
        for (const QString& p : inRange)
            lines += readLines(p).lines.size();
        g_sink = g_sink + lines;
    };
    int pendingTotal = 0;
    auto scan = [&] {
        const PendingResult r = scanPending(dir, school.bareNames, user, today, last);
        pendingTotal = r.total;
        g_sink = g_sink + r.total;
    };
    DataDir indexedDir(school.root);
    indexedDir.setDayIndexFile(tmp.filePath(QStringLiteral("cache/day-index.idx")));
    int indexedTotal = 0;
    auto scanIndexed = [&] {
        const PendingResult r = scanPending(indexedDir, school.bareNames, user, today, last);
        indexedTotal = r.total;
        g_sink = g_sink + r.total;
    };
    auto openScreen = [&] {
        QList<ResourceEntry> entries;
        mustSucceed(ResourceList::read(dir, entries));
        QStringList names;
        for (const ResourceEntry& e : entries)
            names << e.bareName;
        Calendar::SchoolYear year;
        mustSucceed(Calendar::loadOrCreateSchoolYear(dir, today, year));
        mustSucceed(DayFile::createMissing(dir, names, today));
        const PendingResult r = scanPending(dir, names, user, today, year.last);
        const QStringList panel = pendingPanelLines(names, r);
        g_sink = g_sink + panel.size();
    };

    // Showing a day of a rotating resource: timetable, recurring record, calendar and day file.
    const QString shownResource = school.bareNames[school.rotatingResources.value(0, 0)];
    auto showDay = [&] {
        const LoadedDay day = loadDay(dir, shownResource, today);
        g_sink = g_sink + day.blocks.size();
    };

    // Saving: one block of another resource changes each time, back and forth.
    const QString savedResource = school.bareNames[0];
    const QString savedPath = dir.dayFile(savedResource, today);
    const LoadedDay toSave = loadDay(dir, savedResource, today);
    QList<SaveBlock> saveBlocks;
    for (const DayBlock& b : toSave.blocks)
        saveBlocks.append({b.fromFile, b.fromFile, b.recurring()});
    int saveBlock = 0;
    while (saveBlock < saveBlocks.size() - 1 && saveBlocks[saveBlock].recurring)
        ++saveBlock;
    int saveErrors = 0;
    auto saveOne = [&] {
        SaveBlock& b = saveBlocks[saveBlock];
        b.onScreen = b.shown.isFree() ? DayEntry{user, QStringLiteral("Benchmark")} : DayEntry();
        const SaveOutcome o = DaySave::save(savedPath, saveBlocks);
        if (!o.error.isEmpty() || !o.conflicts.isEmpty())
            ++saveErrors;
        b.shown = b.onScreen;
    };

    // One warm-up of each, so every round reads from the same cache. The
    // index remembers only files that have settled for a few seconds.
    QThread::sleep(4);
    readOnly();
    scan();
    scanIndexed();
    openScreen();
    showDay();
    saveOne();

    std::vector<double> a, b, c, d, e, f;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(timeMs(readOnly));
        b.push_back(timeMs(scan));
        f.push_back(timeMs(scanIndexed));
        c.push_back(timeMs(openScreen));
        for (int k = 0; k < 10; ++k) {
            d.push_back(timeMs(showDay));
            e.push_back(timeMs(saveOne));
        }
    }

    const double ma = median(a), mb = median(b), mc = median(c), md = median(d), me = median(e), mf = median(f);
    out << "today " << today.toString(Qt::ISODate) << " through " << last.toString(Qt::ISODate) << ": "
        << inRange.size() << " day files in range; user \"" << user << "\" has " << pendingTotal << " pending blocks\n";
    out << "medians over " << rounds << " rounds (d, e: " << d.size() << " runs):\n";
    out << "  (a) reading the same day files:      " << ma << " ms\n";
    out << "  (b) pending scan, 60 resources:      " << mb << " ms\n";
    out << "  (c) opening the schedule screen:     " << mc << " ms\n";
    out << "  (d) showing one day:                 " << md << " ms\n";
    out << "  (e) saving one changed block:        " << me << " ms\n";
    out << "  (f) pending scan with the index:     " << mf << " ms\n";
    out << "ratios: (b)/(a) = " << mb / ma << "   (c)/(a) = " << mc / ma << "   (f)/(a) = " << mf / ma << "\n";
    if (indexedTotal != pendingTotal)
        out << "the indexed scan found " << indexedTotal << " pending blocks, reading every file " << pendingTotal
            << "\n";
    if (saveErrors > 0)
        out << "saves that failed or reported conflicts: " << saveErrors << "\n";
    return 0;
}
