/*
 * Runs DesktopShell::open with two recording callbacks, one in place of starting a process and one
 * in place of asking which handler the desktop has for a type. Each data row describes a file or
 * mail address, the callbacks' answers and the expected outcome. The matching test builds that
 * situation, makes one call to open and compares the result with what Desktop recorded. The
 * answers in Desktop must be set before open is called, and the Desktop must outlive the shell
 * made from it.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "DesktopShell.h"

using namespace kelvo;

namespace {

// One start request. The fields keep the order of the callback's parameters, because Desktop fills
// them by position.
struct Started {
    QString program;
    QStringList args;
    QString workDir;
};

// Records what the shell would start and which handlers it asks for; starts nothing.
struct Desktop {
    // Holds attempts, not successes: a start answered with false is listed too.
    QList<Started> started;
    QStringList queried;
    QString handler;  // answer to every handler query; empty: the desktop has none
    bool startOk = true;

    // Both lambdas capture this, so the shell must not be used after the Desktop is gone. They
    // read handler and startOk when called, so a change made after shell() still counts.
    DesktopShell shell() {
        return DesktopShell(
            [this](const QString& program, const QStringList& args, const QString& workDir) {
                // Recorded before answering, so rows with startOk false can still check what was
                // tried.
                started.append({program, args, workDir});
                return startOk;
            },
            [this](const QString& mimeType) {
                queried.append(mimeType);
                return handler;
            });
    }
};

// Read, write and execute for the owner (7), read and execute for group and others (5 and 5).
const QFile::Permissions kMode0755 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                     QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kMode0644 = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

}  // namespace

class TestDesktopShell : public QObject {
    Q_OBJECT

private slots:
    void openFile_data();
    void openFile();
    void relativeProgramStartsWithAbsolutePath();
    void mailto_data();
    void mailto();
};

void TestDesktopShell::openFile_data() {
    QTest::addColumn<QString>("fileName");  // created in a temporary folder unless content is null
    // Null and empty differ here: QByteArray() makes no file, while QByteArray("") makes a file of
    // zero bytes.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("startOk");
    // Whether open must return something other than kNotFound. A start that fails counts as not
    // found as well.
    QTest::addColumn<bool>("found");
    // How it is started: "direct" (the file itself), "handler" (xdg-open) or "none".
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("mimeQueried");  // empty: no handler query

    const QByteArray script("#!/bin/sh\nexit 0\n");
    // The length is given because the text holds zero bytes; without it the array would end after
    // 7 of its 16 bytes. The literal is split after \x7f because E and F are hex digits and would
    // be read as part of the escape.
    const QByteArray elf(
        "\x7f"
        "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
        16);
    const QByteArray html("<html><body>Help</body></html>\n");
    const QByteArray text("plain notes\nnot a program\n");
    const QString handler = QStringLiteral("browser.desktop");

    // A handler is available and starting would succeed, so only the absent file can cause the
    // refusal, and no query is expected.
    QTest::newRow("missing file") << QStringLiteral("gone.htm") << QByteArray() << false << handler << true << false
                                  << QStringLiteral("none") << QString();
    QTest::newRow("script 0755") << QStringLiteral("run.sh") << script << true << handler << true << true
                                 << QStringLiteral("direct") << QString();
    QTest::newRow("script without extension")
        << QStringLiteral("labs") << script << true << handler << true << true << QStringLiteral("direct") << QString();
    // With no handler and the .exe suffix, the file must still start directly.
    QTest::newRow("native executable") << QStringLiteral("labs.exe") << elf << true << QString() << true << true
                                       << QStringLiteral("direct") << QString();
    // One direct attempt and no second try through the handler, although one is set.
    QTest::newRow("program that fails to start") << QStringLiteral("run.sh") << script << true << handler << false
                                                 << false << QStringLiteral("direct") << QString();
    // Same contents as the 0755 row; only the missing execute permission turns it into a document.
    QTest::newRow("script without the executable bit")
        << QStringLiteral("run.sh") << script << false << handler << true << true << QStringLiteral("handler")
        << QStringLiteral("application/x-shellscript");
    // The execute permission alone does not make a program: plain text goes to the handler.
    QTest::newRow("executable text is a document") << QStringLiteral("notes.txt") << text << true << handler << true
                                                   << true << QStringLiteral("handler") << QStringLiteral("text/plain");
    QTest::newRow("executable empty file is a document")
        << QStringLiteral("empty.txt") << QByteArray("") << true << handler << true << true << QStringLiteral("handler")
        << QStringLiteral("text/plain");
    QTest::newRow("document with handler") << QStringLiteral("kvindex.htm") << html << false << handler << true << true
                                           << QStringLiteral("handler") << QStringLiteral("text/html");
    QTest::newRow("document, no handler") << QStringLiteral("kvindex.htm") << html << false << QString() << true
                                          << false << QStringLiteral("none") << QStringLiteral("text/html");
    // The handler query succeeds and xdg-open is tried once; its failure must come back as
    // kNotFound.
    QTest::newRow("document, opener fails") << QStringLiteral("kvindex.htm") << html << false << handler << false
                                            << false << QStringLiteral("handler") << QStringLiteral("text/html");
    QTest::newRow("name with blanks") << QStringLiteral("school help.htm") << html << false << handler << true << true
                                      << QStringLiteral("handler") << QStringLiteral("text/html");
}

void TestDesktopShell::openFile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(QString, handler);
    QFETCH(bool, startOk);
    QFETCH(bool, found);
    QFETCH(QString, how);
    QFETCH(QString, mimeQueried);

    QTemporaryDir tmp;
    // The file goes one level down, so its folder differs from the temporary root when workDir is
    // compared.
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("help"))));
    const QString path = QFileInfo(tmp.filePath(QStringLiteral("help/") + fileName)).absoluteFilePath();
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
        f.close();
        // Set explicitly after writing, so the mode does not depend on the umask of whoever runs
        // the test.
        QVERIFY(f.setPermissions(executable ? kMode0755 : kMode0644));
    }

    Desktop desktop;
    desktop.handler = handler;
    desktop.startOk = startOk;
    DesktopShell shell = desktop.shell();

    const int result = shell.open(path, WindowState::Normal);

    // Only found or not found is compared; the exact success value is left open.
    QCOMPARE(result == ShellOpener::kNotFound, !found);
    QCOMPARE(desktop.queried, mimeQueried.isEmpty() ? QStringList() : QStringList{mimeQueried});
    if (how == u"none") {
        QCOMPARE(desktop.started.size(), 0);
    } else {
        // Also guards first() below, which needs a list that is not empty.
        QCOMPARE(desktop.started.size(), 1);
        const Started& s = desktop.started.first();
        if (how == u"direct") {
            QCOMPARE(s.program, path);
            QCOMPARE(s.args, QStringList());
            QCOMPARE(s.workDir, QFileInfo(path).absolutePath());
        } else {
            QCOMPARE(s.program, QStringLiteral("xdg-open"));
            // The path is one argument as it stands, so "school help.htm" needs no quoting.
            QCOMPARE(s.args, QStringList{path});
        }
    }
}

// A bare file name is resolved against the current folder, and the callback must receive the full
// path and the folder holding the program.
void TestDesktopShell::relativeProgramStartsWithAbsolutePath() {
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("run.sh"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    QVERIFY(f.setPermissions(kMode0755));

    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(tmp.path()));
    Desktop desktop;
    const int result = desktop.shell().open(QStringLiteral("run.sh"), WindowState::Maximised);
    // The current folder belongs to the whole process, so it is put back before the checks, any of
    // which may leave the function early.
    QVERIFY(QDir::setCurrent(before));

    QVERIFY(result != ShellOpener::kNotFound);
    QCOMPARE(desktop.started.size(), 1);
    // Canonical, because the temporary folder may be reached through a symbolic link while the
    // current folder is reported with links resolved.
    QCOMPARE(desktop.started.first().program, QFileInfo(path).canonicalFilePath());
    QCOMPARE(desktop.started.first().workDir, QFileInfo(path).canonicalPath());
}

void TestDesktopShell::mailto_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("startOk");
    QTest::addColumn<bool>("found");
    // Whether a start is attempted, apart from its success: "opener fails" expects an attempt and
    // still not found.
    QTest::addColumn<bool>("opened");

    const QString address = QStringLiteral("mailto:someone@example.org?subject=x");
    const QString mail = QStringLiteral("mail.desktop");

    QTest::newRow("with handler") << address << mail << true << true << true;
    QTest::newRow("scheme in capitals") << QStringLiteral("MAILTO:someone@example.org") << mail << true << true << true;
    QTest::newRow("no handler") << address << QString() << true << false << false;
    QTest::newRow("opener fails") << address << mail << false << false << true;
}

void TestDesktopShell::mailto() {
    QFETCH(QString, target);
    QFETCH(QString, handler);
    QFETCH(bool, startOk);
    QFETCH(bool, found);
    QFETCH(bool, opened);

    Desktop desktop;
    desktop.handler = handler;
    desktop.startOk = startOk;
    const int result = desktop.shell().open(target, WindowState::Minimised);

    QCOMPARE(result == ShellOpener::kNotFound, !found);
    // Every row expects exactly one query with the scheme in small letters, even for MAILTO:.
    QCOMPARE(desktop.queried, QStringList{QStringLiteral("x-scheme-handler/mailto")});
    QCOMPARE(desktop.started.size(), opened ? 1 : 0);
    if (opened) {
        QCOMPARE(desktop.started.first().program, QStringLiteral("xdg-open"));
        // The address is passed on unchanged, with its capitals and its subject part.
        QCOMPARE(desktop.started.first().args, QStringList{target});
    }
}

QTEST_GUILESS_MAIN(TestDesktopShell)
#include "tst_desktopshell_posix.moc"
