// The monitor's minute refresh and its memory once a day is shown.
//
// A resource with 51 blocks (10-minute blocks from 7:00 AM to 3:30 PM), every
// block held in the day file, a weekly recurring schedule holding a few of
// them. The refresh is what the minute tick does: read the timetable, the
// recurring record, the calendar and the day file, lay the day out and fill
// the list. Run with QT_QPA_PLATFORM=offscreen, or under an X server.
//
//     bench_dayglass [rounds]

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <vector>

#include "Monitor.h"
#include "MonitorRules.h"
#include "NotificationIcon.h"
#include "QtPrompter.h"
#include "core/DataDir.h"
#include "core/Platform.h"
#include "core/TextFile.h"
#include "days/DayFile.h"
#include "recurring/RecurringRecord.h"
#include "timing.h"

using namespace kelvo;

namespace {

// Ignores a request to end the program, so nothing the monitor asks for here can stop the run
// between rounds.
class NoEnd final : public ProgramEnd {
public:
    void end(int) override {}
};

// Time stands still at 10:00 on Monday, 3 March 2025, so each round lays out the same day however
// long the run takes.
class FixedNow final : public Clock {
public:
    QDateTime now() const override { return m_now; }
    QDateTime m_now{QDate(2025, 3, 3), QTime(10, 0)};
};

// Resident memory of this process in kB, taken from Linux's /proc; -1 where that file can't be
// opened or has no VmRSS line.
long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void writeSchool(const DataDir& dir, const QDate& day) {
    const QString lab = QStringLiteral("Computer Lab 1");
    QDir().mkpath(dir.resourceFolder(lab));
    bench::mustSucceed(writeLines(dir.resourceList(), {lab, QStringLiteral("Computer Lab 2")}));
    QDir().mkpath(dir.resourceFolder(QStringLiteral("Computer Lab 2")));
    QDir().mkpath(dir.settingsFolder());
    // The fixed clock's date lies between the first two dates and is none of the later ones.
    bench::mustSucceed(
        writeLines(dir.calendarFile(), {"9/1/2024", "6/30/2025", "----------", "----------", "----------", "----------",
                                        "----------", "11/28/2024", "12/23/2024", "1/20/2025", "2/17/2025"}));
    // 7:00 AM to 3:30 PM is 510 minutes, at 10 minutes a block 51 blocks. The loops below and the
    // check in main count on that number, so change them together.
    bench::mustSucceed(writeLines(dir.timetableFile(lab), {"local", "Times", "10", "7:00:00 AM", "3:30:00 PM"}));
    QList<DayEntry> entries;
    for (int i = 0; i < 51; ++i)
        entries.append({QStringLiteral("Teacher %1, Pat").arg(i), QStringLiteral("Research project %1").arg(i)});
    bench::mustSucceed(writeLines(dir.dayFile(lab, day), DayFile::compose(entries)));
    RecurringRecord record;
    record.setKind(QStringLiteral("week"));
    record.setCycleLength(5);
    // Puts the recurring entry on eight blocks, 0, 7, 14 and so on to 49, each of which also has a
    // holder in the day file.
    for (int i = 0; i < 51; i += 7)
        record.setEntry(0, i, QStringLiteral("Keyboarding"));
    bench::mustSucceed(RecurringRecord::save(dir, lab, record));
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    // Taken once QApplication exists, so Qt's own start-up counts as part of the baseline and not
    // as the cost of showing a day.
    const long bareKb = residentKb();

    QTemporaryDir tmp;
    const DataDir dir(tmp.path());
    FixedNow clock;
    writeSchool(dir, clock.today());

    QtPrompter prompter;
    NoEnd end;
    SystemNotificationIcon icon;
    // Declared after the objects it is given, so it is destroyed before them.
    Monitor monitor({dir, clock, prompter, end, icon});
    if (!monitor.start())
        return 1;
    monitor.chooseResource(0);
    // Handles what is already queued, so the first timed round doesn't pay for it.
    QApplication::processEvents();
    auto* list = monitor.findChild<QListWidget*>(QStringLiteral("List1"));
    // Stops the run if the list is missing or incomplete; the timings would otherwise describe a
    // day that isn't there.
    if (!list || list->count() != 51)
        qFatal("the day was not shown");

    std::vector<double> layOutMs, refreshMs, paintMs;
    const QStringList all{QStringLiteral("Computer Lab 1"), QStringLiteral("Computer Lab 2")};
    for (int r = 0; r < rounds; ++r) {
        // The layout alone, without the list; its line count goes to g_sink so that the result is
        // used.
        layOutMs.push_back(bench::timeMs([&] {
            bench::g_sink = bench::g_sink + MonitorRules::layOut(dir, all.first(), clock.today(), all).lines.size();
        }));
        refreshMs.push_back(bench::timeMs([&] { monitor.tick(); }));
        // Timed apart from the tick, since Qt queues repaints until events are processed.
        paintMs.push_back(bench::timeMs([&] { QApplication::processEvents(); }));
    }
    // A workstation saved a block since the last minute: the day file differs.
    std::vector<double> changedMs, changedPaintMs;
    QList<DayEntry> entries;
    bench::mustSucceed(DayFile::read(dir.dayFile(all.first(), clock.today()), entries));
    for (int r = 0; r < rounds; ++r) {
        // Walks through blocks 1 to 6, between the recurring blocks 0 and 7. Rounds 0 and 6 both
        // write block 1, but as "Round 0, Sam" and "Round 6, Sam", so the file differs from the
        // last one every time.
        entries[1 + r % 6].holder = QStringLiteral("Round %1, Sam").arg(r);
        // Written outside the timed call, so only the monitor's reaction is measured.
        bench::mustSucceed(writeLines(dir.dayFile(all.first(), clock.today()), DayFile::compose(entries)));
        changedMs.push_back(bench::timeMs([&] { monitor.tick(); }));
        changedPaintMs.push_back(bench::timeMs([&] { QApplication::processEvents(); }));
    }
    // Read while the monitor still exists, after both series, so it includes whatever the repeated
    // refreshes have left in memory.
    const long shownKb = residentKb();

    QTextStream out(stdout);
    out << "platform " << QGuiApplication::platformName() << ", " << rounds << " rounds, 51 blocks\n";
    out << "read and lay out the day (median): " << bench::median(layOutMs) << " ms\n";
    out << "minute refresh: files read, day laid out, list filled (median): " << bench::median(refreshMs) << " ms\n";
    out << "then painting the window (median): " << bench::median(paintMs) << " ms\n";
    out << "minute refresh with one block changed since the last (median): " << bench::median(changedMs)
        << " ms, then painting: " << bench::median(changedPaintMs) << " ms\n";
    out << "resident memory: " << bareKb / 1024.0 << " MB at start, " << shownKb / 1024.0 << " MB with the day shown\n";
    return 0;
}
