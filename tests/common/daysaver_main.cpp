// One workstation saving one block of a day file again and again, for the
// concurrency test. Usage:
//   kelvo_daysaver <day file> <block> <name> <rounds> <blocks> <go file>
// Waits until <go file> exists, so that all workstations start together. Each
// round reads the day, puts <name> on its block (odd rounds) or frees it (even
// rounds) and saves. Exit code 0 when every save kept what it wrote, otherwise
// a message on stderr.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include "DayFile.h"
#include "DaySave.h"

using namespace kelvo;

namespace {

int fail(const QString& why) {
    QTextStream(stderr) << why << '\n';
    return 1;
}

QString describe(const DayEntry& e) {
    return e.isFree() ? QStringLiteral("free") : e.holder + u'/' + e.activity;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 7)
        return fail(QStringLiteral("usage: kelvo_daysaver <day file> <block> <name> <rounds> <blocks> <go file>"));
    const QString path = args[1];
    const int block = args[2].toInt();
    const QString name = args[3];
    const int rounds = args[4].toInt();
    const int blockCount = args[5].toInt();
    const QString go = args[6];

    for (int waited = 0; !QFileInfo::exists(go); ++waited) {
        if (waited > 20000)
            return fail(QStringLiteral("no start signal"));
        QThread::usleep(500);
    }

    for (int round = 0; round < rounds; ++round) {
        QList<DayEntry> now;
        if (QString err = DayFile::read(path, now); !err.isEmpty())
            return fail(QStringLiteral("round %1: %2").arg(round).arg(err));
        const DayEntry mine = round % 2 == 1 ? DayEntry{name, QStringLiteral("round %1").arg(round)} : DayEntry();

        QList<SaveBlock> blocks;
        for (int i = 0; i < blockCount; ++i) {
            const DayEntry shown = now.value(i);
            blocks.append({shown, i == block ? mine : shown, false});
        }
        const SaveOutcome out = DaySave::save(path, blocks);
        if (!out.error.isEmpty())
            return fail(QStringLiteral("round %1: %2").arg(round).arg(out.error));
        // Nobody else touches this block, so no save of it can be refused.
        if (!out.conflicts.isEmpty())
            return fail(QStringLiteral("round %1: conflicts reported on blocks %2")
                            .arg(round)
                            .arg(QString::number(out.conflicts.first())));
        if (!(out.written.value(block) == mine))
            return fail(QStringLiteral("round %1: wrote %2, expected %3")
                            .arg(round)
                            .arg(describe(out.written.value(block)), describe(mine)));

        // The others may have saved since; the block must still be as written.
        QList<DayEntry> after;
        if (QString err = DayFile::read(path, after); !err.isEmpty())
            return fail(QStringLiteral("round %1: %2").arg(round).arg(err));
        if (after.size() != blockCount)
            return fail(QStringLiteral("round %1: the file holds %2 blocks").arg(round).arg(after.size()));
        if (!(after[block] == mine))
            return fail(QStringLiteral("round %1: the file holds %2, this workstation saved %3")
                            .arg(round)
                            .arg(describe(after[block]), describe(mine)));
    }
    return 0;
}
