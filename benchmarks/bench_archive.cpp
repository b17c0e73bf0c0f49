// Archiving a large school: 60 resources, a school year of day files each,
// "All Schedules" with a cut-off after the last day, so every day file moves.
// Measures, as medians over interleaved rounds (each round puts the files back):
//   (a) the archive action, resource by resource, as the screen runs it
//   (r) the same files moved with plain rename() calls from a ready list
//   (q) the same with QFile::rename, which refuses to replace a file
//   (k) taking and releasing the day-file lock once per file, nothing else
//   (b) restoring them all (the way back of (a))
// Run: ./bench_archive [rounds] [resources]
// On a simulated file server: TMPDIR=<mount point> ./bench_archive 3 5
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <vector>

#include "core/DataDir.h"
#include "days/DayArchive.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"
#include "school_generator.h"
#include "timing.h"

using namespace kelvo;
using namespace kelvo::bench;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(3, QString::fromLocal8Bit(argv[1]).toInt()) : 7;

    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    SchoolOptions options;
    if (argc > 2)
        options.resources = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());
    const School school = generateAndDescribe(tmp.path(), out, options);
    const DataDir dir(school.root);
    const QDate today = school.lastDay.addDays(1);
    const QDate after = today;                         // archive: everything is older
    const QDate before = school.firstDay.addDays(-1);  // restore: everything is newer

    // The moves as plain renames would do them, and the archive folders ready.
    struct Move {
        QByteArray live, archived;
        QString liveText, archivedText;
    };
    std::vector<Move> moves;
    for (const QString& name : school.bareNames) {
        QDir().mkpath(dir.archiveFolder(name));
        const QDir d(dir.resourceFolder(name));
        for (const QString& f : d.entryList({QStringLiteral("*.sch")}, QDir::Files)) {
            const QString a = dir.resourceFolder(name) + u'/' + f, b = dir.archiveFolder(name) + u'/' + f;
            moves.push_back({QFile::encodeName(a), QFile::encodeName(b), a, b});
        }
    }

    int failures = 0, moved = 0;
    auto run = [&](DayArchive::Action action, const QDate& cutOff) {
        DayArchive::Outcome o;
        for (const QString& name : school.bareNames)
            if (!DayArchive::runOne(dir, name, action, cutOff, today, o).isEmpty())
                ++failures;
        failures += int(o.skipped.size());
        moved = o.done;
    };
    auto archiveAll = [&] { run(DayArchive::Action::Archive, after); };
    auto restoreAll = [&] { run(DayArchive::Action::Restore, before); };
    auto plain = [&](bool forth) {
        for (const Move& m : moves)
            if (std::rename(forth ? m.live.constData() : m.archived.constData(),
                            forth ? m.archived.constData() : m.live.constData()) != 0)
                ++failures;
    };
    auto qtRename = [&](bool forth) {
        for (const Move& m : moves)
            if (!QFile::rename(forth ? m.liveText : m.archivedText, forth ? m.archivedText : m.liveText))
                ++failures;
    };
    auto locks = [&] {
        for (const Move& m : moves) {
            DayFileLock lock(m.liveText);
            if (!lock.acquire())
                ++failures;
        }
    };

    // Warm-up: every round then meets the same cache.
    archiveAll();
    restoreAll();
    plain(true);
    plain(false);

    std::vector<double> a, b, r, q, k;
    for (int i = 0; i < rounds; ++i) {
        a.push_back(timeMs(archiveAll));
        b.push_back(timeMs(restoreAll));
        r.push_back(timeMs([&] { plain(true); }));
        plain(false);
        q.push_back(timeMs([&] { qtRename(true); }));
        qtRename(false);
        k.push_back(timeMs(locks));
    }

    const double ma = median(a), mb = median(b), mr = median(r), mq = median(q), mk = median(k);
    out << "medians over " << rounds << " rounds, " << moves.size() << " day files in " << school.bareNames.size()
        << " resources (" << moved << " moved by the last restore):\n";
    out << "  (a) archive, All Schedules:          " << ma << " ms\n";
    out << "  (b) restore, All Schedules:          " << mb << " ms\n";
    out << "  (r) plain rename() of the same files: " << mr << " ms\n";
    out << "  (q) QFile::rename of the same files:  " << mq << " ms\n";
    out << "  (k) the day-file lock, once per file: " << mk << " ms\n";
    out << "ratios: (a)/(r) = " << ma / mr << "   (b)/(r) = " << mb / mr << "   (a)/(q) = " << ma / mq
        << "   (a)/((q)+(k)) = " << ma / (mq + mk) << "\n";
    if (failures > 0)
        out << "failures: " << failures << "\n";
    return 0;
}
