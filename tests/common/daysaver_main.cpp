// One workstation saving one block of a day file again and again, for the
// concurrency test and scripts/soak.sh. Usage:
//   kelvo_daysaver <day file> <block> <name> <rounds> <blocks> <go file>
// Waits until <go file> exists, so that all workstations start together. Each
// round reads the day, puts <name> on its block (odd rounds) or frees it (even
// rounds) and saves. With 0 rounds it goes on until a file named <go file>
// followed by ".stop" exists, and ends with an odd round. A save that fails or is lost does not stop the rounds:
// the last line on stdout counts them,
//   saves=<n> refused=<n> lost=<n> unrecorded=<n> longest_wait_ms=<n> waits_over_1s=<n>
// after a line "ready" once it waits for <go file> and a line "saving" once
// started; the first failure of each kind is
// described on stderr. Exit code 0 when every
// save was made and kept what it wrote.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <algorithm>

#include "days/DayFile.h"
#include "days/DaySave.h"

using namespace kelvo;

namespace {

QString describe(const DayEntry& e) {
    return e.isFree() ? QStringLiteral("free") : e.holder + u'/' + e.activity;
}

struct Tally {
    int saves = 0;
    int refused = 0;  // the save gave up: lock, read or write
    int lost = 0;     // the save reported success, but the block does not hold what it wrote
    int unrecorded = 0;  // saved, but its change could not be added to the day's history
    qint64 longestWaitMs = 0;
    int waitsOver1s = 0;

    void refuse(int round, const QString& why) {
        if (refused++ == 0)
            QTextStream(stderr) << "round " << round << ": " << why << '\n';
    }
    void unrecord(int round, const QString& why) {
        if (unrecorded++ == 0)
            QTextStream(stderr) << "round " << round << ": " << why << '\n';
    }
    void lose(int round, const QString& why) {
        if (lost++ == 0)
            QTextStream(stderr) << "round " << round << ": " << why << '\n';
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7) {
        QTextStream(stderr) << "usage: kelvo_daysaver <day file> <block> <name> <rounds> <blocks> <go file>\n";
        return 2;
    }
    const QString path = args[1];
    const int block = args[2].toInt();
    const QString name = args[3];
    const int rounds = args[4].toInt();
    const int blockCount = args[5].toInt();
    const QString go = args[6];

    // A script starting savers that are slow to start (under Wine, seconds) waits
    // for this line before it gives the signal.
    QTextStream(stdout) << "ready\n" << Qt::flush;
    for (int waited = 0; !QFileInfo::exists(go); ++waited) {
        if (waited > 120000) {
            QTextStream(stderr) << "no start signal\n";
            return 2;
        }
        QThread::usleep(500);
    }

    QTextStream(stdout) << "saving\n" << Qt::flush;
    const QString stop = go + QStringLiteral(".stop");
    Tally t;
    const auto goOn = [&](int round) {
        return rounds > 0 ? round < rounds : round % 2 == 1 || !QFileInfo::exists(stop);
    };
    for (int round = 0; goOn(round); ++round) {
        QList<DayEntry> now;
        if (QString err = DayFile::read(path, now); !err.isEmpty()) {
            t.refuse(round, err);
            continue;
        }
        const DayEntry mine = round % 2 == 1 ? DayEntry{name, QStringLiteral("round %1").arg(round)} : DayEntry();

        QList<SaveBlock> blocks;
        for (int i = 0; i < blockCount; ++i) {
            const DayEntry shown = now.value(i);
            blocks.append({shown, i == block ? mine : shown, false});
        }
        const SaveOutcome out = DaySave::save(path, blocks);
        t.longestWaitMs = std::max(t.longestWaitMs, out.lockWaitMs);
        if (out.lockWaitMs > 1000)
            ++t.waitsOver1s;
        if (!out.error.isEmpty()) {
            t.refuse(round, out.error);
            continue;
        }
        ++t.saves;
        if (!out.historyError.isEmpty())
            t.unrecord(round, out.historyError);
        // Nobody else touches this block, so no save of it can be refused.
        if (!out.conflicts.isEmpty()) {
            t.lose(round, QStringLiteral("conflicts reported on block %1").arg(out.conflicts.first()));
            continue;
        }
        if (!(out.written.value(block) == mine)) {
            t.lose(round,
                   QStringLiteral("wrote %1, expected %2").arg(describe(out.written.value(block)), describe(mine)));
            continue;
        }

        // The others may have saved since; the block must still be as written.
        QList<DayEntry> after;
        if (QString err = DayFile::read(path, after); !err.isEmpty()) {
            t.lose(round, err);
            continue;
        }
        if (after.size() != blockCount)
            t.lose(round, QStringLiteral("the file holds %1 blocks").arg(after.size()));
        else if (!(after[block] == mine))
            t.lose(round, QStringLiteral("the file holds %1, this workstation saved %2")
                              .arg(describe(after[block]), describe(mine)));
    }
    QTextStream(stdout) << "saves=" << t.saves << " refused=" << t.refused << " lost=" << t.lost << " unrecorded=" << t.unrecorded
                        << " longest_wait_ms=" << t.longestWaitMs << " waits_over_1s=" << t.waitsOver1s << '\n';
    return t.refused == 0 && t.lost == 0 && t.unrecorded == 0 ? 0 : 1;
}
