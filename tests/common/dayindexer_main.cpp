// One program filling the day index, for the test of two programs sharing it.
// Usage:
//   kelvo_dayindexer <data dir> <index file> <resource> <rounds> <go file>
// Waits until <go file> exists, so that both programs start together. Round r
// reads the resource's day files whose day of the month leaves r over when
// divided by <rounds>, so every round learns files and writes the index.
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include "core/DataDir.h"
#include "days/DayFile.h"
#include "days/DayIndex.h"

using namespace kelvo;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        QTextStream(stderr) << "usage: kelvo_dayindexer <data dir> <index file> <resource> <rounds> <go file>\n";
        return 2;
    }
    const DataDir dir(args[1]);
    const int rounds = args[4].toInt();
    for (int waited = 0; !QFileInfo::exists(args[5]); ++waited) {
        if (waited > 20000) {
            QTextStream(stderr) << "no start signal\n";
            return 1;
        }
        QThread::usleep(500);
    }
    for (int r = 0; r < rounds; ++r) {
        DayIndex index(dir.root(), args[2]);
        const auto scanned = index.scan({dir.resourceFolder(args[3])}, [&](const QString& name) {
            const QDate d = DayFile::dateOf(name);
            return d.isValid() && d.day() % rounds == r;
        });
        for (const DayIndex::Day& day : scanned[0].days)
            if (day.kind == DayIndex::Kind::File && !day.ok) {
                QTextStream(stderr) << day.error << '\n';
                return 1;
            }
        index.save();
    }
    return 0;
}
