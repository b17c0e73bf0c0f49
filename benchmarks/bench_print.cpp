// Printing the daily schedules of a large school: one school day, all 60
// resources ticked, as "Print Schedules" composes them. Measures, as medians
// over interleaved rounds:
//   (p) the printed document composed, from reading the files to the last run
//   (d) the same 60 days assembled with loadDay and nothing composed
// Every day file of the date exists, so neither creates any.
// Run: ./bench_print [rounds] [resources]
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <vector>

#include "core/DataDir.h"
#include "days/DayAssembly.h"
#include "reports/ScheduleDocument.h"
#include "school_generator.h"
#include "timing.h"

using namespace kelvo;
using namespace kelvo::bench;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 15;

    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    SchoolOptions options;
    if (argc > 2)
        options.resources = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    const School school = generateAndDescribe(tmp.path(), out, options);
    const DataDir dir(school.root);
    // A school day in the middle of the year: recurring entries and reservations on it.
    const QDate day = school.schoolDays.value(school.schoolDays.size() / 2);

    ScheduleDocument::Request request;
    request.from = day;
    request.to = day;
    request.listed = school.bareNames;
    request.chosen = school.bareNames;
    request.schoolName = QStringLiteral("Benchmark School");
    request.paperSaver = true;
    request.includeActivity = true;

    qsizetype paragraphs = 0;
    auto compose = [&] {
        const ScheduleDocument::Outcome o = ScheduleDocument::compose(dir, request);
        if (!o.ok())
            qFatal("%s", qPrintable(o.message));
        mustSucceed(o.createErrors);
        paragraphs = o.document.paragraphs().size();
        g_sink = g_sink + paragraphs;
    };
    int blocks = 0;
    auto assemble = [&] {
        blocks = 0;
        for (const QString& name : school.bareNames) {
            const LoadedDay d = loadDay(dir, name, day);
            mustSucceed(d.error);
            if (!d.setUp)
                qFatal("%s has no time type", qPrintable(name));
            blocks += int(d.blocks.size());
        }
        g_sink = g_sink + blocks;
    };

    compose();
    assemble();
    std::vector<double> p, d;
    for (int i = 0; i < rounds; ++i) {
        p.push_back(timeMs(compose));
        d.push_back(timeMs(assemble));
    }
    const double mp = median(p), md = median(d);
    out << "medians over " << rounds << " rounds, " << day.toString(Qt::ISODate) << ", " << school.bareNames.size()
        << " resources, " << blocks << " blocks, " << paragraphs << " paragraphs:\n";
    out << "  (p) printed document composed: " << mp << " ms\n";
    out << "  (d) the days assembled only:   " << md << " ms\n";
    out << "ratio (p)/(d) = " << mp / md << "\n";
    return 0;
}
