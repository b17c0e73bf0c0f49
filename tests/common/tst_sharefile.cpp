// The file operations a save on a shared folder is built from, as the
// platform carries them out: each refuses to replace what is there where it
// promises to, and leaves what it refused as it was.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/ShareFile.h"
#include "core/platform/FileMove.h"
#include "core/platform/FolderListing.h"
#include "core/platform/Presence.h"
#include "days/DayIndex.h"

using namespace kelvo;

namespace {

// An unopenable file comes back as the text "<unreadable>" and not as empty bytes, so a comparison
// can't mistake a missing file for an empty one.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The check macros return from the function they stand in, so by default a failure here ends only
// put: the test is marked failed, but its next lines still run.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies rows to its
// namesake. Tests that write files make their own temporary folder, so none depends on what
// another left behind.
class TestShareFile : public QObject {
    Q_OBJECT

private slots:
    void createNewNeverReusesAFile();
    void createFolderOnlyWhereNoneIs();
    void moveNeverReplaces();
    void renameOverReplaces();
    void replaceKeepsNoNewFileBeside();
    void presence_data();
    void presence();
    void processRuns();
    void listingCarriesSizesAndTimes();
    void cacheIsPerUser();
};

void TestShareFile::createNewNeverReusesAFile() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("day files.lock"));
    QString error;
    QCOMPARE(ShareFile::createNew(path, "first\r\n", error), ShareFile::Created::Yes);
    QCOMPARE(error, QString());
    // The same error variable goes in again, still empty from the success, so the text found
    // afterwards must come from this refusal.
    QCOMPARE(ShareFile::createNew(path, "second\r\n", error), ShareFile::Created::Exists);
    QVERIFY(!error.isEmpty());
    QCOMPARE(bytesOf(path), QByteArray("first\r\n"));

    // A missing parent is reported as Failed, not Exists, and is not created along the way.
    QCOMPARE(ShareFile::createNew(tmp.filePath(QStringLiteral("no folder/x.lock")), "x", error),
             ShareFile::Created::Failed);
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("no folder"))));
}

void TestShareFile::createFolderOnlyWhereNoneIs() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("day files.lock"));
    QString error;
    QCOMPARE(ShareFile::createFolder(path, error), ShareFile::Created::Yes);
    QCOMPARE(ShareFile::createFolder(path, error), ShareFile::Created::Exists);
    QVERIFY(!error.isEmpty());
    put(tmp.filePath(QStringLiteral("plain")), "x");
    // What counts is that the name is taken, not by what: a plain file blocks the folder just as a
    // folder does.
    QCOMPARE(ShareFile::createFolder(tmp.filePath(QStringLiteral("plain")), error), ShareFile::Created::Exists);
    // A missing parent gives Refused here, where createNew gives Failed for the same situation.
    // Code that handles Created has to know both.
    QCOMPARE(ShareFile::createFolder(tmp.filePath(QStringLiteral("gone/inner")), error), ShareFile::Created::Refused);
    QVERIFY(ShareFile::removeFolder(path));
    QVERIFY(!QFileInfo::exists(path));
}

void TestShareFile::moveNeverReplaces() {
    QTemporaryDir tmp;
    const QString from = tmp.filePath(QStringLiteral("ticket.tmp"));
    const QString to = tmp.filePath(QStringLiteral("0000000001_ticket.ticket"));
    put(from, "mine");
    QCOMPARE(ShareFile::moveNoReplace(from, to), ShareFile::Moved::Yes);
    QVERIFY(!QFileInfo::exists(from));
    QCOMPARE(bytesOf(to), QByteArray("mine"));

    // The first move used up the source, so it is written again. The differing contents show which
    // file stands where after the refusal.
    put(from, "theirs");
    QCOMPARE(ShareFile::moveNoReplace(from, to), ShareFile::Moved::TargetExists);
    QCOMPARE(bytesOf(from), QByteArray("theirs"));
    QCOMPARE(bytesOf(to), QByteArray("mine"));

    // Neither name exists, so the answer must be No: a missing source is kept apart from a taken
    // target.
    QCOMPARE(ShareFile::moveNoReplace(tmp.filePath(QStringLiteral("gone")), tmp.filePath(QStringLiteral("new"))),
             ShareFile::Moved::No);
}

void TestShareFile::renameOverReplaces() {
    QTemporaryDir tmp;
    const QString from = tmp.filePath(QStringLiteral("new"));
    const QString to = tmp.filePath(QStringLiteral("old"));
    put(from, "new");
    put(to, "old");
    // An empty string means success here and any text is the failure, the reverse of how a bool
    // would read.
    QCOMPARE(platform::renameOver(from, to), QString());
    QVERIFY(!QFileInfo::exists(from));
    QCOMPARE(bytesOf(to), QByteArray("new"));
    // With no source to move, the target must survive, which rules out deleting the old file
    // before the rename is known to work.
    QVERIFY(!platform::renameOver(tmp.filePath(QStringLiteral("gone")), to).isEmpty());
    QCOMPARE(bytesOf(to), QByteArray("new"));
}

void TestShareFile::replaceKeepsNoNewFileBeside() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("lab names.res"));
    put(path, "old\r\n");
    // A lone 0x80 is not valid UTF-8, so a detour through text would alter it; the comparison
    // shows the bytes are stored as given.
    const QByteArray bytes("Lab \x80 one\r\nCart two\r\n");
    QCOMPARE(ShareFile::replace(path, bytes).result, ShareFile::Replaced::Done);
    QCOMPARE(bytesOf(path), bytes);
    // The callable decides whether the replacement may go ahead. Answering false gives NotAllowed,
    // and the earlier bytes stay.
    QCOMPARE(ShareFile::replace(path, "refused", [] { return false; }).result, ShareFile::Replaced::NotAllowed);
    QCOMPARE(bytesOf(path), bytes);
    // A folder where the file should be is said as such.
    const QString folder = tmp.filePath(QStringLiteral("labs"));
    QVERIFY(QDir().mkdir(folder));
    const ShareFile::ReplaceOutcome onFolder = ShareFile::replace(folder, bytes);
    QCOMPARE(onFolder.result, ShareFile::Replaced::Failed);
    QVERIFY2(onFolder.error.endsWith(QStringLiteral("a folder stands where the file should be.")),
             qPrintable(onFolder.error));
    // After one success, one refusal and one failure, the target must be the only file, hidden
    // ones included. The labs folder is not listed because the filter takes files only.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("lab names.res")});
}

void TestShareFile::presence_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::newRow("file") << QStringLiteral("12-01-2026.sch") << true;
    QTest::newRow("folder") << QStringLiteral("day files.lock") << true;
    QTest::newRow("missing") << QStringLiteral("gone.sch") << false;
    // Here the parent is missing too, which must also count as plain absence.
    QTest::newRow("in a missing folder") << QStringLiteral("gone/x.holder") << false;
}

void TestShareFile::presence() {
    QFETCH(QString, name);
    QFETCH(bool, present);
    QTemporaryDir tmp;
    put(tmp.filePath(QStringLiteral("12-01-2026.sch")), "x");
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("day files.lock")));
    QCOMPARE(ShareFile::presentOnServer(tmp.filePath(name)), present);
}

void TestShareFile::processRuns() {
    QVERIFY(platform::processRuns(QCoreApplication::applicationPid()));
    // Zero needs its own answer: on POSIX, kill() with process id 0 addresses the caller's own
    // process group, so a check built on it would succeed.
    QVERIFY(!platform::processRuns(0));
    // A program that has ended no longer runs, though its id was real.
    QProcess child;
    // The test program starts itself, so no other executable is needed. With -functions, Qt Test
    // prints the test names and exits without running them, so the child starts no child of its
    // own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
    QVERIFY(child.waitForStarted());
    // The id must be read before the wait. Once the process has ended, processId() returns 0, and
    // the last check would then pass without testing a real id.
    const qint64 pid = child.processId();
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(!platform::processRuns(pid));
}

// The listing a day index compares its summaries with: every entry, and each
// entry's kind, size and times as the file system says them, whether the
// listing carries them (Windows) or they are asked one by one (POSIX).
void TestShareFile::listingCarriesSizesAndTimes() {
    QTemporaryDir tmp;
    put(tmp.filePath(QStringLiteral("25-03-04.sch")), "Ann\r\n?Art\r\n");
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("day files.lock")));
    QList<platform::FolderEntry> entries;
    QVERIFY(platform::listFolder(tmp.path(), entries));
    QStringList names;
    for (platform::FolderEntry& e : entries) {
        names << e.name;
        // An entry not yet described has only its name to rely on, so its details are fetched
        // before anything is compared.
        if (!e.described)
            QVERIFY(platform::describeEntry(tmp.filePath(e.name), e));
        // One file looked at alone is described as the listing describes it,
        // or the index would read again every file it had looked at alone.
        platform::FolderEntry alone{e.name};
        QVERIFY(platform::describeEntry(tmp.filePath(e.name), alone));
        QCOMPARE(alone.kind, e.kind);
        if (e.kind == platform::FolderEntry::Kind::File)
            QCOMPARE(alone.size, e.size);
        QCOMPARE(alone.modifiedNs, e.modifiedNs);
        QCOMPARE(alone.changedNs, e.changedNs);
        const QFileInfo info(tmp.filePath(e.name));
        QCOMPARE(e.kind, info.isDir() ? platform::FolderEntry::Kind::Folder : platform::FolderEntry::Kind::File);
        if (!info.isDir())
            QCOMPARE(e.size, info.size());
        // Nanoseconds are cut down to the milliseconds QDateTime holds: 1234567890 ns becomes 1234
        // ms.
        QCOMPARE(e.modifiedNs / 1000000, info.lastModified().toMSecsSinceEpoch());
    }
    // Folder order is not fixed, so names are sorted first. The exact match also shows that "."
    // and ".." are left out.
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("25-03-04.sch"), QStringLiteral("day files.lock")}));

    platform::FolderEntry gone;
    QVERIFY(!platform::describeEntry(tmp.filePath(QStringLiteral("gone.sch")), gone));
    QVERIFY(!platform::listFolder(tmp.filePath(QStringLiteral("gone")), entries));
    QVERIFY(QDir(tmp.path()).mkdir(QStringLiteral("empty")));
    QList<platform::FolderEntry> none;
    // An empty folder is a success with no entries, unlike the missing folder above, which returns
    // false.
    QVERIFY(platform::listFolder(tmp.filePath(QStringLiteral("empty")), none));
    QCOMPARE(none.size(), 0);
}

// The summary of the day files lives outside the share, in the user's own cache.
void TestShareFile::cacheIsPerUser() {
    const QString file = QDir::fromNativeSeparators(DayIndex::cacheFileFor(QStringLiteral("/srv/share/Kelvo")));
#ifdef Q_OS_WIN
    const QString base = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
#else
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset and an empty XDG_CACHE_HOME both read as empty, and both fall back to .cache in the
    // home folder.
    const QString base = xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : xdg;
#endif
    // Checked first, because an empty base would reduce the next check to a leading slash.
    QVERIFY2(!base.isEmpty(), "no per-user cache folder");
    // The added slash keeps a sibling out: "/home/a/.cache2/x" starts with "/home/a/.cache" but
    // does not lie inside it.
    QVERIFY2(file.startsWith(base + u'/', Qt::CaseInsensitive), qPrintable(file));
    QVERIFY2(file.contains(QStringLiteral("/day-index/")), qPrintable(file));
}

// This main creates a QCoreApplication, which the process id and program path used above rely on,
// and needs no display.
QTEST_GUILESS_MAIN(TestShareFile)
#include "tst_sharefile.moc"
