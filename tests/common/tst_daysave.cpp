#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QProcess>
#include <QTest>

#include <memory>

#include "DayFile.h"
#include "DayLines.h"
#include "DaySave.h"
#include "Fixture.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

class TestDaySave : public QObject {
    Q_OBJECT

private slots:
    void init();

    void save_data();
    void save();
    void saveWaitsForAnotherWorkstation();
    void staleLock_data();
    void staleLock();
    void lockNamingNoHolder_data();
    void lockNamingNoHolder();
    void oneLockPerResourceFolder();

private:
    // A lock file as another program would have left it, with its pid and host replaced.
    void writeForeignLock(const QString& dayFile, qint64 pid, const QString& host) const;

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
        << true << QStringList{"", "Bob", "Cy"} << QStringList{"", "Bob", "Cy"}
        << QStringList{"Ann/Art", "", "Cy/Gym"} << QList<int>{} << QStringList{"Ann/Art", "", "Cy/Gym"}
        << QList<int>{};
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
        << true << QStringList{"Ann/Art", ""} << QStringList{"", "Bob"} << QStringList{"Ann/ Art ", ""}
        << QList<int>{} << QStringList{"Ann/Art", ""} << QList<int>{};
    QTest::newRow("recurring blocks written free")
        << true << QStringList{"Bob/Science", "Cy"} << QStringList{"Bob/Science", "Cy"}
        << QStringList{"Math 7", "Cy"} << QList<int>{0} << QStringList{"", "Cy"} << QList<int>{};
    QTest::newRow("day file shorter than the timetable")
        << true << QStringList{"Bob"} << QStringList{"Bob", "", ""} << QStringList{"Bob", "", "Ann/Art"}
        << QList<int>{} << QStringList{"Bob", "", "Ann/Art"} << QList<int>{};
    QTest::newRow("day file longer than the timetable")
        << true << QStringList{"Ann", "Bob", "Cy", "Dee"} << QStringList{"Ann", "Bob"} << QStringList{"Ann", ""}
        << QList<int>{} << QStringList{"Ann", ""} << QList<int>{};
    QTest::newRow("missing day file")
        << false << QStringList{} << QStringList{"", ""} << QStringList{"", "Ann"} << QList<int>{}
        << QStringList{"", "Ann"} << QList<int>{};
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
    QVERIFY(!QFileInfo::exists(DaySave::lockPathOf(m_fx->path(rel))));
}

void TestDaySave::saveWaitsForAnotherWorkstation() {
    const QString path = m_fx->path(dayPath(kLab, kMonday));
    const QStringList before = fileLines({"Bob/Science"});
    m_fx->write(dayPath(kLab, kMonday), before);
    const QList<SaveBlock> change{{DayEntry(), entry("Ann/Art"), false}};
    {
        DayFileLock first(path);
        QVERIFY(first.acquire(1000));
        QVERIFY(QFileInfo::exists(DaySave::lockPathOf(path)));

        DayFileLock second(path);
        QElapsedTimer waited;
        waited.start();
        QVERIFY(!second.acquire(400));
        QVERIFY2(waited.elapsed() >= 300, "the second lock gave up without waiting");
        QVERIFY(second.error().startsWith(QStringLiteral("Another workstation")));

        const SaveOutcome refused = DaySave::save(path, {{entry("Bob/Science"), entry(""), false}}, 300);
        QVERIFY(refused.error.startsWith(QStringLiteral("Another workstation")));
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), before);
    }
    QVERIFY(!QFileInfo::exists(DaySave::lockPathOf(path)));
    const SaveOutcome saved = DaySave::save(path, {{entry("Bob/Science"), entry(""), false}}, 300);
    QCOMPARE(saved.error, QString());
    QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({""}));
}

void TestDaySave::writeForeignLock(const QString& dayFile, qint64 pid, const QString& host) const {
    // A lock file as the holder writes it: its process id, then its machine.
    QFile f(DaySave::lockPathOf(dayFile));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QString machine = host.isEmpty() ? QSysInfo::machineHostName() : host;
    f.write(QByteArray::number(pid) + '\n' + machine.toUtf8() + '\n');
}

void TestDaySave::staleLock_data() {
    QTest::addColumn<bool>("deadProcess");  // the pid is of a process here that has ended
    QTest::addColumn<QString>("host");      // empty: this machine
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("takenOver");

    QTest::newRow("left by a process that no longer exists") << true << QString() << 0 << true;
    QTest::newRow("held by a running process") << false << QString() << 0 << false;
    // Whether another machine's process still runs cannot be told from here: only age makes its lock stale.
    QTest::newRow("another workstation's, fresh") << true << "OTHER-WORKSTATION" << 0 << false;
    QTest::newRow("another workstation's, an hour old") << true << "OTHER-WORKSTATION" << 3600 << true;
}

void TestDaySave::staleLock() {
    QFETCH(bool, deadProcess);
    QFETCH(QString, host);
    QFETCH(int, ageSeconds);
    QFETCH(bool, takenOver);

    const QString path = m_fx->path(dayPath(kLab, kMonday));
    m_fx->write(dayPath(kLab, kMonday), fileLines({"Bob"}));
    qint64 pid = QCoreApplication::applicationPid();
    if (deadProcess) {
        QProcess gone;
        gone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
        QVERIFY(gone.waitForStarted());
        pid = gone.processId();
        QVERIFY(gone.waitForFinished());
    }
    writeForeignLock(path, pid, host);
    if (QTest::currentTestFailed())
        return;
    if (ageSeconds > 0) {
        QFile f(DaySave::lockPathOf(path));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    }

    const SaveOutcome out = DaySave::save(path, {{entry("Bob"), entry("Ann"), false}}, 1000);
    if (takenOver) {
        QCOMPARE(out.error, QString());
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Ann"}));
        QVERIFY(!QFileInfo::exists(DaySave::lockPathOf(path)));
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({QStringLiteral("*.stale")}, QDir::Files), QStringList());
    } else {
        QVERIFY2(out.error.startsWith(QStringLiteral("Another workstation")), qPrintable(out.error));
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Bob"}));
    }
}

// A program killed between making the lock file and writing its holder's line
// leaves an empty lock. It is not taken at once, since a holder may be between
// those two steps right now, but well within a save's patience.
void TestDaySave::lockNamingNoHolder_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("takenOver");

    QTest::newRow("empty, a short wait") << QByteArray() << 300 << false;
    QTest::newRow("empty, a save's wait") << QByteArray() << DaySave::kLockTimeoutMs << true;
    QTest::newRow("cut off in the process id") << QByteArray("12") << DaySave::kLockTimeoutMs << true;
}

void TestDaySave::lockNamingNoHolder() {
    QFETCH(QByteArray, text);
    QFETCH(int, timeoutMs);
    QFETCH(bool, takenOver);

    const QString path = m_fx->path(dayPath(kLab, kMonday));
    m_fx->write(dayPath(kLab, kMonday), fileLines({"Bob"}));
    QFile lock(DaySave::lockPathOf(path));
    QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    lock.write(text);
    lock.close();

    const SaveOutcome out = DaySave::save(path, {{entry("Bob"), entry("Ann"), false}}, timeoutMs);
    if (takenOver) {
        QCOMPARE(out.error, QString());
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Ann"}));
        QVERIFY(!QFileInfo::exists(DaySave::lockPathOf(path)));
    } else {
        QVERIFY2(out.error.startsWith(QStringLiteral("Another workstation")), qPrintable(out.error));
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Bob"}));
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
    QCOMPARE(QDir(QFileInfo(monday).path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

#include "tst_daysave.moc"
