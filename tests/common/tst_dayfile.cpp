#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <memory>

#include "DataDir.h"
#include "DayAssembly.h"
#include "DayFile.h"
#include "DaySave.h"
#include "Fixture.h"
#include "PendingScan.h"
#include "RecurringRecord.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kLab = QStringLiteral("Lab One");
const QDate kMonday(2025, 3, 3);

QString dots(int n) {
    return QString(n, u'.');
}

// "holder/activity", "holder" or "" (free): one block in a compact form.
DayEntry entry(const QString& text) {
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text, QString()};
    return {text.left(slash), text.mid(slash + 1)};
}

QString specOf(const DayEntry& e) {
    return e.activity.trimmed().isEmpty() ? e.holder : e.holder + u'/' + e.activity.trimmed();
}

QStringList specs(const QList<DayEntry>& entries) {
    QStringList out;
    for (const DayEntry& e : entries)
        out << specOf(e);
    return out;
}

// The lines of a day file holding the given blocks, written out by hand.
QStringList fileLines(const QStringList& blockSpecs) {
    QStringList lines;
    for (const QString& s : blockSpecs) {
        const DayEntry e = entry(s);
        lines << (e.holder.isEmpty() ? QStringLiteral("--AVAILABLE--") : e.holder);
        lines << u'?' + e.activity;
    }
    return lines;
}

QString labFile(const QString& lab, const QString& file) {
    return QStringLiteral("labs/%1/%2").arg(lab, file);
}

QString dayPath(const QString& lab, const QDate& date) {
    return labFile(lab, DayFile::fileName(date));
}

QString longDate(const QDate& d) {
    return QLocale::system().toString(d, QLocale::LongFormat);
}

}  // namespace

class TestDayFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void parseAndCompose_data();
    void parseAndCompose();
    void fileNameAndDate_data();
    void fileNameAndDate();
    void displayLine_data();
    void displayLine();

    void loadDay_data();
    void loadDay();
    void createMissingOnlyWhereMissing();

    void pendingScan();

    void save_data();
    void save();
    void saveWaitsForAnotherWorkstation();
    void staleLock_data();
    void staleLock();

private:
    // A lock file as another program would have left it, with its pid and host replaced.
    void writeForeignLock(const QString& dayFile, qint64 pid, const QString& host) const;

    std::unique_ptr<Fixture> m_fx;
};

void TestDayFile::init() {
    m_fx = std::make_unique<Fixture>();
    // A school year around the fixture dates, no inactive days.
    m_fx->write(QStringLiteral("resource/cal.res"),
                {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------", "----------"});
    QVERIFY(QDir().mkpath(m_fx->path(labFile(kLab, QString()))));
}

// Each row: the file's lines, what reading them gives, and what writing that back gives.
void TestDayFile::parseAndCompose_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QStringList>("activities");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("holder then activity")
        << QStringList{"Jane Smith", "?Biology lab", "--AVAILABLE--", "?"} << QStringList{"Jane Smith", ""}
        << QStringList{"Biology lab", ""} << QStringList{"Jane Smith", "?Biology lab", "--AVAILABLE--", "?"};
    QTest::newRow("holder followed by holder loses no line")
        << QStringList{"Ann", "Bob", "?Science", "Cy"} << QStringList{"Ann", "Bob", "Cy"}
        << QStringList{"", "Science", ""} << QStringList{"Ann", "?", "Bob", "?Science", "Cy", "?"};
    QTest::newRow("available and blank holders are free")
        << QStringList{"--AVAILABLE--", "?", "   ", "?", "  --AVAILABLE--  ", "?Gym", ""}
        << QStringList{"", "", "", ""} << QStringList{"", "", "Gym", ""}
        << QStringList{"--AVAILABLE--", "?", "--AVAILABLE--", "?", "--AVAILABLE--", "?Gym", "--AVAILABLE--", "?"};
    QTest::newRow("holders and written activities trimmed")
        << QStringList{"  Ann Lee  ", "?  Lab work  "} << QStringList{"Ann Lee"} << QStringList{"Lab work"}
        << QStringList{"Ann Lee", "?Lab work"};
    QTest::newRow("activity before any holder ignored")
        << QStringList{"?stray", "?another", "Ann", "?Art"} << QStringList{"Ann"} << QStringList{"Art"}
        << QStringList{"Ann", "?Art"};
    QTest::newRow("a question mark inside the activity")
        << QStringList{"Ann", "?Why? Because."} << QStringList{"Ann"} << QStringList{"Why? Because."}
        << QStringList{"Ann", "?Why? Because."};
    QTest::newRow("empty file") << QStringList{} << QStringList{} << QStringList{} << QStringList{};
}

void TestDayFile::parseAndCompose() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, activities);
    QFETCH(QStringList, written);

    const QList<DayEntry> entries = DayFile::parse(lines);
    QStringList gotHolders, gotActivities;
    for (const DayEntry& e : entries) {
        gotHolders << e.holder;
        gotActivities << e.activity.trimmed();
        QCOMPARE(e.isFree(), e.holder.isEmpty());
    }
    QCOMPARE(gotHolders, holders);
    QCOMPARE(gotActivities, activities);
    QCOMPARE(DayFile::compose(entries), written);
}

void TestDayFile::fileNameAndDate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");  // invalid: the name is no day file

    QTest::newRow("7 March 2025") << "25-03-07.sch" << QDate(2025, 3, 7);
    QTest::newRow("last day of a year") << "24-12-31.sch" << QDate(2024, 12, 31);
    QTest::newRow("leap day") << "24-02-29.sch" << QDate(2024, 2, 29);
    QTest::newRow("no leading zeros") << "25-3-7.sch" << QDate();
    QTest::newRow("four-digit year") << "2025-03-07.sch" << QDate();
    QTest::newRow("other extension") << "25-03-07.txt" << QDate();
    QTest::newRow("lock file") << "25-03-07.sch.lock" << QDate();
    QTest::newRow("prefixed") << "x25-03-07.sch" << QDate();
    QTest::newRow("month 13") << "25-13-01.sch" << QDate();
    QTest::newRow("30 February") << "25-02-30.sch" << QDate();
    QTest::newRow("resource list") << "lab names.res" << QDate();
}

void TestDayFile::fileNameAndDate() {
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QCOMPARE(DayFile::dateOf(name), date);
    if (date.isValid())
        QCOMPARE(DayFile::fileName(date), name);
}

void TestDayFile::displayLine_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("line");

    const QString label50 = QStringLiteral("Advisory and homeroom with the whole seventh grade");
    QCOMPARE(label50.size(), 50);
    const QString long50 = QStringLiteral("Department of Science, Technology and Engineering!");
    QCOMPARE(long50.size(), 50);

    QTest::newRow("held by a 10-character name")
        << "8:30 - 9:00" << "Jane Smith" << 45 << "8:30 - 9:00" + dots(24) + "Jane Smith";
    QTest::newRow("free") << "8:30 - 9:00" << "" << 45 << "8:30 - 9:00" + dots(21) + "--AVAILABLE--";
    QTest::newRow("50-character label") << label50 << "Ann" << 45 << label50.left(47) + "Ann";
    QTest::newRow("50-character label, free") << label50 << "" << 45 << label50.left(37) + "--AVAILABLE--";
    QTest::newRow("holder longer than the line") << "Period 1" << long50 << 45 << long50;
    QTest::newRow("monitor width") << "Period 1" << "" << 30 << "Period 1" + dots(9) + "--AVAILABLE--";
}

void TestDayFile::displayLine() {
    QFETCH(QString, label);
    QFETCH(QString, holder);
    QFETCH(int, width);
    QFETCH(QString, line);
    QCOMPARE(kelvo::displayLine(label, holder, width), line);
}

// One resource with the given timetable, recurring schedule and day file; the
// assembled day's blocks are compared field by field.
void TestDayFile::loadDay_data() {
    QTest::addColumn<QStringList>("timetable");
    QTest::addColumn<QString>("recurring");  // "", "week" or "rotating"; the entry is on day type 0, block 1
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("dayFile");
    QTest::addColumn<bool>("setUp");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("holders");
    QTest::addColumn<QStringList>("activities");
    QTest::addColumn<QList<int>>("recurringBlocks");

    const QStringList periods1to6{"local", "Periods", "50", "1", "6"};
    const QStringList periods1to3{"local", "Periods", "50", "1", "3"};
    const QStringList sixLabels{"Period 1", "Period 2", "Period 3", "Period 4", "Period 5", "Period 6"};
    const QStringList threeLabels{"Period 1", "Period 2", "Period 3"};
    const QStringList six(6, QString());
    const QDate rotationStart(2025, 3, 10);

    QTest::newRow("empty day file, periods 1 to 6")
        << periods1to6 << "" << kMonday << true << QStringList{} << true << sixLabels << six << six << QList<int>{};
    QTest::newRow("more blocks than the timetable")
        << periods1to3 << "" << kMonday << true << fileLines({"Ann/Art", "", "Bob", "Cy/Gym", "Dee"}) << true
        << threeLabels << QStringList{"Ann", "", "Bob"} << QStringList{"Art", "", ""} << QList<int>{};
    QTest::newRow("fewer blocks than the timetable")
        << periods1to3 << "" << kMonday << true << fileLines({"Ann"}) << true << threeLabels
        << QStringList{"Ann", "", ""} << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("recurring entry wins over the file")
        << periods1to3 << "week" << kMonday << true << fileLines({"Ann/Art", "Bob/Chemistry", "Cy"}) << true
        << threeLabels << QStringList{"Ann", "Math 7", "Cy"} << QStringList{"Art", "", ""} << QList<int>{1};
    QTest::newRow("weekly entry only on its weekday")
        << periods1to3 << "week" << kMonday.addDays(1) << true << fileLines({"", "Bob"}) << true << threeLabels
        << QStringList{"", "Bob", ""} << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("rotating, before the first rotation day")
        << periods1to3 << "rotating" << rotationStart.addDays(-7) << true << fileLines({"", "Bob"}) << true
        << threeLabels << QStringList{"", "Bob", ""} << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("rotating, on the first rotation day")
        << periods1to3 << "rotating" << rotationStart << true << fileLines({"", "Bob"}) << true << threeLabels
        << QStringList{"", "Math 7", ""} << QStringList{"", "", ""} << QList<int>{1};
    QTest::newRow("type line not set")
        << QStringList{"local", "----------", "50", "1", "6"} << "" << kMonday << true << fileLines({"Ann"})
        << false << QStringList{} << QStringList{} << QStringList{} << QList<int>{};
    QTest::newRow("missing day file reads as free")
        << periods1to3 << "" << kMonday << false << QStringList{} << true << threeLabels
        << QStringList{"", "", ""} << QStringList{"", "", ""} << QList<int>{};
    QTest::newRow("times")
        << QStringList{"global", "Times", "30", "8:30:00 AM", "10:00:00 AM"} << "" << kMonday << true
        << fileLines({"", "", "Ann"}) << true << QStringList{"8:30 - 9:00", "9:00 - 9:30", "9:30 - 10:00"}
        << QStringList{"", "", "Ann"} << QStringList{"", "", ""} << QList<int>{};
    const QString label50 = QStringLiteral("Advisory and homeroom with the whole seventh grade");
    QTest::newRow("custom block with a 50-character label")
        << QStringList{"local", "Custom", label50, "45", "Lunch", "30"} << "" << kMonday << true
        << fileLines({"Ann/Club"}) << true << QStringList{label50, "Lunch"} << QStringList{"Ann", ""}
        << QStringList{"Club", ""} << QList<int>{};
}

void TestDayFile::loadDay() {
    QFETCH(QStringList, timetable);
    QFETCH(QString, recurring);
    QFETCH(QDate, date);
    QFETCH(bool, fileExists);
    QFETCH(QStringList, dayFile);
    QFETCH(bool, setUp);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, activities);
    QFETCH(QList<int>, recurringBlocks);

    m_fx->write(labFile(kLab, QStringLiteral("labdata.res")), timetable);
    if (!recurring.isEmpty()) {
        RecurringRecord r;
        r.setKind(recurring);
        if (recurring == u"week") {
            r.setCycleLength(7);
        } else {
            r.setCycleLength(2);
            r.setFirstRotationDay(QDate(2025, 3, 10));
        }
        r.setEntry(0, 1, QStringLiteral("  Math 7"));
        QCOMPARE(RecurringRecord::save(m_fx->dir(), kLab, r), QString());
    }
    if (fileExists)
        m_fx->write(dayPath(kLab, date), dayFile);

    const LoadedDay day = kelvo::loadDay(m_fx->dir(), kLab, date);
    QCOMPARE(day.error, QString());
    QCOMPARE(day.setUp, setUp);
    QCOMPARE(day.dayFileMissing, setUp && !fileExists);
    QCOMPARE(m_fx->exists(dayPath(kLab, date)), fileExists);  // showing a day creates nothing

    QStringList gotLabels, gotHolders, gotActivities;
    QList<int> gotRecurring;
    for (int i = 0; i < day.blocks.size(); ++i) {
        const DayBlock& b = day.blocks[i];
        gotLabels << b.label;
        gotHolders << b.holder;
        gotActivities << b.activity.trimmed();
        if (b.recurring())
            gotRecurring << i;
        QCOMPARE(b.ticked(), !b.holder.isEmpty());
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotHolders, holders);
    QCOMPARE(gotActivities, activities);
    QCOMPARE(gotRecurring, recurringBlocks);
    // What the file held stays with each block, so a save can tell what the screen changed.
    const QList<DayEntry> parsed = DayFile::parse(dayFile);
    for (int i = 0; i < day.blocks.size(); ++i)
        QCOMPARE(specOf(day.blocks[i].fromFile), i < parsed.size() ? specOf(parsed[i]) : QString());
}

void TestDayFile::createMissingOnlyWhereMissing() {
    const QStringList held = fileLines({"Ann/Art"});
    m_fx->write(dayPath(kLab, kMonday), held);
    QVERIFY(QDir().mkpath(m_fx->path(labFile("Cart", QString()))));

    const QStringList errors = DayFile::createMissing(m_fx->dir(), {kLab, "Cart", "Gone", ".."}, kMonday);

    QCOMPARE(errors, QStringList());
    QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), held);
    QVERIFY(m_fx->exists(dayPath("Cart", kMonday)));
    QCOMPARE(m_fx->readBytes(dayPath("Cart", kMonday)), QByteArray());
    QVERIFY(!m_fx->exists(labFile("Gone", QString())));
    QVERIFY(!m_fx->exists(QStringLiteral("labs/") + DayFile::fileName(kMonday)));  // ".." names no folder
    // Only today's files: no other date appears.
    QCOMPARE(QDir(m_fx->path(labFile("Cart", QString()))).entryList(QDir::Files), QStringList{"25-03-03.sch"});
}

void TestDayFile::pendingScan() {
    const QDate today = kMonday;
    const QDate last(2025, 6, 30);
    // Two blocks today in Lab One (one written with blanks around the name), one on the last day in Cart.
    m_fx->write(dayPath(kLab, today), {"Ann", "?Art", "Mary Ann", "?Ann", "  Ann  ", "?", "--AVAILABLE--", "?"});
    m_fx->write(dayPath("Cart", last), {"--AVAILABLE--", "?", "Ann", "?Robotics"});
    // Out of range or no day file at all.
    m_fx->write(dayPath(kLab, today.addDays(-1)), {"Ann", "?"});
    m_fx->write(dayPath("Cart", last.addDays(1)), {"Ann", "?"});
    m_fx->write(labFile(kLab, "notes.txt"), {"Ann"});
    m_fx->write(labFile(kLab, "2025-03-04.sch"), {"Ann"});
    m_fx->write(labFile(kLab, "25-03-04.sch.bak"), {"Ann"});
    m_fx->write(dayPath("Gym", today), {"Mary Ann", "?", "Annie", "?"});

    const QStringList names{kLab, "Gym", "Cart", "Gone"};
    const PendingResult r = scanPending(m_fx->dir(), names, "Ann", today, last);
    QCOMPARE(r.counts, (QList<int>{2, 0, 1, 0}));
    QCOMPARE(r.total, 3);
    QCOMPARE(r.errors, QStringList());
    QCOMPARE(pendingPanelLines(names, r),
             (QStringList{kLab, longDate(today), "-------------", "Cart", longDate(last)}));

    // "Mary Ann" counts her own line only.
    const PendingResult mary = scanPending(m_fx->dir(), names, "Mary Ann", today, last);
    QCOMPARE(mary.counts, (QList<int>{1, 1, 0, 0}));
}

// Each row: the file now, what the screen showed, what it holds, which blocks
// are recurring; then the blocks the file holds afterwards and the conflicts.
void TestDayFile::save_data() {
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

void TestDayFile::save() {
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

void TestDayFile::saveWaitsForAnotherWorkstation() {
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

void TestDayFile::writeForeignLock(const QString& dayFile, qint64 pid, const QString& host) const {
    // Take the layout of a real lock file from one made here, then put in the other program's pid and host.
    const QString model = m_fx->path(QStringLiteral("model.lock"));
    QByteArray bytes;
    {
        QLockFile lock(model);
        QVERIFY(lock.tryLock(0));
        QFile f(model);
        QVERIFY(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    QList<QByteArray> lines = bytes.split('\n');
    QVERIFY(lines.size() >= 3);
    lines[0] = QByteArray::number(pid);
    if (!host.isEmpty()) {
        // Another machine: its name and whatever identifies the machine after it differ too.
        lines[2] = host.toUtf8();
        for (int i = 3; i < lines.size(); ++i)
            if (!lines[i].isEmpty())
                lines[i] = "0123456789abcdef0123456789abcdef";
    }
    QFile f(DaySave::lockPathOf(dayFile));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n'));
}

void TestDayFile::staleLock_data() {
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

void TestDayFile::staleLock() {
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
    } else {
        QVERIFY2(out.error.startsWith(QStringLiteral("Another workstation")), qPrintable(out.error));
        QCOMPARE(m_fx->read(dayPath(kLab, kMonday)), fileLines({"Bob"}));
    }
}

QTEST_GUILESS_MAIN(TestDayFile)
#include "tst_dayfile.moc"
