#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "Fixture.h"
#include "core/platform/FileMove.h"
#include "days/DayFile.h"
#include "days/DayFileLock.h"
#include "days/DayIndex.h"
#include "days/DaySave.h"
#include "days/PendingScan.h"
#include "reports/UsageReport.h"
#include "reports/UsageStats.h"
#include "users/UserRewrite.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kLab = QStringLiteral("Lab One");
const QString kCart = QStringLiteral("Cart");
const QDate kMonday(2025, 3, 3);
const QDate kLast = kMonday.addDays(20);

QString dayPath(const QString& lab, const QDate& d) {
    return QStringLiteral("labs/%1/%2").arg(lab, DayFile::fileName(d));
}

// Sets every file's modification time, so that the index may remember them:
// it passes over files changed a moment ago.
void setTimes(const QString& root, const QDateTime& time) {
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
}

// Two resources with timetables, three weeks of day files with holders of
// the same length (so a file can change without changing size), a day spelt
// the other way, a folder standing where a day file should be, and files the
// scans pass over.
void writeSchool(const Fixture& fx) {
    fx.write("resource/cal.res", {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------",
                                  "----------", "3/8/2025", "3/9/2025"});
    fx.write("labs/" + kLab + "/labdata.res", {"local", "Periods", "50", "1", "4"});
    fx.write("labs/" + kCart + "/labdata.res", {"local", "Custom", "A", "40", "B", "50"});
    for (int i = 0; i < 21; ++i) {
        const QString who = QStringList{"Ann", "Bob", "Cyd"}[i % 3];
        fx.write(dayPath(kLab, kMonday.addDays(i)),
                 {who, i % 2 ? "?Math" : "?Art", "--AVAILABLE--", "?", " Bob ", "?Band", "Cyd", "?"});
        if (i % 2 == 0)
            fx.write(dayPath(kCart, kMonday.addDays(i)), {"Bob", "?Robotics", who, "?"});
    }
    fx.write("labs/" + kCart + "/25-3-4.sch", {"Ann", "?Art"});
    fx.write("labs/" + kCart + "/notes.txt", {"Ann"});
    QVERIFY(QDir().mkpath(fx.path(dayPath(kCart, kMonday.addDays(5)))));
    setTimes(fx.root(), QDateTime::currentDateTimeUtc().addSecs(-3600));
    // Setting the times is a change of its own, which the index also lets settle.
    QTest::qSleep(1100);
}

int dayFileCount(const Fixture& fx) {
    int n = 0;
    for (const QString& lab : {kLab, kCart}) {
        QDirIterator it(fx.path("labs/" + lab), {"*.sch"}, QDir::Files);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
    }
    return n;
}

// Everything the scans give, in a comparable form: the pending time of three
// users, and every statistics table.
QStringList results(const DataDir& dir) {
    QStringList out;
    const QStringList names{kLab, kCart, "Gone"};
    for (const QString& user : {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral(" Cyd ")}) {
        const PendingResult p = scanPending(dir, names, user, kMonday.addDays(1), kLast);
        QString line = user + u':';
        for (int i = 0; i < names.size(); ++i) {
            line += QStringLiteral(" %1=%2").arg(names[i]).arg(p.counts.value(i));
            for (const PendingDay& d : p.days.value(i))
                line += QStringLiteral(" %1x%2").arg(d.date.toString(Qt::ISODate)).arg(d.blocks);
        }
        out << line << QStringLiteral("total %1").arg(p.total) << p.errors;
    }
    UsageStats::Run run(dir, kMonday, kLast);
    UsageReport::Items all;
    for (UsageReport::Item item : UsageReport::allItems())
        all |= item;
    const UsageStats::Outcome o = UsageReport::gather(run, {{kLab, 0}, {kCart, 1}}, all);
    out << QStringLiteral("stats %1 %2").arg(int(o.kind)).arg(o.message);
    for (int pos = 0; pos < 2; ++pos) {
        out << QStringLiteral("%1 of %2").arg(run.resourceHours(pos)).arg(run.resourceCapacity(pos));
        for (int a = 0; a < run.activityNames().size(); ++a)
            out << run.activityNames()[a] + u'=' + QString::number(run.activityHours(a, pos));
        for (int u = 0; u < run.userNames().size(); ++u)
            out << run.userNames()[u] + u'=' + QString::number(run.userHours(u, pos), 'g', 8);
    }
    // Messages name files with the system's separators.
    out.replaceInStrings(QDir::toNativeSeparators(dir.root()), QStringLiteral("<root>"));
    out.replaceInStrings(dir.root(), QStringLiteral("<root>"));
    return out;
}

QStringList renamed(const Fixture& fx, const DataDir& dir) {
    // A short wait for a held lock: one case holds a folder's lock throughout.
    QString steps;  // the progress, as the user administration screen shows it
    const auto progress = [&](int folder, int at, int of) {
        steps += QStringLiteral(" %1:%2/%3").arg(folder).arg(at).arg(of);
    };
    const UserRewrite::Result r = UserRewrite::renameUser(dir, "Ann", "Anne", progress, 100);
    QStringList out{QStringLiteral("%1 folders, %2 examined, %3 changed").arg(r.folders).arg(r.examined).arg(r.changed),
                    steps};
    out << r.failures;
    // Messages name files with the system's separators.
    out.replaceInStrings(QDir::toNativeSeparators(dir.root()), QStringLiteral("<root>"));
    out.replaceInStrings(dir.root(), QStringLiteral("<root>"));
    // A held lock's holder file is named by its holder's token, different in each.
    QStringList files = fx.snapshot();
    files.removeIf([](const QString& f) { return f.contains(QStringLiteral("day files.lock/")); });
    return out + files;
}

// How many day files of both resources the index serves without reading.
int remembered(const DataDir& dir) {
    DayIndex index(dir.root(), dir.dayIndexFile());
    int n = 0;
    for (const auto& folder : index.scan({dir.resourceFolder(kLab), dir.resourceFolder(kCart)},
                                         [](const QString& name) { return name.endsWith(".sch"); }))
        for (const DayIndex::Day& d : folder.days)
            n += d.remembered;
    return n;
}

void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            QVERIFY(QDir().mkpath(target));
        else
            QVERIFY(QFile::copy(it.filePath(), target));
    }
}

enum class Change {
    InPlace,
    ReplacedByRename,
    Deleted,
    Added,
    IndexTruncated,
    IndexDamaged,
    IndexForeign,
    HolderLocked
};

}  // namespace

Q_DECLARE_METATYPE(Change)

class TestDayIndex : public QObject {
    Q_OBJECT

private slots:
    void readWithAndWithoutIndex_data();
    void readWithAndWithoutIndex();
    void twoProgramsFillItAtOnce();
    void aNewWorkstationStartsFromTheSharedCopy();
    void indexFileRoundTripsAndRefusesDamage();
};

void TestDayIndex::readWithAndWithoutIndex_data() {
    QTest::addColumn<Change>("change");
    // Day files the index still serves afterwards, of the fixture's count before the change.
    QTest::addColumn<int>("stillRemembered");
    QTest::newRow("changed in place, same size, new time") << Change::InPlace << -1;
    QTest::newRow("replaced by rename, same size and time") << Change::ReplacedByRename << -1;
    QTest::newRow("deleted") << Change::Deleted << -1;
    QTest::newRow("added") << Change::Added << 0;
    QTest::newRow("index truncated") << Change::IndexTruncated << -999;
    QTest::newRow("index damaged") << Change::IndexDamaged << -999;
    QTest::newRow("index of another data directory") << Change::IndexForeign << -999;
    // The rename's files in two folders, one folder locked by another program throughout.
    QTest::newRow("one holder's folder locked") << Change::HolderLocked << 0;
}

void TestDayIndex::readWithAndWithoutIndex() {
    QFETCH(Change, change);
    QFETCH(int, stillRemembered);
    Fixture fx;
    writeSchool(fx);
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    DataDir indexed = fx.dir();
    indexed.setDayIndexFile(cache.filePath("day.idx"));
    const int files = dayFileCount(fx);

    // A first round of scans fills the index; it then serves every day file.
    QCOMPARE(results(indexed), results(fx.dir()));
    (void)UserRewrite::renameUser(indexed, "Nobody", "Anybody");
    QCOMPARE(remembered(indexed), files);

    // The user rewrite finds "Ann" now where the index saw "Bob", or no file.
    const QString target = fx.path(dayPath(kLab, kMonday.addDays(4)));
    const QDateTime before = QFileInfo(target).lastModified();
    const QStringList annLines{"Ann", "?Art", "--AVAILABLE--", "?", " Bob ", "?Band", "Cyd", "?"};
    switch (change) {
        case Change::InPlace: {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(crlf(annLines)), f.size());
            QVERIFY(f.setFileTime(before.addSecs(60), QFileDevice::FileModificationTime));
            break;
        }
        case Change::ReplacedByRename: {
            fx.write("labs/" + kLab + "/new.tmp", annLines);
            QFile f(fx.path("labs/" + kLab + "/new.tmp"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before, QFileDevice::FileModificationTime));
            f.close();
            QCOMPARE(QFileInfo(f).size(), QFileInfo(target).size());
            // Replaced in one step, as a save replaces a day file.
            QCOMPARE(platform::renameOver(f.fileName(), target), QString());
            QCOMPARE(QFileInfo(target).lastModified(), before);
            break;
        }
        case Change::Deleted: QVERIFY(QFile::remove(target)); break;
        case Change::Added: {
            fx.write(dayPath(kCart, kMonday.addDays(7)), {"Ann", "?Art", "Ann", "?Art"});
            QFile f(fx.path(dayPath(kCart, kMonday.addDays(7))));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(before, QFileDevice::FileModificationTime));
            break;
        }
        case Change::IndexTruncated: {
            QFile f(indexed.dayIndexFile());
            QVERIFY(f.resize(f.size() / 2));
            break;
        }
        case Change::IndexDamaged: {
            QFile f(indexed.dayIndexFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
            break;
        }
        case Change::HolderLocked: break;  // the lock is taken for the rewrite below
        case Change::IndexForeign: {
            // An index built for another school, copied over this one's.
            Fixture other;
            writeSchool(other);
            DataDir otherDir = other.dir();
            otherDir.setDayIndexFile(cache.filePath("other.idx"));
            (void)results(otherDir);
            QVERIFY(QFile::remove(indexed.dayIndexFile()));
            QVERIFY(QFile::copy(otherDir.dayIndexFile(), indexed.dayIndexFile()));
            break;
        }
    }

    // The index's rule: what changed is read, the rest is served.
    const bool indexLost = stillRemembered == -999;
    QCOMPARE(remembered(indexed), indexLost ? 0 : files + stillRemembered);

    QCOMPARE(results(indexed), results(fx.dir()));
    if (indexLost)
        QCOMPARE(remembered(indexed), files);  // rebuilt without a word

    // The rewrite on a copy read every way, and on the indexed original.
    Fixture copy;
    copyTree(fx.root(), copy.root());
    std::unique_ptr<DayFileLock> heldCopy, heldOriginal;
    if (change == Change::HolderLocked) {
        heldCopy = std::make_unique<DayFileLock>(copy.path(dayPath(kCart, kMonday)));
        heldOriginal = std::make_unique<DayFileLock>(fx.path(dayPath(kCart, kMonday)));
        QVERIFY(heldCopy->acquire(1000));
        QVERIFY(heldOriginal->acquire(1000));
    }
    const QStringList plain = renamed(copy, copy.dir());
    QCOMPARE(renamed(fx, indexed), plain);
    if (change == Change::HolderLocked) {
        // Each of the locked folder's files that hold the name is reported, and the others are changed.
        QCOMPARE(plain.filter(QDir::toNativeSeparators(QStringLiteral("Unable to change <root>/labs/Cart/"))).size(), 5);
        QVERIFY2(plain[0].endsWith(QStringLiteral(" 7 changed")), qPrintable(plain[0]));
    }
    heldCopy.reset();
    heldOriginal.reset();
    QCOMPARE(results(indexed), results(fx.dir()));
}

void TestDayIndex::twoProgramsFillItAtOnce() {
    Fixture fx;
    writeSchool(fx);
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    DataDir indexed = fx.dir();
    indexed.setDayIndexFile(cache.filePath("day.idx"));
    const QString go = cache.filePath("go");
    const int rounds = 7;
    QList<QProcess*> programs;
    for (const QString& lab : {kLab, kCart}) {
        auto* p = new QProcess(this);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(KELVO_DAYINDEXER, {fx.root(), indexed.dayIndexFile(), lab, QString::number(rounds), go});
        QVERIFY(p->waitForStarted());
        programs << p;
    }
    QFile(go).open(QIODevice::WriteOnly);
    for (QProcess* p : programs) {
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
    // Neither lost what the other learnt, and what both wrote serves the scans.
    QCOMPARE(remembered(indexed), dayFileCount(fx) - 1);  // the day spelt the other way has no date of its own
    QCOMPARE(results(indexed), results(fx.dir()));
}

// A workstation new to the school takes the index another left on the share:
// the remembered answer comes from it, and the checked scan reads only what
// changed since. A damaged copy is passed over, and the files are read.
void TestDayIndex::aNewWorkstationStartsFromTheSharedCopy() {
    Fixture fx;
    writeSchool(fx);
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    auto workstation = [&](const QString& name) {
        DataDir dir = fx.dir();
        dir.setDayIndexFile(cache.filePath(name + ".idx"));
        return dir;
    };
    const DataDir first = workstation("first");
    QVERIFY(!pendingRemembered(first, "Ann"));  // nobody has scanned yet
    {
        DayIndex index(first);  // the first scan writes the shared copy
        (void)index.scan({first.resourceFolder(kLab), first.resourceFolder(kCart)},
                         [](const QString& name) { return name.endsWith(".sch"); });
        index.save();
    }
    QVERIFY(QFileInfo::exists(fx.dir().sharedDayIndex()));
    QCOMPARE(results(first), results(fx.dir()));

    // Ann's Monday block becomes Bob's after the copy was written.
    const QDate monday = kMonday.addDays(3);
    const QStringList names{kLab, kCart};
    const int annBefore = scanPending(fx.dir(), names, "Ann", monday, kLast).total;
    fx.write(dayPath(kLab, monday), {"Bob", "?Art", "--AVAILABLE--", "?", " Bob ", "?Band", "Cyd", "?"});
    {
        QFile changed(fx.path(dayPath(kLab, monday)));
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QVERIFY(changed.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60), QFileDevice::FileModificationTime));
    }
    QTest::qSleep(1100);

    const DataDir second = workstation("second");
    QVERIFY(pendingRemembered(second, "Ann"));
    QVERIFY(QFileInfo::exists(second.dayIndexFile()));
    QCOMPARE(scanPending(second, names, "Ann", monday, kLast, PendingTrust::Remembered).total, annBefore);
    QCOMPARE(scanPending(second, names, "Ann", monday, kLast).total, annBefore - 1);
    QCOMPARE(remembered(second), dayFileCount(fx));  // the changed file too, read by the checked scan
    QCOMPARE(results(second), results(fx.dir()));

    for (const QByteArray& damage : {QByteArray("not an index"), QByteArray()}) {
        QFile shared(fx.dir().sharedDayIndex());
        QVERIFY(shared.open(QIODevice::WriteOnly | QIODevice::Truncate));
        shared.write(damage);
        shared.close();
        const DataDir third = workstation("third" + QString::number(damage.size()));
        QVERIFY(!pendingRemembered(third, "Ann"));
        QVERIFY(!QFileInfo::exists(third.dayIndexFile()));
        QCOMPARE(results(third), results(fx.dir()));
    }
}

void TestDayIndex::indexFileRoundTripsAndRefusesDamage() {
    DayIndex::Entries entries;
    entries.insert("labs/Lab One/25-03-03.sch", {{120, 1'700'000'000'123'456'789, 42}, {{"Ann", "Art"}, {"", ""}}});
    entries.insert(QStringLiteral("labs/Zoë/25-03-04.sch"), {{0, 0, 0}, {}});
    const QByteArray bytes = DayIndex::serialize("/school", entries);

    DayIndex::Entries back;
    QVERIFY(DayIndex::parse(bytes, "/school", back));
    QCOMPARE(back.keys().size(), 2);
    QCOMPARE(back["labs/Lab One/25-03-03.sch"].stamp, entries["labs/Lab One/25-03-03.sch"].stamp);
    QCOMPARE(back["labs/Lab One/25-03-03.sch"].entries, entries["labs/Lab One/25-03-03.sch"].entries);

    // Every shorter prefix, and every single changed byte, is refused.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        QVERIFY(!DayIndex::parse(bytes.left(n), "/school", back));
        QByteArray damaged = bytes;
        damaged[n] = char(damaged[n] ^ 0x01);
        QVERIFY(!DayIndex::parse(damaged, "/school", back));
        QVERIFY(back.isEmpty());
    }
    QVERIFY(!DayIndex::parse(bytes + 'x', "/school", back));
    QVERIFY(!DayIndex::parse(bytes, "/other school", back));
}

QTEST_GUILESS_MAIN(TestDayIndex)
#include "tst_dayindex.moc"
