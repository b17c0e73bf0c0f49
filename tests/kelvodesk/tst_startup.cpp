/*
 * Exercises runStartup against prepared folders: fresh, already installed, installed system-wide,
 * damaged, or without settings. Each test writes its files through a Fixture, builds a TestApp on
 * it, calls runStartup with the app's context, and then compares the result with the files left on
 * disk. Files and context changes must be in place before that call, because the start reads them
 * once and acts on them. Prompts, end codes and opened programs are collected in the TestApp, so a
 * test can also prove that nothing was said or launched.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "Fixture.h"
#include "Startup.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The lines carry no keys, so their order matters. The fresh-installation test expects the eighth
// line back as LogonMessage and the last as SchoolName; inserting or removing a line here shifts
// both.
const QStringList kSettings{QStringLiteral("r1"),
                            QString(),
                            QString(),
                            QString(),
                            QStringLiteral("nill"),
                            QStringLiteral("nolimit"),
                            QStringLiteral("0"),
                            QStringLiteral("Hello staff"),
                            QStringLiteral("-----"),
                            QString(),
                            QString(),
                            QStringLiteral("no use"),
                            QString(),
                            QStringLiteral("North School")};

// Lists the top level only, hidden entries included, sorted by name so that two snapshots compare
// equal when nothing changed. A change inside an existing subfolder does not show.
QStringList entries(const Fixture& f) {
    return QDir(f.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

// Qt Test runs the private slots as tests, so a new test has to be declared there. The slot ending
// in _data is not a test itself: it supplies the rows for the slot with the same name without that
// ending.
class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void freshInstallationIsProvisioned();
    void secondStartMovesNothing();
    void installedFilesAreCopiedAndKept();
    void calendarCopyIsUsedWhenPresent();
    void noSettingsAnywhereStopsAndCreatesNothing();
    void unreadableSettingsStop();
    void damagedFilesAreNamedAndKept_data();
    void damagedFilesAreNamedAndKept();
    void missingExtractorIsReportedAndStartupGoesOn();
    void signInFlagsAreReset();
    void legacyRecurringFilesAreConverted();
};

void TestStartup::freshInstallationIsProvisioned() {
    Fixture f;
    f.write(QStringLiteral("kvdata.new"), kSettings);
    // The roster mixes marked names, a plain name, a blank line and a marker with no name, to
    // separate what is stored from what is offered at sign-in.
    f.write(QStringLiteral("users.new"), {QStringLiteral("*Boss, Big"), QStringLiteral("+Ames, Ann"),
                                          QStringLiteral("   "), QStringLiteral("*"), QStringLiteral("Bell, Bob")});
    f.writeBytes(QStringLiteral("pn16.dll"), QByteArray());
    // The date is fixed so that the default calendar checked below does not depend on the day the
    // test runs.
    TestApp app(f, QDate(2025, 3, 3));

    const StartupOutcome out = runStartup(app.ctx);

    QVERIFY(out.canRun);
    QCOMPARE(app.prompter.messages, QStringList());
    QCOMPARE(app.end.codes, QList<int>{});
    for (const char* copy : {"kvdata.new", "users.new", "pn16.dll"})
        QVERIFY2(!f.exists(QLatin1String(copy)), copy);
    QCOMPARE(f.read(QStringLiteral("resource/kvdata.dat")), kSettings);
    // All five lines survive the move, even the blank one and the lone marker; they are dropped
    // only when the names are read.
    QCOMPARE(f.read(QStringLiteral("resource/users.res")).size(), 5);
    QVERIFY(f.exists(QStringLiteral("pn32.dll")));
    for (const char* list : {"resource/usage.lst", "resource/pending.res", "resource/usage.res"}) {
        QVERIFY2(f.exists(QLatin1String(list)), list);
        // The lists must be created with zero bytes, not with an empty line.
        QCOMPARE(f.readBytes(QLatin1String(list)), QByteArray());
    }
    // No calendar anywhere: a school year from today, written M/dd/yyyy.
    QCOMPARE(f.readBytes(QStringLiteral("resource/cal.res")),
             QByteArray("3/03/2025\r\n3/03/2026\r\n----------\r\n----------\r\n----------\r\n----------\r\n"
                        "----------\r\n"));
    QCOMPARE(app.ctx.state.FirstDayofSchool, QDate(2025, 3, 3));
    QCOMPARE(app.ctx.state.LastDayOfSchool, QDate(2026, 3, 3));

    QCOMPARE(app.shell.opened.size(), 1);
    QCOMPARE(app.shell.opened[0].first, f.path(QStringLiteral("labs.exe")));
    QCOMPARE(app.shell.opened[0].second, WindowState::Minimised);

    // Five roster lines give three names: the leading * or + is stripped, the two nameless lines
    // vanish and the file's order is kept. The outer parentheses stop the macro from splitting the
    // list at its commas.
    QCOMPARE(out.names,
             (QStringList{QStringLiteral("Boss, Big"), QStringLiteral("Ames, Ann"), QStringLiteral("Bell, Bob")}));
    QCOMPARE(app.ctx.state.settings.LogonMessage, QStringLiteral("Hello staff"));
    QCOMPARE(app.ctx.state.settings.SchoolName, QStringLiteral("North School"));

    // The installation's initial passwords are stored as records, never in the clear.
    const QByteArray install = f.readBytes(QStringLiteral("kvinstall.ini"));
    QVERIFY(install.contains("InitialUserPassword=pbkdf2-sha256$"));
    QVERIFY(install.contains("InitialAdminPassword=pbkdf2-sha256$"));
    // The text is lower-cased first so that the word is found in any capitalisation.
    QVERIFY(!install.toLower().contains("marigold"));
}

// Installed as system software, the first-run copies and the extractor are
// the program's, under the prefix: a new school gets copies of them, the
// originals stay for the next school, and nothing is written beside them.
void TestStartup::installedFilesAreCopiedAndKept() {
    Fixture f;
    QTemporaryDir share;
    // Writes into the shared folder, which lies outside the Fixture. A failed QVERIFY in here
    // returns from the lambda only, so the test is marked as failed but its next lines still run.
    const auto put = [&share](const char* name, const QByteArray& bytes) {
        QFile file(share.path() + u'/' + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    put("kvdata.new", crlf(kSettings));
    put("users.new", crlf({QStringLiteral("*Boss, Big")}));
    put("pn16.dll", QByteArray());
    TestApp app(f);
    // Has to come before runStartup. The first folder supplies the first-run copies, the second
    // the extractor, which is why the opened path further down starts with the second one.
    app.ctx.dir.setProgramFiles(share.path(), QStringLiteral("/opt/kelvo/libexec"));

    const StartupOutcome out = runStartup(app.ctx);

    QVERIFY(out.canRun);
    QCOMPARE(app.prompter.messages, QStringList());
    QCOMPARE(f.read(QStringLiteral("resource/kvdata.dat")), kSettings);
    QCOMPARE(out.names, QStringList{QStringLiteral("Boss, Big")});
    QVERIFY(f.exists(QStringLiteral("pn32.dll")));
    // Comparing the whole sorted listing catches both an original that was moved away and a file
    // added beside the originals.
    QCOMPARE(QDir(share.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("kvdata.new"), QStringLiteral("pn16.dll"), QStringLiteral("users.new")}));
    QCOMPARE(app.shell.opened.size(), 1);
    QCOMPARE(app.shell.opened[0].first, QStringLiteral("/opt/kelvo/libexec/labs.exe"));
    // The school's folder holds no program file.
    for (const char* copy : {"kvdata.new", "users.new", "pn16.dll", "labs.exe"})
        QVERIFY2(!f.exists(QLatin1String(copy)), copy);
}

void TestStartup::secondStartMovesNothing() {
    Fixture f;
    f.write(QStringLiteral("kvdata.new"), kSettings);
    {
        // The inner scope destroys the first app before the second is built on the same folder, as
        // with two separate runs.
        TestApp first(f);
        QVERIFY(runStartup(first.ctx).canRun);
    }
    // With a lab list present the second start must open nothing, whereas a fresh start opens
    // labs.exe once.
    f.write(QStringLiteral("labs/lab names.res"), {QStringLiteral("Lab One")});
    // Copies left over in an installed system are never used again.
    f.write(QStringLiteral("kvdata.new"), {QStringLiteral("other")});
    f.write(QStringLiteral("users.new"), {QStringLiteral("Intruder")});
    // Taken before the second start and compared byte for byte afterwards, so the stored initial
    // passwords may not be generated again.
    const QByteArray install = f.readBytes(QStringLiteral("kvinstall.ini"));

    TestApp second(f);
    const StartupOutcome out = runStartup(second.ctx);

    QVERIFY(out.canRun);
    QVERIFY(second.shell.opened.isEmpty());
    QCOMPARE(f.read(QStringLiteral("resource/kvdata.dat")), kSettings);
    // The first start had no users.new and left an empty roster. An empty roster still counts as
    // installed, so the name in the new copy must not be taken in.
    QCOMPARE(f.read(QStringLiteral("resource/users.res")), QStringList());
    QVERIFY(f.exists(QStringLiteral("kvdata.new")));
    QVERIFY(f.exists(QStringLiteral("users.new")));
    QCOMPARE(f.readBytes(QStringLiteral("kvinstall.ini")), install);
    QCOMPARE(second.prompter.messages, QStringList());
}

void TestStartup::calendarCopyIsUsedWhenPresent() {
    Fixture f;
    f.write(QStringLiteral("kvdata.new"), kSettings);
    const QStringList cal{QStringLiteral("8/5/2024"), QStringLiteral("6/27/2025"), QStringLiteral("12/25/2024")};
    f.write(QStringLiteral("cal.new"), cal);
    TestApp app(f);

    QVERIFY(runStartup(app.ctx).canRun);

    QVERIFY(!f.exists(QStringLiteral("cal.new")));
    // The supplied lines are kept as they are: 8/5/2024 gains no leading zero and no dash lines
    // are added. The first line becomes the first day of school, the second the last.
    QCOMPARE(f.read(QStringLiteral("resource/cal.res")), cal);
    QCOMPARE(app.ctx.state.FirstDayofSchool, QDate(2024, 8, 5));
    QCOMPARE(app.ctx.state.LastDayOfSchool, QDate(2025, 6, 27));
}

void TestStartup::noSettingsAnywhereStopsAndCreatesNothing() {
    Fixture f;
    f.write(QStringLiteral("users.new"), {QStringLiteral("Someone")});
    // Taken after users.new is written, so the comparison also proves that the roster copy is not
    // moved when the settings are missing.
    const QStringList before = entries(f);
    TestApp app(f);

    QVERIFY(!runStartup(app.ctx).canRun);

    QCOMPARE(app.prompter.messages.size(), 1);
    // Messages show paths with the platform's separators, so the expected path is converted before
    // the search.
    QVERIFY(app.prompter.messages[0].contains(QDir::toNativeSeparators(f.path(QStringLiteral("resource/kvdata.dat")))));
    QVERIFY(app.prompter.messages[0].contains(QStringLiteral("kvdata.new")));
    // A failed start ends with a code a login script can tell from Quit.
    QCOMPARE(app.end.codes, QList<int>{1});
    QCOMPARE(entries(f), before);
    QVERIFY(app.shell.opened.isEmpty());
}

void TestStartup::unreadableSettingsStop() {
    Fixture f;
    // A folder at this path exists but cannot be read as a file, which gives an unreadable file
    // without relying on permissions.
    QDir().mkpath(f.path(QStringLiteral("resource/kvdata.dat")));
    TestApp app(f);

    QVERIFY(!runStartup(app.ctx).canRun);

    QCOMPARE(app.prompter.messages.size(), 1);
    QVERIFY(app.prompter.messages[0].contains(QDir::toNativeSeparators(f.path(QStringLiteral("resource/kvdata.dat")))));
    QCOMPARE(app.end.codes, QList<int>{1});
}

void TestStartup::damagedFilesAreNamedAndKept_data() {
    // Column names and types must match the QFETCH calls in the test that uses them.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");  // empty: a folder stands where the file should be
    // The second line is a valid date, but the first line, which should hold the first day, is
    // dashes. The next row is the reverse case: a first day and nothing after it.
    QTest::newRow("calendar without dates")
        << "resource/cal.res" << QStringList{"----------", "6/30/2025", "----------", "3/4/2025"};
    QTest::newRow("calendar without a last day") << "resource/cal.res" << QStringList{"9/1/2024"};
    QTest::newRow("unreadable calendar") << "resource/cal.res" << QStringList();
    QTest::newRow("unreadable roster") << "resource/users.res" << QStringList();
    QTest::newRow("unreadable settings") << "resource/kvdata.dat" << QStringList();
    QTest::newRow("unreadable password store") << "pn32.dll" << QStringList();
    QTest::newRow("unreadable activity list") << "resource/usage.lst" << QStringList();
    QTest::newRow("unreadable pending exclusions") << "resource/pending.res" << QStringList();
    QTest::newRow("unreadable usage exclusions") << "resource/usage.res" << QStringList();
    QTest::newRow("unreadable installation settings") << "kvinstall.ini" << QStringList();
}

// A file that is there but cannot be used is reported by name and never
// replaced by a fresh default.
void TestStartup::damagedFilesAreNamedAndKept() {
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    Fixture f;
    f.writeInstalled({QStringLiteral("Ann")});
    // The installed file has to go first, since mkpath cannot create a folder where a file stands.
    QFile::remove(f.path(file));
    if (lines.isEmpty())
        QVERIFY(QDir().mkpath(f.path(file)));
    else
        f.write(file, lines);
    const QByteArray before = lines.isEmpty() ? QByteArray() : f.readBytes(file);
    TestApp app(f);

    (void)runStartup(app.ctx);  // what it says is the test; its outcome is not

    QVERIFY2(!app.prompter.messages.isEmpty(), "no message");
    // Startup may report more than one thing, so the messages are joined and it is enough that one
    // of them names the file.
    QVERIFY2(app.prompter.messages.join(u'\n').contains(QDir::toNativeSeparators(f.path(file))),
             qPrintable(app.prompter.messages.join(u'\n')));
    if (lines.isEmpty())
        QVERIFY(QFileInfo(f.path(file)).isDir());
    else
        QCOMPARE(f.readBytes(file), before);
}

void TestStartup::missingExtractorIsReportedAndStartupGoesOn() {
    Fixture f;
    f.write(QStringLiteral("kvdata.new"), kSettings);
    TestApp app(f);
    // The result is keyed by the full path that startup will open, and has to be set before the
    // start.
    app.shell.results.insert(f.path(QStringLiteral("labs.exe")), ShellOpener::kNotFound);

    const StartupOutcome out = runStartup(app.ctx);

    QVERIFY(out.canRun);
    QCOMPARE(app.prompter.messages,
             QStringList{QStringLiteral("Unable to extract sample lab data. The program could not complete setup and "
                                        "may not run properly.")});
    // Files other than the lab data must still be created when the extractor cannot be found.
    QVERIFY(f.exists(QStringLiteral("resource/cal.res")));
    QVERIFY(f.exists(QStringLiteral("resource/usage.lst")));
}

void TestStartup::signInFlagsAreReset() {
    Fixture f;
    f.writeInstalled({QStringLiteral("Ann")});
    TestApp app(f);
    // All three are set to true beforehand, so the test passes only if the start itself clears
    // them.
    app.ctx.state.IsManager = app.ctx.state.MustChangePass = app.ctx.state.AdminScheduling = true;

    QVERIFY(runStartup(app.ctx).canRun);

    QVERIFY(!app.ctx.state.IsManager);
    QVERIFY(!app.ctx.state.MustChangePass);
    QVERIFY(!app.ctx.state.AdminScheduling);
}

void TestStartup::legacyRecurringFilesAreConverted() {
    Fixture f;
    f.writeInstalled({QStringLiteral("Ann")});
    f.write(QStringLiteral("labs/Lab One/blocked.res"), {QStringLiteral("Art`Music`")});
    TestApp app(f);

    QVERIFY(runStartup(app.ctx).canRun);

    QVERIFY(!f.exists(QStringLiteral("labs/Lab One/blocked.res")));
    // Only the size of the converted file is checked, not its content. The old file must be gone
    // and the conversion must not prompt.
    QCOMPARE(f.readBytes(QStringLiteral("labs/Lab One/newblocked.res")).size(), 7210);
    QVERIFY(app.prompter.messages.isEmpty());
}

// Runs without a GUI application, so nothing reached from these tests may create a widget. The moc
// include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
