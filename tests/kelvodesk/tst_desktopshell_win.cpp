/*
 * Checks how DesktopShell::open treats programs, documents and mail addresses on Windows, where
 * the type asked about is a file suffix or a URL scheme. Data rows set up a file or address and
 * the answers of two recording callbacks; the test then compares the result with the recorded
 * queries and openings. The last test instead uses a default-constructed shell, which asks the
 * real registry. As the callbacks point into a Desktop, it must outlive its shell.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "DesktopShell.h"

using namespace kelvo;

namespace {

// One request to open something. The target is the file or address itself, not the handler's
// program; the field order must match the braces in shell().
struct Started {
    QString target;
    QStringList args;
    QString workDir;
};

// Records what the shell would open and which types it asks about; opens nothing.
struct Desktop {
    QList<Started> started;
    QStringList queried;
    QString handler;  // answer to every type asked about; empty: the registry names none
    bool startOk = true;

    // The lambdas keep a pointer to this Desktop and read handler and startOk at the time of each
    // call.
    DesktopShell shell() {
        return DesktopShell(
            [this](const QString& target, const QStringList& args, const QString& workDir) {
                // Recorded whatever the answer, so a failed opening still counts as an attempt.
                started.append({target, args, workDir});
                return startOk;
            },
            [this](const QString& type) {
                queried.append(type);
                return handler;
            });
    }
};

}  // namespace

class TestDesktopShell : public QObject {
    Q_OBJECT

private slots:
    void openFile_data();
    void openFile();
    void mailto_data();
    void mailto();
    void realDesktopAnswers();
};

void TestDesktopShell::openFile_data() {
    QTest::addColumn<QString>("fileName");  // created in a temporary folder unless content is null
    // Null means no file is written, which is how the missing file row works.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("startOk");
    QTest::addColumn<bool>("found");
    // How it is opened: "program" (in its own folder), "document" or "none".
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typeQueried");  // empty: no type asked about

    // The length of 4 keeps the final zero byte, which would otherwise be taken as the end of the
    // text.
    const QByteArray exe("MZ\x90\0", 4);
    const QByteArray html("<html><body>Help</body></html>\r\n");
    // Only whether this is empty affects the expected results: the opener is still expected to get
    // the document's path, not this command.
    const QString handler = QStringLiteral("\"C:\\Program Files\\Browser\\browser.exe\" \"%1\"");

    QTest::newRow("missing file") << QStringLiteral("gone.htm") << QByteArray() << handler << true << false
                                  << QStringLiteral("none") << QString();
    // No handler is set in the program rows, so they pass only if a program opens without a type
    // query.
    QTest::newRow("program") << QStringLiteral("labs.exe") << exe << QString() << true << true
                             << QStringLiteral("program") << QString();
    QTest::newRow("program, capital suffix")
        << QStringLiteral("LABS.EXE") << exe << QString() << true << true << QStringLiteral("program") << QString();
    QTest::newRow("batch file") << QStringLiteral("run.cmd") << QByteArray("@echo off\r\n") << QString() << true << true
                                << QStringLiteral("program") << QString();
    // Expects one attempt, then not found.
    QTest::newRow("program that fails to start")
        << QStringLiteral("labs.exe") << exe << QString() << false << false << QStringLiteral("program") << QString();
    QTest::newRow("document with handler") << QStringLiteral("kvindex.htm") << html << handler << true << true
                                           << QStringLiteral("document") << QStringLiteral(".htm");
    // The suffix is asked about, and the empty answer must stop the shell before it opens
    // anything.
    QTest::newRow("document, no handler") << QStringLiteral("kvindex.htm") << html << QString() << true << false
                                          << QStringLiteral("none") << QStringLiteral(".htm");
    QTest::newRow("document, opener fails") << QStringLiteral("kvindex.htm") << html << handler << false << false
                                            << QStringLiteral("document") << QStringLiteral(".htm");
    // Without a suffix there is no type to ask about, so the file is not found even though a
    // handler is set.
    QTest::newRow("no extension") << QStringLiteral("notes") << html << handler << true << false
                                  << QStringLiteral("none") << QString();
    // The contents are HTML but the query must be .rtf: the type comes from the name, not from the
    // contents.
    QTest::newRow("name with blanks") << QStringLiteral("school help.rtf") << html << handler << true << true
                                      << QStringLiteral("document") << QStringLiteral(".rtf");
}

void TestDesktopShell::openFile() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, handler);
    QFETCH(bool, startOk);
    QFETCH(bool, found);
    QFETCH(QString, how);
    QFETCH(QString, typeQueried);

    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("help"))));
    const QString path = QFileInfo(tmp.filePath(QStringLiteral("help/") + fileName)).absoluteFilePath();
    // The file is closed at the end of this block, so its contents are on disk before the shell
    // looks at it.
    if (!content.isNull()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    }

    Desktop desktop;
    desktop.handler = handler;
    desktop.startOk = startOk;
    DesktopShell shell = desktop.shell();

    const int result = shell.open(path, WindowState::Normal);

    QCOMPARE(result == ShellOpener::kNotFound, !found);
    QCOMPARE(desktop.queried, typeQueried.isEmpty() ? QStringList() : QStringList{typeQueried});
    if (how == u"none") {
        QCOMPARE(desktop.started.size(), 0);
        return;
    }
    // Must pass before first() is used, since that needs at least one entry.
    QCOMPARE(desktop.started.size(), 1);
    const Started& s = desktop.started.first();
    QCOMPARE(s.target, path);
    QCOMPARE(s.args, QStringList());
    // A program runs in its own folder, here the help folder; a document is opened with no working
    // folder.
    QCOMPARE(s.workDir, how == u"program" ? QFileInfo(path).absolutePath() : QString());
}

void TestDesktopShell::mailto_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("startOk");
    QTest::addColumn<bool>("found");
    // Differs from found when the opener fails: an attempt is made, but the result is kNotFound.
    QTest::addColumn<bool>("opened");

    const QString address = QStringLiteral("mailto:someone@example.org?subject=x");
    const QString mail = QStringLiteral("\"C:\\Mail\\mail.exe\" -compose \"%1\"");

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
    // The bare scheme in small letters, without the leading dot that file suffixes carry, and
    // asked once in every row.
    QCOMPARE(desktop.queried, QStringList{QStringLiteral("mailto")});
    QCOMPARE(desktop.started.size(), opened ? 1 : 0);
    if (opened)
        QCOMPARE(desktop.started.first().target, target);
}

// The registry itself: a type no program claims is "not found" without
// anything being started, and a missing file never reaches the shell.
void TestDesktopShell::realDesktopAnswers() {
    QTemporaryDir tmp;
    const QString odd = tmp.filePath(QStringLiteral("data.kvnosuchtype"));
    QFile f(odd);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file stays empty but does exist, so the first kNotFound comes from its unclaimed type
    // and not from a missing file.
    f.close();
    DesktopShell shell;
    QCOMPARE(shell.open(odd, WindowState::Normal), ShellOpener::kNotFound);
    // Programs often claim .htm, so here it is the file's absence that must give kNotFound.
    QCOMPARE(shell.open(tmp.filePath(QStringLiteral("gone.htm")), WindowState::Normal), ShellOpener::kNotFound);
}

QTEST_GUILESS_MAIN(TestDesktopShell)
#include "tst_desktopshell_win.moc"
