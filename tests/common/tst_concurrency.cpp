// Several workstations saving different blocks of the same day files at the
// same moment: each is a separate process running the day saver helper, while
// this test reads the files, renames and deletes users, or archives and
// restores other days of the same folder.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include "Fixture.h"
#include "core/DataDir.h"
#include "core/TextFile.h"
#include "days/DayArchive.h"
#include "days/DayFile.h"
#include "days/DayFileLock.h"
#include "days/DaySave.h"
#include "users/UserRewrite.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kDayFile = QStringLiteral("labs/Lab One/25-03-03.sch");
const QString kNextDayFile = QStringLiteral("labs/Lab One/25-03-04.sch");

QString saverName(int i) {
    return QStringLiteral("Teacher %1").arg(i);
}

// A day file with one free block per saver, then `others` as they are.
void writeDay(const Fixture& fx, const QString& file, int savers, const QList<DayEntry>& others) {
    QList<DayEntry> day(savers);
    day.append(others);
    fx.write(file, DayFile::compose(day));
}

// Savers started on day files, each on its own block, all released at once.
class Savers {
public:
    explicit Savers(const Fixture& fx) : m_go(fx.path(QStringLiteral("go"))) {}

    // rounds 0: until stop() is called.
    bool start(const QString& path, int block, int blocks, int rounds) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(KELVO_DAYSAVER), {path, QString::number(block), saverName(block),
                                                  QString::number(rounds), QString::number(blocks), m_go});
        const bool started = p->waitForStarted();
        m_procs.push_back(std::move(p));
        return started;
    }
    // True once every saver has begun.
    bool go() {
        QFile(m_go).open(QIODevice::WriteOnly);
        for (auto& p : m_procs)
            if (!p->canReadLine() && !p->waitForReadyRead(60000))
                return false;
        return true;
    }
    void stop() { QFile(m_go + QStringLiteral(".stop")).open(QIODevice::WriteOnly); }
    bool running() const {
        for (const auto& p : m_procs)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    }
    // Empty when every saver made every save and kept what it wrote.
    QString failures() {
        QString out;
        for (auto& p : m_procs) {
            p->waitForFinished(120000);
            const QString summary = QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                out += QStringLiteral("%1 [%2] %3\n")
                           .arg(p->arguments().value(2), summary,
                                QString::fromLocal8Bit(p->readAllStandardError()).trimmed());
        }
        return out;
    }

private:
    QString m_go;
    std::vector<std::unique_ptr<QProcess>> m_procs;
};

// Each saver's block holds its name from an odd round, its last.
void checkSaversLast(const QList<DayEntry>& day, int savers) {
    for (int i = 0; i < savers; ++i) {
        QCOMPARE(day.value(i).holder, saverName(i));
        QVERIFY2(day.value(i).activity.startsWith(QStringLiteral("round ")), qPrintable(day.value(i).activity));
    }
}

}  // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void saversOfDifferentBlocksLoseNothing_data();
    void saversOfDifferentBlocksLoseNothing();
    void userRewriteRacingSavesLosesNothing_data();
    void userRewriteRacingSavesLosesNothing();
    void archiveRacingSavesLosesNothing();
};

void TestConcurrency::saversOfDifferentBlocksLoseNothing_data() {
    QTest::addColumn<int>("savers");
    QTest::addColumn<int>("rounds");  // even, so each saver's last round puts its name on its block

    QTest::newRow("2 workstations") << 2 << 60;
    QTest::newRow("4 workstations") << 4 << 50;
    // Under this load a lock that waited with growing pauses let saves give up.
    QTest::newRow("8 workstations") << 8 << 60;
}

void TestConcurrency::saversOfDifferentBlocksLoseNothing() {
    QFETCH(int, savers);
    QFETCH(int, rounds);

    Fixture fx;
    // One block per saver, then a reservation nobody touches.
    const int blocks = savers + 1;
    writeDay(fx, kDayFile, savers, {{QStringLiteral("Zoe Keeper"), QStringLiteral("Staff meeting")}});
    const QString path = fx.path(kDayFile);

    Savers run(fx);
    for (int i = 0; i < savers; ++i)
        QVERIFY(run.start(path, i, blocks, rounds));
    QVERIFY(run.go());

    // Read the file while they save: it is never missing, torn or mixed up.
    int reads = 0;
    QElapsedTimer clock;
    clock.start();
    while (run.running()) {
        QVERIFY2(clock.elapsed() < 120000, "the savers did not finish");
        const ReadResult r = readLines(path);
        QVERIFY2(r.ok, qPrintable(r.error.isEmpty() ? QStringLiteral("the day file was missing") : r.error));
        QCOMPARE(r.lines.size(), 2 * blocks);
        const QList<DayEntry> day = DayFile::parse(r.lines);
        QCOMPARE(day.size(), blocks);
        for (int i = 0; i < savers; ++i) {
            if (day[i].isFree())
                continue;
            QCOMPARE(day[i].holder, saverName(i));
            QVERIFY2(day[i].activity.startsWith(QStringLiteral("round ")), qPrintable(day[i].activity));
        }
        QCOMPARE(day[savers].holder, QStringLiteral("Zoe Keeper"));
        QCOMPARE(day[savers].activity, QStringLiteral("Staff meeting"));
        ++reads;
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }

    const QString failures = run.failures();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));
    QVERIFY2(reads > 10, "the file was hardly read while the savers ran");

    QList<DayEntry> last;
    QCOMPARE(DayFile::read(path, last), QString());
    QCOMPARE(last.size(), blocks);
    for (int i = 0; i < savers; ++i) {
        QCOMPARE(last[i].holder, saverName(i));
        QCOMPARE(last[i].activity, QStringLiteral("round %1").arg(rounds - 1));
    }
    QCOMPARE(last[savers].holder, QStringLiteral("Zoe Keeper"));
    QVERIFY(!QFileInfo::exists(DayFileLock::pathFor(path)));
}

// Renaming or deleting staff rewrites the very day files the savers are
// saving, one rewrite after another: neither a saver's block nor a rewrite is lost.
void TestConcurrency::userRewriteRacingSavesLosesNothing_data() {
    QTest::addColumn<bool>("rename");
    QTest::addColumn<bool>("indexed");  // with this workstation's summary of the day files
    QTest::newRow("rename") << true << false;
    QTest::newRow("delete") << false << false;
    QTest::newRow("rename, indexed") << true << true;
    QTest::newRow("delete, indexed") << false << true;
}

void TestConcurrency::userRewriteRacingSavesLosesNothing() {
    QFETCH(bool, rename);
    QFETCH(bool, indexed);
    constexpr int kSaversPerDay = 3;
    constexpr int kStaff = 8;

    Fixture fx;
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    DataDir dir = fx.dir();
    if (indexed)
        dir.setDayIndexFile(cache.filePath(QStringLiteral("day.idx")));
    QList<DayEntry> staff;
    for (int s = 0; s < kStaff; ++s)
        staff.append({QStringLiteral("Staff %1").arg(s), QStringLiteral("Duty %1").arg(s)});
    const QStringList days = {kDayFile, kNextDayFile};
    for (const QString& day : days)
        writeDay(fx, day, kSaversPerDay, staff);

    Savers run(fx);
    for (const QString& day : days)
        for (int i = 0; i < kSaversPerDay; ++i)
            QVERIFY(run.start(fx.path(day), i, kSaversPerDay + kStaff, 0));
    QVERIFY(run.go());

    for (int s = 0; s < kStaff; ++s) {
        const QString who = QStringLiteral("Staff %1").arg(s);
        const UserRewrite::Result r = rename ? UserRewrite::renameUser(dir, who, QStringLiteral("Head %1").arg(s))
                                             : UserRewrite::deleteUser(dir, who);
        QCOMPARE(r.failures, QStringList());
        QCOMPARE(r.changed, days.size());
    }
    run.stop();
    const QString failures = run.failures();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));

    for (const QString& file : days) {
        QList<DayEntry> day;
        QCOMPARE(DayFile::read(fx.path(file), day), QString());
        QCOMPARE(day.size(), kSaversPerDay + kStaff);
        checkSaversLast(day, kSaversPerDay);
        for (int s = 0; s < kStaff; ++s) {
            const DayEntry& e = day[kSaversPerDay + s];
            QCOMPARE(e.holder, rename ? QStringLiteral("Head %1").arg(s) : QString());
            QCOMPARE(e.activity, rename ? QStringLiteral("Duty %1").arg(s) : QString());
        }
    }
}

// Archiving and restoring old days moves files out of and back into the folder
// whose lock the savers take for a day that stays: the savers wait their turn
// and never give up, and every old day comes back as it was.
void TestConcurrency::archiveRacingSavesLosesNothing() {
    constexpr int kSavers = 4;
    constexpr int kOldDays = 40;
    constexpr int kRounds = 3;  // archive and restore, each

    Fixture fx;
    writeDay(fx, kDayFile, kSavers, {});
    QStringList old;
    for (int d = 0; d < kOldDays; ++d) {
        const QDate date = QDate(2024, 9, 2).addDays(d);
        old.append(QStringLiteral("labs/Lab One/%1.sch").arg(date.toString(QStringLiteral("yy-MM-dd"))));
        fx.write(old.last(), {QStringLiteral("Old Teacher"), QStringLiteral("?Day %1").arg(d)});
    }
    const QString lab = QStringLiteral("Lab One");
    const QDate today(2025, 3, 3);

    Savers run(fx);
    for (int i = 0; i < kSavers; ++i)
        QVERIFY(run.start(fx.path(kDayFile), i, kSavers, 0));
    QVERIFY(run.go());

    for (int round = 0; round < kRounds; ++round) {
        DayArchive::Outcome archived;
        QCOMPARE(DayArchive::runOne(fx.dir(), lab, DayArchive::Action::Archive, QDate(2025, 1, 1), today, archived),
                 QString());
        QCOMPARE(archived.done, kOldDays);
        QCOMPARE(archived.skipped.size(), 0);
        DayArchive::Outcome restored;
        QCOMPARE(DayArchive::runOne(fx.dir(), lab, DayArchive::Action::Restore, QDate(2024, 1, 1), today, restored),
                 QString());
        QCOMPARE(restored.done, kOldDays);
        QCOMPARE(restored.skipped.size(), 0);
    }
    run.stop();
    const QString failures = run.failures();
    QVERIFY2(failures.isEmpty(), qPrintable(failures));

    QList<DayEntry> day;
    QCOMPARE(DayFile::read(fx.path(kDayFile), day), QString());
    QCOMPARE(day.size(), kSavers);
    checkSaversLast(day, kSavers);
    for (int d = 0; d < kOldDays; ++d)
        QCOMPARE(fx.read(old[d]), (QStringList{QStringLiteral("Old Teacher"), QStringLiteral("?Day %1").arg(d)}));
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
