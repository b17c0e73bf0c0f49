// Several workstations saving different blocks of one day file at the same
// moment: each is a separate process running the day saver helper, while this
// test reads the file over and over.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#include "DayFile.h"
#include "DaySave.h"
#include "Fixture.h"
#include "TextFile.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kDayFile = QStringLiteral("labs/Lab One/25-03-03.sch");

QString saverName(int i) {
    return QStringLiteral("Teacher %1").arg(i);
}

}  // namespace

class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void saversOfDifferentBlocksLoseNothing_data();
    void saversOfDifferentBlocksLoseNothing();
};

void TestConcurrency::saversOfDifferentBlocksLoseNothing_data() {
    QTest::addColumn<int>("savers");
    QTest::addColumn<int>("rounds");  // even, so each saver's last round puts its name on its block

    QTest::newRow("2 workstations") << 2 << 60;
    QTest::newRow("4 workstations") << 4 << 50;
}

void TestConcurrency::saversOfDifferentBlocksLoseNothing() {
    QFETCH(int, savers);
    QFETCH(int, rounds);

    Fixture fx;
    // One block per saver, then a reservation nobody touches.
    const int blocks = savers + 1;
    QStringList initial;
    for (int i = 0; i < savers; ++i)
        initial << QStringLiteral("--AVAILABLE--") << QStringLiteral("?");
    initial << QStringLiteral("Zoe Keeper") << QStringLiteral("?Staff meeting");
    fx.write(kDayFile, initial);
    const QString path = fx.path(kDayFile);
    const QString go = fx.path(QStringLiteral("go"));

    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < savers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(KELVO_DAYSAVER),
                 {path, QString::number(i), saverName(i), QString::number(rounds), QString::number(blocks), go});
        QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
        procs.push_back(std::move(p));
    }
    fx.writeBytes(QStringLiteral("go"), QByteArray());

    // Read the file while they save: it is never missing, torn or mixed up.
    int reads = 0;
    QElapsedTimer clock;
    clock.start();
    auto anyRunning = [&] {
        for (auto& p : procs)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (anyRunning()) {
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

    for (int i = 0; i < savers; ++i) {
        QProcess& p = *procs[i];
        const QString why = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 qPrintable(QStringLiteral("%1: %2").arg(saverName(i), why)));
    }
    QVERIFY2(reads > 10, "the file was hardly read while the savers ran");

    QList<DayEntry> last;
    QCOMPARE(DayFile::read(path, last), QString());
    QCOMPARE(last.size(), blocks);
    for (int i = 0; i < savers; ++i) {
        QCOMPARE(last[i].holder, saverName(i));
        QCOMPARE(last[i].activity, QStringLiteral("round %1").arg(rounds - 1));
    }
    QCOMPARE(last[savers].holder, QStringLiteral("Zoe Keeper"));
    QVERIFY(!QFileInfo::exists(DaySave::lockPathOf(path)));
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
