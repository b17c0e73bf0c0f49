// Readers that do not take the day-file lock meet a day file in the middle of
// a replace: on some file-server clients the name is free for a moment. Each
// case moves the day file aside at its reader's first look and puts it back
// during the wait before the second, as the end of a replace would; or leaves
// it away, for a day file that is really missing.
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "Fixture.h"
#include "core/TextFile.h"
#include "days/DayAssembly.h"
#include "days/DayFile.h"
#include "days/PendingScan.h"
#include "reports/UsageStats.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kLab = QStringLiteral("Lab");
const QDate kFrom(2025, 3, 3);
const QDate kDay(2025, 3, 4);
const QDate kLast(2025, 3, 21);

enum class Reader {
    ShownDay,               // the schedule screen's and the monitor's day
    CreateMissing,          // the empty day files made where a date has none
    PendingRemembered,      // the pending scan, its index remembering the file the listing lacks
    PendingListedThenGone,  // the pending scan's first opening: listed, then gone at the first look
    StatisticsEveryFile,    // the usage statistics without the index: listed, then gone
};

}  // namespace

Q_DECLARE_METATYPE(Reader)

class TestSecondLook : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void missingForAMoment_data();
    void missingForAMoment();
};

void TestSecondLook::cleanup() {
    DayFile::setSecondLookWait({});
}

void TestSecondLook::missingForAMoment_data() {
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<bool>("back");  // the file is there again at the second look
    QTest::addColumn<QString>("seen");

    QTest::newRow("shown day, replace ends") << Reader::ShownDay << true << "Ann";
    QTest::newRow("shown day, really missing") << Reader::ShownDay << false << "free, missing";
    QTest::newRow("creating, replace ends") << Reader::CreateMissing << true << "Ann";
    QTest::newRow("creating, really missing") << Reader::CreateMissing << false << "created empty";
    QTest::newRow("pending, remembered, replace ends") << Reader::PendingRemembered << true << "1";
    QTest::newRow("pending, remembered, really gone") << Reader::PendingRemembered << false << "0";
    QTest::newRow("pending, listed then gone, replace ends") << Reader::PendingListedThenGone << true << "1";
    QTest::newRow("statistics, listed then gone, replace ends") << Reader::StatisticsEveryFile << true << "50";
    QTest::newRow("statistics, listed then gone, really gone") << Reader::StatisticsEveryFile << false << "0";
}

void TestSecondLook::missingForAMoment() {
    QFETCH(Reader, reader);
    QFETCH(bool, back);
    QFETCH(QString, seen);

    Fixture fx;
    fx.write("resource/cal.res", {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------",
                                  "----------", "3/8/2025", "3/9/2025"});
    fx.write("labs/Lab/labdata.res", {"local", "Periods", "50", "1", "4"});
    fx.write("labs/Lab/25-03-04.sch", {"Ann", "?Art", "--AVAILABLE--", "?", "Bob", "?", "--AVAILABLE--", "?"});
    const DataDir plain = fx.dir();
    const QString day = plain.dayFile(kLab, kDay);
    const QString aside = fx.path("aside.sch");
    QTemporaryDir cache;
    DataDir indexed = fx.dir();
    indexed.setDayIndexFile(cache.filePath("day.idx"));

    if (reader == Reader::PendingRemembered) {
        // The index remembers only files that have settled.
        QFile f(day);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        QTest::qSleep(1100);
        QCOMPARE(scanPending(indexed, {kLab}, "Ann", kFrom, kLast).total, 1);
    }

    // The replace's moment: the name is free from the first look on.
    auto goAside = [&] { QVERIFY(QFile::rename(day, aside)); };
    QString backTo = day;
    if (reader == Reader::PendingListedThenGone) {
#ifdef Q_OS_WIN
        QSKIP(
            "Builds a name listed without its file from a dangling symbolic link; on Windows QFile::link makes "
            "a shell shortcut (.lnk) under another name instead.");
#endif
        // Listed, as a link whose file is not there yet.
        goAside();
        backTo = fx.path("replacing.sch");
        QVERIFY(QFile::link(backTo, day));
    } else if (reader != Reader::StatisticsEveryFile) {
        goAside();
    }
    int waits = 0;
    bool takenInTheMoment = false;
    DayFile::setSecondLookWait([&](const QStringList& paths) {
        ++waits;
        QVERIFY(paths.contains(day));
        // Nothing may stand in the name while the replace still needs it.
        takenInTheMoment = QFileInfo(day).isFile();
        if (back)
            QVERIFY(QFile::rename(aside, backTo));
    });

    QString got;
    switch (reader) {
        case Reader::ShownDay: {
            const LoadedDay d = loadDay(plain, kLab, kDay);
            QCOMPARE(d.error, QString());
            QVERIFY(!d.blocks.isEmpty());
            got = d.blocks[0].holder.isEmpty() ? QStringLiteral("free") : d.blocks[0].holder;
            if (d.dayFileMissing)
                got += QStringLiteral(", missing");
            break;
        }
        case Reader::CreateMissing: {
            QCOMPARE(DayFile::createMissing(plain, {kLab}, kDay), QStringList());
            const ReadResult r = readLines(day);
            QVERIFY(r.ok);
            got = r.lines.isEmpty() ? QStringLiteral("created empty") : r.lines[0];
            break;
        }
        case Reader::PendingRemembered:
        case Reader::PendingListedThenGone: {
            const PendingResult r = scanPending(indexed, {kLab}, "Ann", kFrom, kLast);
            QCOMPARE(r.errors, QStringList());
            got = QString::number(r.total);
            break;
        }
        case Reader::StatisticsEveryFile: {
            UsageStats::Run run(plain, kFrom, kLast);
            bool first = true;
            run.setLineReader([&](const QString& path) {
                if (path == day && first) {
                    first = false;
                    goAside();
                }
                return readLines(path);
            });
            QVERIFY(run.GatherUserHours(kLab, 0).ok());
            const int ann = run.userNames().indexOf("Ann");
            got = QString::number(ann < 0 ? 0 : qRound(run.userHours(ann, 0) * 60));
            break;
        }
    }
    QCOMPARE(got, seen);
    QCOMPARE(waits, 1);
    QVERIFY(!takenInTheMoment);
}

QTEST_GUILESS_MAIN(TestSecondLook)
#include "tst_secondlook.moc"
