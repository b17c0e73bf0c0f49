// What a teacher waits for after pressing "My Reservations": the dialog built
// and shown offscreen over the large school, with its scan of every resource
// folder from today to the end of the year, for a teacher with about 200
// reservations in that time. Measured on local disk and on a simulated file
// server (slowshare.py, counting round trips), for
//   - a first opening: no day index on the workstation (nor a shared copy)
//   - a later opening: the index is warm, as after the schedule screen's
//     pending scan or an earlier opening, and nothing changed: the list
//     shows what the index remembers, then the check of the day files
//     follows beside it; both times are given
// Each round of the share runs on a share of its own, so its counts are that
// round's.
// Run: ./bench_myreservations [rounds=5] [delay ms=0.5] [where=ls: l local, s share]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AppContext.h"
#include "Fakes.h"
#include "MyReservationsDialog.h"
#include "core/DataDir.h"
#include "days/DayIndex.h"
#include "school_generator.h"
#include "share_mount.h"
#include "timing.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

// The user whose blocks from `from` on come closest to `wanted`, read once
// from every day file in range.
QString userWithAbout(const School& school, const QDate& from, int wanted) {
    DataDir dir(school.root);
    QStringList folders;
    for (const QString& name : school.bareNames)
        folders << dir.resourceFolder(name);
    DayIndex index(school.root, QString());
    QHash<QString, int> held;
    for (const DayIndex::Folder& f : index.scan(folders, [&](const QString& file) {
             const QDate d = DayFile::dateOf(file);
             return d.isValid() && d >= from && d <= school.lastDay;
         }))
        for (const DayIndex::Day& day : f.days)
            for (const DayEntry& e : day.entries)
                if (!e.holder.isEmpty())
                    ++held[e.holder];
    QString best;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (best.isEmpty() || std::abs(it.value() - wanted) < std::abs(held.value(best) - wanted))
            best = it.key();
    return best;
}

struct Opening {
    double ms = 0;         // until the list is on show
    double checkedMs = 0;  // until the check of the day files has corrected it
    int rows = 0;          // once checked
};

// The dialog as the schedule screen opens it, timed until it is on show.
Opening open(const QString& root, const School& school, const Clock& clock, const QString& user) {
    test::TestPrompter prompter;
    test::RecordingShell shell;
    test::RecordingEnd end;
    AppContext ctx{DataDir(root), clock, prompter, shell, end, InstallationSettings(), ProgramState()};
    ctx.dir.setDayIndexFile(DayIndex::cacheFileFor(root));
    ctx.state.CurrentUser = user;
    ctx.state.LastDayOfSchool = school.lastDay;
    Opening o;
    QElapsedTimer shown;
    o.checkedMs = timeMs([&] {
        shown.start();
        MyReservationsDialog dialog(ctx, school.bareNames, school.inactive,
                                    [](const QString&, const QDate&) { return true; });
        dialog.show();
        QCoreApplication::processEvents();
        o.ms = static_cast<double>(shown.nsecsElapsed()) / 1e6;
        while (dialog.checking()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        o.rows = dialog.findChild<QTreeWidget*>()->topLevelItemCount();
    });
    if (!prompter.messages.isEmpty())
        qFatal("the dialog said: %s", qPrintable(prompter.messages.join(u' ')));
    return o;
}

}  // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir tmp;
    if (!tmp.isValid())
        qFatal("no temporary folder");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.filePath(QStringLiteral("cache"))));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvodesk"));
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
    QTextStream out(stdout);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const double delay = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 0.5;
    const QString where = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("ls");
    const QString tool =
        qEnvironmentVariableIsSet("SLOWSHARE") ? qEnvironmentVariable("SLOWSHARE") : QStringLiteral(KELVO_SLOWSHARE);
    const QString whyNot = whyNoShare(tool);
    const bool local = where.contains(u'l');
    const bool share = where.contains(u's') && whyNot.isEmpty();
    if (where.contains(u's') && !whyNot.isEmpty())
        out << "the share is left out: " << whyNot << "\n";

    const QString real = tmp.filePath(QStringLiteral("real"));
    const QString mount = tmp.filePath(QStringLiteral("share"));
    QDir().mkpath(real);
    QDir().mkpath(mount);
    School school = generateAndDescribe(real, out);
    school.root = real;
    // Early in the year, so that the busiest teachers hold about 200 blocks still to come.
    const QDate today = school.schoolDays[school.schoolDays.size() / 10];
    const test::FixedClock clock(QDateTime(today, QTime(8, 0)));
    const QString user = userWithAbout(school, today, 200);
    // Files written a moment ago are not remembered by the index.
    QThread::sleep(4);

    auto forget = [](const QString& root) {
        QFile::remove(DayIndex::cacheFileFor(root));
        QFile::remove(DataDir(root).sharedDayIndex());
    };
    struct Series {
        std::vector<double> ms;
        std::vector<double> checkedMs;
        Counts counts;
        int rows = 0;
    };
    Series localFirst, localLater, shareFirst, shareLater;
    auto onDisk = [&](Series& s, bool first) {
        if (first)
            forget(real);
        const Opening o = open(real, school, clock, user);
        s.ms.push_back(o.ms);
        s.checkedMs.push_back(o.checkedMs);
        s.rows = o.rows;
    };
    auto onShare = [&](Series& s, bool first) {
        if (first) {
            forget(mount);
            // The shared copy lies in the data directory: removed through
            // the real folder, as the share is not mounted yet.
            QFile::remove(DataDir(real).sharedDayIndex());
        }
        Share sh(tool, real, mount, delay);
        const Opening o = open(mount, school, clock, user);
        s.counts = sh.finish();
        s.ms.push_back(o.ms);
        s.checkedMs.push_back(o.checkedMs);
        s.rows = o.rows;
    };
    for (int i = 0; i < rounds; ++i) {
        if (local) {
            onDisk(localFirst, true);
            onDisk(localLater, false);
        }
        if (share) {
            onShare(shareFirst, true);
            onShare(shareLater, false);
        }
    }
    const int rows = !localLater.ms.empty() ? localLater.rows : shareLater.rows;
    out << "today " << today.toString(Qt::ISODate) << "; user \"" << user << "\" with " << rows
        << " reservations from today on; share " << delay << " ms a round trip\n";
    auto line = [&](const QString& label, const Series& s, bool counted) {
        if (s.ms.empty())
            return;
        out << label << ": " << median(s.ms) << " ms on show, " << median(s.checkedMs) << " ms checked (median of "
            << s.ms.size() << ")";
        if (counted)
            out << "; " << describe(s.counts);
        out << "\n";
    };
    line(QStringLiteral("My Reservations, first opening, local disk"), localFirst, false);
    line(QStringLiteral("My Reservations, later opening, local disk"), localLater, false);
    line(QStringLiteral("My Reservations, first opening, share"), shareFirst, true);
    line(QStringLiteral("My Reservations, later opening, share"), shareLater, true);
    return 0;
}
