// A screen saving one file again and again, to be killed at a random moment by
// the killed-save test. Usage:
//   kelvo_killsaver <day|resources|users|settings|recurring> <data directory>
// Prints "saving" once started, then saves the file's two versions in turn
// until it is killed. Exits 1 with a message on stderr when a save fails.
#include <QStringList>
#include <QTextStream>

#include "SaveVersions.h"
#include "core/DataDir.h"

using namespace kelvo;
using namespace kelvo::test;

// No application object: the test starts this program hundreds of times, and
// every save it makes works without one.
int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    SavedFile kind{};
    if (args.size() != 3 || !kindOf(args[1], kind)) {
        QTextStream(stderr) << "usage: kelvo_killsaver <day|resources|users|settings|recurring> <data directory>\n";
        return 2;
    }
    const DataDir dir(args[2]);
    QTextStream(stdout) << "saving\n" << Qt::flush;
    for (int version = 1;; version = 1 - version) {
        if (const QString err = saveVersion(dir, kind, version); !err.isEmpty()) {
            QTextStream(stderr) << err << '\n';
            return 1;
        }
    }
}
