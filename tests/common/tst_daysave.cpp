#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>
#include <mutex>

#include "DayLines.h"
#include "FileAge.h"
#include "Fixture.h"
#include "core/ShareFile.h"
#include "core/WorkerThread.h"
#include "days/DayFile.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

namespace {
constexpr qint64 kHerePid = 100;
constexpr qint64 kEndedPid = 200;
}  // namespace

class TestDaySave : public QObject {
    Q_OBJECT

private slots:
    void init();

    void save_data();
    void save();
    void saveWaitsForAnotherWorkstation();
    void lockRules_data();
    void lockRules();
    void takeOver_data();
    void takeOver();
    void lockTakenOverFromASlowHolder_data();
    void lockTakenOverFromASlowHolder();
    void replaceThroughTheHoldersFile_data();
    void replaceThroughTheHoldersFile();
    void holderRefreshesItsLock();
    void waitersTakeTurnsInOrder();
    void goneWaitersLeaveTheQueue_data();
    void goneWaitersLeaveTheQueue();
    void oneLockPerResourceFolder();

private:
    static QByteArray holderText(const QString& holder, bool olderVersion);
    // A lock file as another program would have left it, last written `ageSeconds` ago.
    void writeForeignLock(const QString& dayFile, const QByteArray& text, int ageSeconds, bool asFile = false) const;

    std::unique_ptr<Fixture> m_fx;
};

void TestDaySave::init() {
    m_fx = dayFixture();
    QVERIFY(QDir().mkpath(m_fx->path(labFile(kLab, QString()))));
}

// Each row: the file now, what the screen showed, what it holds, which blocks
// are recurring; then the blocks the file holds afterwards and the conflicts.
void TestDaySave::save_data() {
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("fileNow");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("onScreen");
    QTest::addColumn<QList<int>>("recurring");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QList<int>>("conflicts");

    QTest::newRow("unchanged blocks take the file's current content")
        << true << QStringList{"Bob/Science", "", "Cy"} << QStringList{"", "", ""} << QStringList{"", "", ""}
        << QList<int>{} << QStringList{"Bob/Science", "", "Cy"} << QList<int>{};
    QTest::newRow("changed blocks whose file entries are unchanged")
        << true << QStringList{"", "Bob", "Cy"} << QStringList{"", "Bob", "Cy"} << QStringList{"Ann/Art", "", "Cy/Gym"}
        << QList<int>{} << QStringList{"Ann/Art", "", "Cy/Gym"} << QList<int>{};
    QTest::newRow("reserving a block taken meanwhile")
        << true << QStringList{"Bob/Science", ""} << QStringList{"", ""} << QStringList{"Ann/Art", "Ann"}
        << QList<int>{} << QStringList{"Bob/Science", "Ann"} << QList<int>{0};
    QTest::newRow("cancelling a block taken over meanwhile")
        << true << QStringList{"Cy"} << QStringList{"Bob"} << QStringList{""} << QList<int>{} << QStringList{"Cy"}
        << QList<int>{0};
    QTest::newRow("activity changed meanwhile")
        << true << QStringList{"Ann/Science"} << QStringList{"Ann/Art"} << QStringList{"Ann/Music"} << QList<int>{}
        << QStringList{"Ann/Science"} << QList<int>{0};
    QTest::newRow("change equal to the file now")
        << true << QStringList{"Ann/Art", ""} << QStringList{"", "Bob"} << QStringList{"Ann/ Art ", ""} << QList<int>{}
        << QStringList{"Ann/Art", ""} << QList<int>{};
    QTest::newRow("recurring blocks written free")
        << true << QStringList{"Bob/Science", "Cy"} << QStringList{"Bob/Science", "Cy"} << QStringList{"Math 7", "Cy"}
        << QList<int>{0} << QStringList{"", "Cy"} << QList<int>{};
    QTest::newRow("day file shorter than the timetable")
        << true << QStringList{"Bob"} << QStringList{"Bob", "", ""} << QStringList{"Bob", "", "Ann/Art"} << QList<int>{}
        << QStringList{"Bob", "", "Ann/Art"} << QList<int>{};
    QTest::newRow("day file longer than the timetable")
        << true << QStringList{"Ann", "Bob", "Cy", "Dee"} << QStringList{"Ann", "Bob"} << QStringList{"Ann", ""}
        << QList<int>{} << QStringList{"Ann", ""} << QList<int>{};
    QTest::newRow("missing day file") << false << QStringList{} << QStringList{"", ""} << QStringList{"", "Ann"}
                                      << QList<int>{} << QStringList{"", "Ann"} << QList<int>{};
}

void TestDaySave::save() {
    QFETCH(bool, fileExists);
    QFETCH(QStringList, fileNow);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, onScreen);
    QFETCH(QList<int>, recurring);
    QFETCH(QStringList, written);
    QFETCH(QList<int>, conflicts);

    const QString rel = dayPath(kLab, kMonday);
    if (fileExists)
        m_fx->write(rel, fileLines(fileNow));
    QList<SaveBlock> blocks;
    for (int i = 0; i < shown.size(); ++i)
        blocks.append({entry(shown[i]), entry(onScreen[i]), recurring.contains(i)});

    const SaveOutcome out = DaySave::save(m_fx->path(rel), blocks);
    QCOMPARE(out.error, QString());
    QCOMPARE(specs(out.written), written);
    QCOMPARE(out.conflicts, conflicts);
    QCOMPARE(m_fx->read(rel), fileLines(written));
    QCOMPARE(m_fx->readBytes(rel).count("\r\n"), 2 * shown.size());
    QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(m_fx->path(rel))));
}

void TestDaySave::saveWaitsForAnotherWorkstation() {
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    const QStringList before = fileLines({"Bob/Science"});
    m_fx->write(dayPath(kLab, kMonday), before);
    const QList<SaveBlock> freeIt{{entry("Bob/Science"), entry(""), false}};
    {
        DayFileLock first(path);
        QVERIFY(first.acquire());
        QVERIFY(QFileInfo::exists(DayFileLock::pathFor(path)));

        // Stopped by the person (here: a limit): refused, and said so.
        const SaveOutcome refused = DaySave::save(path, freeIt, waitAtMost(300));
        QVERIFY2(refused.lockWaitMs >= 300, "the save gave up without waiting");
        QVERIFY(refused.cancelled);
        QVERIFY2(refused.error.startsWith(QStringLiteral("Another workstation is saving")), qPrintable(refused.error));
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), before);

        // Otherwise a save waits for as long as the save ahead of it takes.
        WorkerThread holderFinishes([&] {
            QThread::msleep(700);
            first.release();
        });
        const SaveOutcome waited = DaySave::save(path, freeIt);
        holderFinishes.join();
        QCOMPARE(waited.error, QString());
        QVERIFY(waited.lockWaitMs >= 600);
    }
    QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({""}));
    QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(path)));
}

// The rule alone, with every clock as the file server and this workstation
// would give it. Times are milliseconds on the server's clock.
void TestDaySave::lockRules_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("modifiedMs");
    QTest::addColumn<qint64>("serverNowMs");  // -1: the server was not asked
    QTest::addColumn<bool>("gone");

    const qint64 t = 1'800'000'000'000;
    const qint64 limit = LockRules::kGoneAfterMs;
    const QByteArray here = LockRules::textOf(kHerePid, QStringLiteral("HERE"), "aaaa");
    const QByteArray endedHere = LockRules::textOf(kEndedPid, QStringLiteral("HERE"), "bbbb");
    const QByteArray elsewhere = LockRules::textOf(kHerePid, QStringLiteral("ELSEWHERE"), "cccc");

    QTest::newRow("this machine, its process ended") << endedHere << t << qint64(-1) << true;
    QTest::newRow("this machine, running and refreshed") << here << t << t + 1000 << false;
    // A process number may be given to another program after a crash.
    QTest::newRow("this machine, running but unrefreshed") << here << t << t + limit + 1 << true;
    QTest::newRow("another machine, slow but refreshed") << elsewhere << t << t + limit << false;
    QTest::newRow("another machine, unrefreshed") << elsewhere << t << t + limit + 1 << true;
    QTest::newRow("another machine, server not asked") << elsewhere << t << qint64(-1) << false;
    QTest::newRow("no text yet, just made") << QByteArray() << t << t + 1500 << false;
    QTest::newRow("no text yet, unrefreshed") << QByteArray() << t << t + limit + 1 << true;
    QTest::newRow("an older version's, its process ended") << QByteArray("200\nHERE\n") << t << qint64(-1) << true;
    QTest::newRow("cut off in the machine") << QByteArray("200\n") << t << t + 3000 << false;
    // The server's clock is the only one: a lock written "in the future" of
    // this workstation, or long before it, is judged by the server's times.
    QTest::newRow("server behind this workstation, fresh")
        << elsewhere << t - 7'200'000 << t - 7'200'000 + 500 << false;
    QTest::newRow("server ahead, unrefreshed") << elsewhere << t + 7'200'000 << t + 7'200'000 + limit + 1 << true;
}

void TestDaySave::lockRules() {
    QFETCH(QByteArray, text);
    QFETCH(qint64, modifiedMs);
    QFETCH(qint64, serverNowMs);
    QFETCH(bool, gone);
    const LockRules::Here here{QStringLiteral("HERE"), kHerePid, [](qint64 pid) { return pid == kHerePid; }};
    QCOMPARE(LockRules::holderGone({text, modifiedMs, serverNowMs}, here), gone);
}

// "ended": a process of this machine that has ended; "running": this test;
// "elsewhere": another workstation; anything else: the raw text. An older
// version wrote no token.
QByteArray TestDaySave::holderText(const QString& holder, bool olderVersion) {
    QByteArray text = holder.toUtf8();
    if (holder == QStringLiteral("ended")) {
        QProcess gone;
        gone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
        gone.waitForStarted();
        const qint64 pid = gone.processId();
        gone.waitForFinished();
        text = olderVersion ? QByteArray::number(pid) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
                            : LockRules::textOf(pid, QSysInfo::machineHostName(), "0123");
    } else if (holder == QStringLiteral("running")) {
        text = LockRules::textOf(QCoreApplication::applicationPid(), QSysInfo::machineHostName(), "0123");
    } else if (holder == QStringLiteral("elsewhere")) {
        text = LockRules::textOf(4242, QStringLiteral("OTHER-WORKSTATION"), "0123");
    } else if (olderVersion) {
        text.replace("\\n", "\n");
    }
    return text;
}

// A lock as its holder leaves it: a folder with the holder's file, named by its
// process, machine and token, last written `ageSeconds` ago; with no text, the folder alone, as
// it is for a moment while it is made. `asFile`: a plain lock file, as an
// older version made them.
void TestDaySave::writeForeignLock(const QString& dayFile, const QByteArray& text, int ageSeconds, bool asFile) const {
    const QString lock = DayFileLock::pathFor(dayFile);
    QString written = lock;
    if (!asFile) {
        QVERIFY(QDir().mkpath(lock));
        // The holder's file says whose it is by its name.
        const LockRules::Holder h = LockRules::parse(text);
        if (h.named)
            written = lock + u'/' + LockRules::stemOf(text) + QStringLiteral(".holder");
    }
    if (written != lock || asFile) {
        QFile f(written);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(text), text.size());
    }
    if (ageSeconds > 0)
        QVERIFY(ageBy(written, std::chrono::seconds(ageSeconds)));
}

// The same rules on real lock files. On this disk the server's clock is the
// machine's own; the lock's age is set by its modification time.
void TestDaySave::takeOver_data() {
    QTest::addColumn<QString>("holder");  // "ended", "running", "elsewhere", or the lock's raw text
    QTest::addColumn<bool>("asFile");     // a plain lock file, as an older version made them
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<bool>("takenOver");

    // Asking the server's clock waits until a lock has missed its refreshes.
    const int patient = 7000;
    QTest::newRow("this machine, its process ended") << "ended" << false << 0 << 1500 << true;
    QTest::newRow("this machine, its process running") << "running" << false << 0 << 300 << false;
    QTest::newRow("another workstation, refreshed a moment ago") << "elsewhere" << false << 0 << patient << false;
    QTest::newRow("another workstation, unrefreshed for an hour") << "elsewhere" << false << 3600 << patient << true;
    // A lock folder is made, then its holder's file put in it: on a busy
    // share that can take seconds to show.
    QTest::newRow("no holder yet, just made") << "" << false << 0 << patient << false;
    QTest::newRow("no holder, unchanged for an hour") << "" << false << 3600 << patient << true;
    // An older version made its lock file first and wrote it after, and on a
    // busy share that text can take seconds to show.
    QTest::newRow("an older version's lock file, no text yet") << "" << true << 0 << patient << false;
    QTest::newRow("an older version's lock file, no text for an hour") << "" << true << 3600 << patient << true;
    QTest::newRow("an older version's lock file, its process ended") << "ended" << true << 0 << 1500 << true;
    QTest::newRow("an older version's lock file, unrefreshed") << "4242\nOTHER-WORKSTATION\n"
                                                               << true << 3600 << patient << true;
}

void TestDaySave::takeOver() {
    QFETCH(QString, holder);
    QFETCH(bool, asFile);
    QFETCH(int, ageSeconds);
    QFETCH(int, waitMs);
    QFETCH(bool, takenOver);

    const QString path = m_fx->path(dayPath(kLab, kMonday));
    m_fx->write(dayPath(kLab, kMonday), fileLines({"Bob"}));
    const QByteArray text = holderText(holder, asFile);
    writeForeignLock(path, text, ageSeconds, asFile);
    if (QTest::currentTestFailed())
        return;
    const QStringList lockBefore = m_fx->snapshot();

    const SaveOutcome out = DaySave::save(path, {{entry("Bob"), entry("Ann"), false}}, waitAtMost(waitMs));
    if (takenOver) {
        QCOMPARE(out.error, QString());
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Ann"}));
        QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(path)));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({QStringLiteral("*.gone")}, QDir::AllEntries), QStringList());
    } else {
        QVERIFY2(out.cancelled, qPrintable(out.error));
        // The lock and the day are as they were.
        QCOMPARE(m_fx->snapshot(), lockBefore);
    }
}

// A holder whose lock was taken over (its token replaced) while it was slow
// must not replace the file, nor remove the new holder's lock: whether it
// asks first and renames a file of its own, or renames its holder's file.
void TestDaySave::lockTakenOverFromASlowHolder_data() {
    QTest::addColumn<bool>("throughHoldersFile");
    QTest::newRow("asked, then a file of its own renamed") << false;
    QTest::newRow("the holder's file renamed") << true;
}

void TestDaySave::lockTakenOverFromASlowHolder() {
    QFETCH(bool, throughHoldersFile);
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    m_fx->write(dayPath(kLab, kMonday), fileLines({"Bob"}));
    const QByteArray before = m_fx->readBytes(dayPath(kLab, kMonday));
    DayFileLock slow(path);
    QVERIFY(slow.acquire());
    QVERIFY(slow.stillMine());

    // Taken over as another program does it: moved aside and removed, then
    // made again by the new holder.
    const QString lock = DayFileLock::pathFor(path);
    QVERIFY(QDir().rename(lock, lock + QStringLiteral(".x.gone")));
    QVERIFY(QDir(lock + QStringLiteral(".x.gone")).removeRecursively());
    const QByteArray newHolder = LockRules::textOf(4242, QStringLiteral("OTHER-WORKSTATION"), "feedface");
    writeForeignLock(path, newHolder, 0);
    const QStringList taken = m_fx->snapshot();

    QVERIFY(!slow.stillMine());
    const QByteArray bytes = QByteArrayLiteral("Ann\r\n?\r\n");
    const ShareFile::ReplaceOutcome out = throughHoldersFile
                                              ? slow.replaceThrough(path, bytes)
                                              : ShareFile::replace(path, bytes, [&] { return slow.stillMine(); });
    QCOMPARE(out.result, ShareFile::Replaced::NotAllowed);
    QCOMPARE(m_fx->readBytes(dayPath(kLab, kMonday)), before);
    slow.release();
    // The new holder keeps its lock, and nothing half-made is left beside the day file.
    QCOMPARE(m_fx->snapshot(), taken);
}

// A save renames the lock holder's own file over the day file. What the day
// file then holds is the bytes alone, even where the holder's text was
// written into that file meanwhile (a hold past a refresh) and the bytes are
// shorter; and release() leaves neither the lock nor any file of the save's.
void TestDaySave::replaceThroughTheHoldersFile_data() {
    QTest::addColumn<bool>("pastARefresh");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("quick, a whole day") << false << QByteArrayLiteral("Ann\r\nResearch\r\n\r\n\r\nBob\r\n");
    QTest::newRow("quick, an empty day") << false << QByteArray();
    QTest::newRow("past a refresh, shorter than the holder's text") << true << QByteArrayLiteral("Ann\r\n");
    QTest::newRow("past a refresh, an empty day") << true << QByteArray();
}

void TestDaySave::replaceThroughTheHoldersFile() {
    QFETCH(bool, pastARefresh);
    QFETCH(QByteArray, bytes);
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    m_fx->write(dayPath(kLab, kMonday), fileLines({"Bob", "?Staff meeting held in the library this afternoon"}));
    // Everything but the day file itself.
    const auto others = [&] {
        QStringList files = m_fx->snapshot();
        files.removeIf([&](const QString& f) { return f.startsWith(dayPath(kLab, kMonday) + u'='); });
        return files;
    };
    const QStringList before = others();
    const LockRules::Times usual = LockRules::times();
    LockRules::setTimes({100, 2000});
    DayFileLock lock(path);
    QVERIFY(lock.acquire());
    const QString holder = QDir(DayFileLock::pathFor(path)).entryInfoList(QDir::Files).value(0).filePath();
    QVERIFY(!holder.isEmpty());
    if (pastARefresh)
        QTRY_VERIFY(QFileInfo(holder).size() > 0);
    const ShareFile::ReplaceOutcome out = lock.replaceThrough(path, bytes);
    LockRules::setTimes(usual);
    QCOMPARE(out.result, ShareFile::Replaced::Done);
    QCOMPARE(m_fx->readBytes(dayPath(kLab, kMonday)), bytes);
    QVERIFY(!QFileInfo::exists(holder));
    // Once per hold.
    QCOMPARE(lock.replaceThrough(path, "again").result, ShareFile::Replaced::NotAllowed);
    lock.release();
    QCOMPARE(others(), before);
    QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(path)));
}

// A holder busy for longer than a refresh keeps its lock visibly alive.
void TestDaySave::holderRefreshesItsLock() {
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    DayFileLock held(path);
    QVERIFY(held.acquire());
    const QFileInfoList holders =
        QDir(DayFileLock::pathFor(path)).entryInfoList({QStringLiteral("*.holder")}, QDir::Files);
    QCOMPARE(holders.size(), 1);
    QVERIFY(ageBy(holders.first().filePath(), std::chrono::hours(1)));
    const auto age = [&] {
        return QFileInfo(holders.first().filePath()).lastModified().secsTo(QDateTime::currentDateTime());
    };
    QVERIFY(age() > 3000);
    QTRY_VERIFY_WITH_TIMEOUT(age() < 60, LockRules::kRefreshMs + 2000);
    QVERIFY(held.stillMine());
}

// Programs waiting for a lock get it in the order they came, and one that
// lets it go and comes straight back queues behind those already waiting.
void TestDaySave::waitersTakeTurnsInOrder() {
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    const QString queue = ShareLock::queuePathOf(DayFileLock::pathFor(path));
    const auto waiting = [&] { return QDir(queue).entryList(QDir::Files).size(); };
    DayFileLock holder(path);
    QVERIFY(holder.acquire());

    std::mutex m;
    QStringList order;
    const auto takeTurn = [&](const QString& who) {
        DayFileLock turn(path);
        if (!turn.acquire(10'000))
            return;
        {
            std::lock_guard<std::mutex> g(m);
            order << who;
        }
        QThread::msleep(50);
    };
    WorkerThread first([&] { takeTurn(QStringLiteral("first")); });
    QTRY_COMPARE(waiting(), 1);
    WorkerThread second([&] { takeTurn(QStringLiteral("second")); });
    QTRY_COMPARE(waiting(), 2);
    holder.release();
    const bool again = holder.acquire(10'000);
    {
        std::lock_guard<std::mutex> g(m);
        order << QStringLiteral("holder again");
    }
    holder.release();
    first.join();
    second.join();
    QVERIFY(again);
    QCOMPARE(order, QStringList({"first", "second", "holder again"}));
    // The last to leave the queue takes it away.
    QVERIFY(!QFileInfo::exists(queue));
}

// A waiter that is gone leaves its ticket first in the queue; it is passed
// by the same rules as a lock, and a live one is waited for.
void TestDaySave::goneWaitersLeaveTheQueue_data() {
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("passed");
    QTest::newRow("this machine, its process ended") << "ended" << 0 << true;
    QTest::newRow("another workstation, unrefreshed for an hour") << "elsewhere" << 3600 << true;
    QTest::newRow("another workstation, refreshed a moment ago") << "elsewhere" << 0 << false;
}

void TestDaySave::goneWaitersLeaveTheQueue() {
    QFETCH(QString, waiter);
    QFETCH(int, ageSeconds);
    QFETCH(bool, passed);
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    m_fx->write(dayPath(kLab, kMonday), fileLines({"Bob"}));
    const QString queue = ShareLock::queuePathOf(DayFileLock::pathFor(path));
    QVERIFY(QDir().mkpath(queue));
    const QString ticket = queue + QStringLiteral("/0000000001_") + LockRules::stemOf(holderText(waiter, false)) +
                           QStringLiteral(".ticket");
    QFile f(ticket);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    if (ageSeconds > 0)
        QVERIFY(ageBy(ticket, std::chrono::seconds(ageSeconds)));

    const SaveOutcome out = DaySave::save(path, {{entry("Bob"), entry("Ann"), false}}, waitAtMost(7000));
    if (passed) {
        QCOMPARE(out.error, QString());
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Ann"}));
        QVERIFY(!QFileInfo::exists(queue));
    } else {
        QVERIFY2(out.cancelled, qPrintable(out.error));
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Bob"}));
        QCOMPARE(QDir(queue).entryList(QDir::Files), QStringList({QFileInfo(ticket).fileName()}));
    }
}

QTEST_GUILESS_MAIN(TestDaySave)
// Moving a year of day files takes the lock once per folder, so the lock of
// one day is the lock of every day of that resource, and of no other resource.
void TestDaySave::oneLockPerResourceFolder() {
    const QString monday = m_fx->path(dayPath(kLab, kMonday));
    const QString tuesday = m_fx->path(dayPath(kLab, kMonday.addDays(1)));
    const QString other = m_fx->path(dayPath(QStringLiteral("Cart"), kMonday));
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));

    DayFileLock held(monday);
    QVERIFY(held.acquire(0));
    DayFileLock sameFolder(tuesday);
    QVERIFY(!sameFolder.acquire(100));
    DayFileLock otherFolder(other);
    QVERIFY(otherFolder.acquire(0));

    // Released early, the lock can be taken by another and then taken back.
    held.release();
    QVERIFY(!held.isHeld());
    QVERIFY(sameFolder.acquire(0));
    QVERIFY(!held.acquire(50));
    sameFolder.release();
    QVERIFY(held.acquire(0));
    held.release();
    otherFolder.release();
    // Nothing is left in the folder but its day files.
    QCOMPARE(QDir(QFileInfo(monday).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

#include "tst_daysave.moc"
