/*
 * Checks that a change to the resource list leaves nothing behind when the list file cannot be
 * written. One test body runs five operations, chosen by the row's name, against a data folder
 * where a directory blocks the list file. It then compares the error, the caller's list and the
 * whole folder with their state before the call.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "Fixture.h"
#include "LabFiles.h"
#include "resources/ResourceSetup.h"

using namespace kelvo;
using namespace kelvo::test;
using namespace kelvo::test::labfiles;

class TestResourceSetup : public QObject {
    Q_OBJECT
private slots:
    void failedListWriteUndoesTheFolderChanges_data();
    void failedListWriteUndoesTheFolderChanges();
};

void TestResourceSetup::failedListWriteUndoesTheFolderChanges_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("add") << "add";
    QTest::newRow("rename") << "rename";
    QTest::newRow("delete") << "delete";
    QTest::newRow("lock") << "lock";
    QTest::newRow("move") << "move";
}

// Another workstation put a folder where the list file is after the screen read
// it: the folder and exclusion list changes are undone.
void TestResourceSetup::failedListWriteUndoesTheFolderChanges() {
    QFETCH(QString, operation);
    Fixture f;
    writeLabs(f);
    QFile::remove(f.path(kList));
    // A directory at this path makes the write fail whatever rights the test runs with, which a
    // read-only file would not do for root.
    QVERIFY(QDir().mkpath(f.path(kList)));
    // Taken after the directory is in place, so the comparison at the end covers just what the
    // operation did.
    const QStringList before = f.snapshot();
    const QStringList entries{"Lab A", "*Lab B", "Computer Cart"};
    // The operations receive this list to change, so on failure it must still equal the entries.
    QStringList copy = entries;

    ResourceSetup::Outcome out;
    if (operation == "add")
        out = ResourceSetup::add(f.dir(), copy, QStringLiteral("Lab C"));
    else if (operation == "rename")
        out = ResourceSetup::rename(f.dir(), copy, 1, QStringLiteral("Lab Z"));
    else if (operation == "delete")
        out = ResourceSetup::remove(f.dir(), copy, 1);
    else if (operation == "lock")
        out = ResourceSetup::lock(f.dir(), copy, 0);
    else
        out = ResourceSetup::moveDown(f.dir(), copy, 0);

    QVERIFY2(out.error.contains(QDir::toNativeSeparators(f.path(kList))), qPrintable(out.error));
    QVERIFY(!out.changed);
    QCOMPARE(copy, entries);
    QCOMPARE(f.snapshot(), before);
}

QTEST_GUILESS_MAIN(TestResourceSetup)
#include "tst_resourcesetup.moc"
