// The usage statistics of a large school: 60 resources, a school year of day
// files each, every report item ticked for every resource. Measures, as
// medians over interleaved rounds:
//   (r) listing each resource folder and reading every day file of the range
//       once, and nothing else: the floor any statistics run stands on
//   (a) the statistics run as the report makes it (one pass per resource for
//       all the gatherings), then the lines of all six spreadsheet items
//   (s) the three gatherings run one after the other per resource, each
//       walking the day files again: what one pass saves
// Run: ./bench_stats [rounds]
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayFile.h"
#include "reports/UsageReport.h"
#include "reports/UsageSpreadsheet.h"
#include "reports/UsageStats.h"
#include "school_generator.h"
#include "timing.h"

using namespace kelvo;
using namespace kelvo::bench;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 11;

    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    const School school = generateAndDescribe(tmp.path(), out);
    const DataDir dir(school.root);
    const QDate start = school.firstDay, end = school.lastDay;

    const QList<UsageReport::Resource> ticked = everyResource(school);
    const UsageReport::Items all = everyItem();

    auto mustRun = [](const UsageStats::Outcome& o) {
        if (!o.ok())
            qFatal("%s", qPrintable(o.message));
    };

    auto readOnce = [&] {
        long long lines = 0;
        for (const QString& name : school.bareNames) {
            const QString folder = dir.resourceFolder(name);
            for (const QString& f : QDir(folder).entryList({QStringLiteral("*.sch")}, QDir::Files)) {
                const QDate d = DayFile::dateOf(f);
                if (!d.isValid() || d < start || d > end)
                    continue;
                lines += readLines(folder + u'/' + f).lines.size();
            }
        }
        g_sink = g_sink + lines;
    };
    auto report = [&] {
        UsageStats::Run run(dir, start, end);
        mustRun(UsageReport::gather(run, ticked, all));
        long long n = 0;
        for (UsageReport::Item item : UsageReport::allItems())
            n += UsageSpreadsheet::build(run, ticked, item).lines.size();
        g_sink = g_sink + n;
    };
    auto separate = [&] {
        UsageStats::Run run(dir, start, end);
        for (const auto& r : ticked) {
            mustRun(run.GatherResourceHours(r.name, r.position));
            mustRun(run.GatherUserHours(r.name, r.position));
            mustRun(run.GatherActivityHours(r.name, r.position));
        }
        g_sink = g_sink + run.userNames().size();
    };

    // Once, counted: the report reads each day file of the range exactly once.
    {
        UsageStats::Run run(dir, start, end);
        long long reads = 0;
        QSet<QString> distinct;
        run.setLineReader([&](const QString& path) {
            ++reads;
            distinct.insert(path);
            return readLines(path);
        });
        mustRun(UsageReport::gather(run, ticked, all));
        out << "day files in the school: " << school.dayFiles << "; read by one report run: " << reads << " ("
            << distinct.size() << " distinct)\n";
        if (reads != distinct.size() || reads != school.dayFiles)
            out << "WARNING: a day file was read more than once, or one was missed\n";
    }

    // Warm-up: every round then meets the same cache.
    readOnce();
    report();
    separate();

    std::vector<double> r, a, s;
    for (int i = 0; i < rounds; ++i) {
        r.push_back(timeMs(readOnce));
        a.push_back(timeMs(report));
        s.push_back(timeMs(separate));
    }
    const double mr = median(r), ma = median(a), ms = median(s);
    out << "medians over " << rounds << " rounds, " << school.bareNames.size() << " resources, "
        << start.toString(Qt::ISODate) << " to " << end.toString(Qt::ISODate) << ":\n";
    out << "  (r) list and read every day file once:        " << mr << " ms\n";
    out << "  (a) statistics run, all six items, all lines: " << ma << " ms\n";
    out << "  (s) three separate gatherings per resource:   " << ms << " ms\n";
    out << "ratios: (a)/(r) = " << ma / mr << " (target <= 1.5)   (s)/(a) = " << ms / ma << "\n";
    return 0;
}
