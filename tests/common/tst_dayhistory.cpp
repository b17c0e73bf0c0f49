#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include "DayLines.h"
#include "Fixture.h"
#include "core/DataDir.h"
#include "days/DayArchive.h"
#include "days/DayHistory.h"
#include "days/DaySave.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::daylines;

namespace {

const QStringList kTimes{QStringLiteral("8:00"), QStringLiteral("9:00"), QStringLiteral("10:00")};

// A save of `from` → `to`, as the screen makes it: blocks it did not change
// are shown as they are.
SaveOutcome saveAs(const QString& path, const QString& user, const QStringList& from, const QStringList& to) {
    QList<SaveBlock> blocks;
    for (qsizetype i = 0; i < from.size(); ++i)
        blocks.append({entry(from[i]), entry(to[i]), false});
    ChangeAuthor author;
    author.user = user;
    author.workstation = QStringLiteral("Room 12 PC");
    author.blockTimes = kTimes;
    return DaySave::save(path, blocks, {}, author);
}

// "user: block time holder/activity → holder/activity", for comparing records.
QStringList described(const QList<DayChange>& changes) {
    QStringList out;
    for (const DayChange& c : changes)
        out << QStringLiteral("%1 %2 %3: %4 -> %5")
                   .arg(c.user, c.date.toString(Qt::ISODate), c.blockTime, specOf(c.before), specOf(c.after));
    return out;
}

}  // namespace

class TestDayHistory : public QObject {
    Q_OBJECT

private slots:
    void init();
    void savesRecordWhatTheyChanged();
    void aTornLineIsPassedOverWhereverItIsCut();
    void damagedHugeAndMissingHistories_data();
    void damagedHugeAndMissingHistories();
    void theArchiveTakesHistoryWithItsDays();

private:
    std::unique_ptr<Fixture> m_fx;
    QString m_day;
};

void TestDayHistory::init() {
    m_fx = dayFixture();
    QVERIFY(QDir().mkpath(m_fx->path(labFile(kLab, QString()))));
    m_day = m_fx->path(dayPath(kLab, kMonday));
}

// A reservation, a take-over by a manager and a cancel, each a save: the
// history holds each change once, newest save first and a save's blocks in
// their order, with who, where and what
// the block held before and after. Blocks a save did not change, and a
// save that changed nothing, add nothing.
void TestDayHistory::savesRecordWhatTheyChanged() {
    QVERIFY(saveAs(m_day, "Ann", {"", "", ""}, {"Ann/Maths", "", ""}).historyError.isEmpty());
    QVERIFY(saveAs(m_day, "Mia Manager", {"Ann/Maths", "", ""}, {"Bob/Art, \"3B\"", "", ""}).error.isEmpty());
    QVERIFY(saveAs(m_day, "Bob", {"Bob/Art, \"3B\"", "", ""}, {"", "", "Bob"}).error.isEmpty());
    QVERIFY(saveAs(m_day, "Bob", {"", "", "Bob"}, {"", "", "Bob"}).error.isEmpty());

    const DayHistory::Read read = DayHistory::read(DayHistory::pathFor(m_day));
    QCOMPARE(read.error, QString());
    QCOMPARE(read.damaged, 0);
    QCOMPARE(described(read.changes), (QStringList{
                                          "Bob 2025-03-03 8:00: Bob/Art, \"3B\" -> ",
                                          "Bob 2025-03-03 10:00:  -> Bob",
                                          "Mia Manager 2025-03-03 8:00: Ann/Maths -> Bob/Art, \"3B\"",
                                          "Ann 2025-03-03 8:00:  -> Ann/Maths",
                                      }));
    for (const DayChange& c : read.changes) {
        QCOMPARE(c.workstation, QStringLiteral("Room 12 PC"));
        QVERIFY(qAbs(c.when.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }
    // The history is no day file: the day reads as it did.
    QList<DayEntry> day;
    QCOMPARE(DayFile::read(m_day, day), QString());
    QCOMPARE(specs(day), (QStringList{"", "", "Bob"}));
}

// A save killed while adding leaves part of its record. Cut anywhere, the
// part is passed over, the next save's records are all read, and no record
// is ever read wrong.
void TestDayHistory::aTornLineIsPassedOverWhereverItIsCut() {
    DayChange c;
    c.when = QDateTime(kMonday, QTime(9, 30), Qt::UTC);
    c.workstation = QStringLiteral("PC");
    c.user = QStringLiteral("Zoë");
    c.date = kMonday;
    c.block = 2;
    c.blockTime = QStringLiteral("9:00");
    c.after = {QStringLiteral("Zoë"), QStringLiteral("Science")};
    const QByteArray whole = DayHistory::compose({c});
    const QString history = DayHistory::pathFor(m_day);
    for (qsizetype cut = 1; cut < whole.size(); ++cut) {
        m_fx->writeBytes(QDir(m_fx->root()).relativeFilePath(history), whole.left(cut));
        QVERIFY(saveAs(m_day, "Ann", {"", "", ""}, {"Ann", "", ""}).historyError.isEmpty());
        const DayHistory::Read read = DayHistory::read(history);
        QCOMPARE(described(read.changes), QStringList{"Ann 2025-03-03 8:00:  -> Ann"});
        QCOMPARE(read.damaged, cut > 1 ? 1 : 0);  // the cut before the first byte of the record leaves a break
        QVERIFY(QFile::remove(m_day));
    }
}

void TestDayHistory::damagedHugeAndMissingHistories_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no history file
    QTest::addColumn<qint64>("atMost");
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("damaged");
    QTest::addColumn<bool>("older");

    DayChange c;
    c.when = QDateTime(kMonday, QTime(9, 30), Qt::UTC);
    c.user = QStringLiteral("Ann");
    c.date = kMonday;
    c.block = 1;
    c.after = {QStringLiteral("Ann"), QString()};
    const QByteArray one = DayHistory::compose({c});
    QByteArray changedByte = one;
    changedByte[changedByte.size() / 2] = 'x';
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += one;

    QTest::newRow("missing") << QByteArray() << DayHistory::kReadAtMost << 0 << 0 << false;
    QTest::newRow("one record") << one << DayHistory::kReadAtMost << 1 << 0 << false;
    QTest::newRow("a changed byte") << changedByte + one << DayHistory::kReadAtMost << 1 << 1 << false;
    QTest::newRow("other text and binary") << QByteArray("hello\n\x00\xff\t\t\n", 11) + one << DayHistory::kReadAtMost
                                           << 1 << 2 << false;
    QTest::newRow("CRLF line ends") << QByteArray(one).replace('\n', "\r\n") + "\r\n" << DayHistory::kReadAtMost << 1
                                    << 0 << false;
    // Read from its end, a huge history shows its newest records and says
    // that older ones are left out; the line the cut falls in is not counted.
    QTest::newRow("huge") << many << qint64(one.size() * 100 + 5) << 100 << 0 << true;
}

void TestDayHistory::damagedHugeAndMissingHistories() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, atMost);
    QFETCH(int, records);
    QFETCH(int, damaged);
    QFETCH(bool, older);
    const QString history = DayHistory::pathFor(m_day);
    if (!bytes.isEmpty())
        m_fx->writeBytes(QDir(m_fx->root()).relativeFilePath(history), bytes);
    const DayHistory::Read read = DayHistory::read(history, atMost);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.changes.size(), records);
    QCOMPARE(read.damaged, damaged);
    QCOMPARE(read.older, older);
    for (const DayChange& c : read.changes)
        QCOMPARE(described({c}), QStringList{"Ann 2025-03-03 :  -> Ann"});
}

// Archived days take their history along; restored, they bring it back;
// deleted, it goes with them. A day the archive leaves keeps its history.
void TestDayHistory::theArchiveTakesHistoryWithItsDays() {
    const QDate later = kMonday.addDays(7);
    const QString laterDay = m_fx->path(dayPath(kLab, later));
    QVERIFY(saveAs(m_day, "Ann", {"", "", ""}, {"Ann", "", ""}).historyError.isEmpty());
    QVERIFY(saveAs(laterDay, "Bob", {"", "", ""}, {"", "Bob", ""}).historyError.isEmpty());
    const DataDir dir = m_fx->dir();
    const QString archived = dir.archiveFolder(kLab) + u'/' + DayFile::fileName(kMonday);
    const QStringList ann{"Ann 2025-03-03 8:00:  -> Ann"};
    const QStringList bob{"Bob 2025-03-10 9:00:  -> Bob"};
    auto historyOf = [](const QString& day) { return described(DayHistory::read(DayHistory::pathFor(day)).changes); };

    DayArchive::Outcome out;
    QCOMPARE(DayArchive::runOne(dir, kLab, DayArchive::Action::Archive, later, later, out), QString());
    QCOMPARE(out.done, 1);
    QCOMPARE(historyOf(archived), ann);
    QVERIFY(!QFile::exists(DayHistory::pathFor(m_day)));
    QCOMPARE(historyOf(laterDay), bob);

    // Looked at while archived, the day gained an empty file and a change.
    QVERIFY(saveAs(m_day, "Cy", {"", "", ""}, {"", "", "Cy"}).historyError.isEmpty());
    QVERIFY(saveAs(m_day, "Cy", {"", "", "Cy"}, {"", "", ""}).historyError.isEmpty());
    out = {};
    QCOMPARE(DayArchive::runOne(dir, kLab, DayArchive::Action::Restore, kMonday.addDays(-1), later, out), QString());
    QCOMPARE(out.done, 1);
    QCOMPARE(historyOf(m_day),
             (QStringList{"Cy 2025-03-03 10:00: Cy -> ", "Cy 2025-03-03 10:00:  -> Cy", ann.first()}));
    QVERIFY(!QFile::exists(DayHistory::pathFor(archived)));

    out = {};
    QCOMPARE(DayArchive::runOne(dir, kLab, DayArchive::Action::Delete, later, later, out), QString());
    QCOMPARE(out.done, 1);
    QVERIFY(!QFile::exists(DayHistory::pathFor(m_day)));
    QCOMPARE(historyOf(laterDay), bob);
}

QTEST_GUILESS_MAIN(TestDayHistory)
#include "tst_dayhistory.moc"
