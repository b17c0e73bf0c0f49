// A program killed in the middle of a save, at a random moment: while it takes
// the lock, reads, writes or renames. Whatever the moment, every file it was
// saving holds the old or the new version byte for byte, and the next save
// succeeds, taking over a day-file lock the killed program left behind.
// KELVO_KILL_TRIALS sets the trials of every file for a longer run.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#endif

#include <algorithm>

#include "Fixture.h"
#include "SaveVersions.h"
#include "core/ShareLock.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"
#include "users/Roster.h"

using namespace kelvo;
using namespace kelvo::test;

Q_DECLARE_METATYPE(kelvo::test::SavedFile)

namespace {

// What must be in place before the writer runs: the data directory's folders,
// and the settings file, which is updated line by line and never created.
void prepare(const Fixture& fx, SavedFile kind) {
    QDir().mkpath(fx.path(QStringLiteral("labs")));
    QDir().mkpath(fx.path(QStringLiteral("resource")));
    if (kind == SavedFile::Settings)
        fx.write(QStringLiteral("resource/kvdata.dat"), paddedSettings());
}

QList<QByteArray> bytesOf(const Fixture& fx, SavedFile kind) {
    QList<QByteArray> out;
    for (const QString& f : filesOf(kind))
        out.append(fx.readBytes(f));
    return out;
}

// Every file of the data directory but those the save writes and the
// temporary copies of them that a killed save leaves (counted in `copies`):
// they are never read, as no reader lists their names.
QStringList othersIn(const Fixture& fx, SavedFile kind, int* copies = nullptr) {
    QStringList names;
    const QDir root(fx.root());
    QDirIterator it(fx.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(root.relativeFilePath(it.next()));
    for (const QString& f : filesOf(kind))
        names.removeAll(f);
    const qsizetype all = names.size();
    // New versions of a file (or of the users' journal) not yet renamed into place.
    names.removeIf([&](const QString& n) { return n.endsWith(QStringLiteral(".kvtmp")); });
    if (copies)
        *copies = int(all - names.size());
    names.sort();
    return names;
}

}  // namespace

class TestKilledSaves : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void killedSaveLeavesOldOrNew_data();
    void killedSaveLeavesOldOrNew();
};

// A saver killed while its lock folder names no holder (just made, or after
// the holder's file has taken the day file's place, while the day's history
// is added) leaves a lock nobody can tell from a live one: it is taken over
// only once unrefreshed for the gone time, twenty seconds in the programs.
// Shortened here (the next save runs in this process, and the only live
// holder it ever judges is itself), the many such trials cost a second each
// rather than minutes of the run.
void TestKilledSaves::initTestCase() {
    LockRules::setTimes({100, 1000});
}

void TestKilledSaves::killedSaveLeavesOldOrNew_data() {
    QTest::addColumn<SavedFile>("kind");
    QTest::addColumn<int>("trials");

    bool set = false;
    const int asked = qEnvironmentVariableIntValue("KELVO_KILL_TRIALS", &set);
    const auto trials = [&](int normal) { return set && asked > 0 ? asked : normal; };
    QTest::newRow("day file") << SavedFile::Day << trials(200);
    QTest::newRow("resource list") << SavedFile::ResourceList << trials(25);
    QTest::newRow("roster and password store") << SavedFile::Users << trials(25);
    QTest::newRow("settings file") << SavedFile::Settings << trials(25);
    QTest::newRow("recurring record") << SavedFile::Recurring << trials(25);
}

void TestKilledSaves::killedSaveLeavesOldOrNew() {
#ifndef Q_OS_LINUX
    QSKIP("killing a saving program at a random moment needs SIGKILL");
#else
    QFETCH(SavedFile, kind);
    QFETCH(int, trials);

    // The two versions as the writer makes them from the same start.
    QList<QByteArray> versions[2];
    for (int v = 0; v < 2; ++v) {
        Fixture ref;
        prepare(ref, kind);
        QCOMPARE(saveVersion(ref.dir(), kind, v), QString());
        versions[v] = bytesOf(ref, kind);
    }

    Fixture fx;
    prepare(fx, kind);
    QElapsedTimer took;
    took.start();
    QCOMPARE(saveVersion(fx.dir(), kind, 0), QString());
    // How long one save takes here, from all saves so far: the kill falls
    // within the first few saves, wherever the time of a save goes.
    qint64 savesUs = took.nsecsElapsed() / 1000;
    int saves = 1;
    const QStringList others = othersIn(fx, kind);
    const QString lock = DayFileLock::pathFor(fx.path(filesOf(SavedFile::Day).first()));

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    int lockLeft = 0;
    int changed = 0;
    int held = 0;  // the version in the files before the saver starts
    qint64 longestNext = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const QString where = QStringLiteral("trial %1 (seed %2)").arg(trial).arg(seed);
        QProcess saver;
        saver.start(QStringLiteral(KELVO_KILLSAVER), {nameOf(kind), fx.root()});
        QVERIFY2(saver.waitForStarted(), qPrintable(saver.errorString()));
        QVERIFY2(saver.waitForReadyRead(30000), qPrintable(where + QStringLiteral(": the saver did not start")));
        QThread::usleep(rng.bounded(quint32(std::max<qint64>(1000, 3 * savesUs / saves))));
        ::kill(pid_t(saver.processId()), SIGKILL);
        QVERIFY(saver.waitForFinished(30000));
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit,
                 qPrintable(where + QStringLiteral(": the saver stopped by itself: ") +
                            QString::fromLocal8Bit(saver.readAllStandardError())));

        const QList<QByteArray> now = bytesOf(fx, kind);
        for (int f = 0; f < now.size(); ++f) {
            const bool oldOrNew = now[f] == versions[0][f] || now[f] == versions[1][f];
            QVERIFY2(oldOrNew, qPrintable(QStringLiteral("%1: %2 holds %3 bytes that are neither version")
                                              .arg(where, filesOf(kind)[f])
                                              .arg(now[f].size())));
        }
        if (now != versions[held])
            ++changed;
        if (kind == SavedFile::Users) {
            // The two files as the next reader sees them belong to the same
            // save: the versions differ in their number of users.
            QStringList roster, store;
            QCOMPARE(Roster::load(fx.dir(), roster), QString());
            QCOMPARE(Roster::loadStore(fx.dir(), store), QString());
            QVERIFY2(
                roster.size() == store.size(),
                qPrintable(
                    QStringLiteral("%1: %2 users but %3 records").arg(where).arg(roster.size()).arg(store.size())));
        }
        const bool lockLeftHere = QFileInfo::exists(lock);
        if (lockLeftHere)
            ++lockLeft;

        // The next save, as another screen would make it, succeeds at once:
        // a lock left by the killed program is taken over.
        held = trial % 2;
        took.start();
        QCOMPARE(saveVersion(fx.dir(), kind, held), QString());
        longestNext = std::max(longestNext, took.elapsed());
        // A save's own time, not that of taking over a lock left nameless:
        // counted in, those waits would carry the kills ever further past the
        // saves they are meant to fall in.
        if (!lockLeftHere) {
            savesUs += took.nsecsElapsed() / 1000;
            ++saves;
        }
        QCOMPARE(bytesOf(fx, kind), versions[held]);
        QVERIFY(!QFileInfo::exists(lock));
    }
    // Nothing else is left beside the files: no lock, no lock moved aside.
    int copies = 0;
    const QStringList left = othersIn(fx, kind, &copies);
    QVERIFY2(left == others, qPrintable(QStringLiteral("left beside the files: ") + left.join(u',')));
    qInfo(
        "%s: %d trials, none torn; killed holding the day-file lock %d times; the killed saver had changed "
        "the files %d times; the longest next save took %lld ms; %d temporary copies left",
        QTest::currentDataTag(), trials, lockLeft, changed, longestNext, copies);
#endif
}

QTEST_GUILESS_MAIN(TestKilledSaves)
#include "tst_killedsaves.moc"
