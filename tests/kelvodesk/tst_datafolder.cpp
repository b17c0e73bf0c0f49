#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "Accessibility.h"
#include "FirstRunDialog.h"
#include "FirstRunDialogNames.h"
#include "Fixture.h"
#include "Reachability.h"
#include "RealInput.h"
#include "ScreenDriver.h"
#include "Unprivileged.h"
#include "core/DataFolder.h"

using namespace kelvo;
using namespace kelvo::test;

// Which folder holds the school's data: the command-line option, the
// workstation's setting, the user's setting, or the program's own folder; and
// the administrator's first-run choice when there is none.

namespace {

QString g_privilegeProblem;

enum class Folder { Missing, ReadOnly, Good };

// A folder in `base` in the state asked for.
QString makeFolder(const QString& base, const QString& name, Folder state) {
    const QString folder = base + u'/' + name;
    if (state == Folder::Missing)
        return folder;
    QDir().mkpath(folder);
    if (state == Folder::ReadOnly)
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther);
    return folder;
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

Q_DECLARE_METATYPE(Folder)
Q_DECLARE_METATYPE(kelvo::DataFolderSource)

class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void choice_data();
    void choice();
    void installedProgramFolderIsNeverChosen();
    void settingsFilesAreRead();
    void programFilesAreFound();
    void firstRunChecks_data();
    void firstRunChecks();
    void firstRunDialogIsReachable();
    void firstRunJourney();
    void firstRunRefusesWithMessage();

private:
    // Made once the test runs as the user it will stay, so it can write there.
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    QString settingsPath() const { return m_settingsDir->path(); }
};

void TestDataFolder::initTestCase() {
    g_privilegeProblem = becomeUnprivileged();
    m_settingsDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_settingsDir->isValid());
}

void TestDataFolder::init() {
    // The settings go to a folder of the test's own, never the real ones.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsPath());
    QFile::remove(userSettingsFile());
    qputenv("KELVO_SYSTEM_CONF", (settingsPath() + QStringLiteral("/system.conf")).toLocal8Bit());
    QFile::remove(settingsPath() + QStringLiteral("/system.conf"));
}

void TestDataFolder::choice_data() {
    QTest::addColumn<DataFolderSource>("source");
    QTest::addColumn<Folder>("state");
    const QList<QPair<const char*, DataFolderSource>> sources{{"option", DataFolderSource::Option},
                                                              {"system", DataFolderSource::System},
                                                              {"user", DataFolderSource::User},
                                                              {"none", DataFolderSource::Program}};
    const QList<QPair<const char*, Folder>> states{
        {"missing", Folder::Missing}, {"read-only", Folder::ReadOnly}, {"good", Folder::Good}};
    QTest::addColumn<bool>("readingIsEnough");
    for (const bool reading : {false, true})
        for (const auto& [sourceName, source] : sources)
            for (const auto& [stateName, state] : states)
                QTest::addRow("%s, %s, %s", reading ? "Dayglass" : "Kelvodesk", sourceName, stateName)
                    << source << state << reading;
}

// Each source with its folder missing, read-only or good, and every weaker
// source set to another good folder: a good folder is taken with its reason;
// a bad one is refused with a message naming it and how it was chosen, and
// the weaker sources are not fallen back to. With none set, the program's own
// folder serves only when the program can write there. Dayglass, which only
// reads, takes a read-only folder.
void TestDataFolder::choice() {
    QFETCH(DataFolderSource, source);
    QFETCH(Folder, state);
    QFETCH(bool, readingIsEnough);
    if (state == Folder::ReadOnly && !g_privilegeProblem.isEmpty())
        QSKIP(qPrintable(g_privilegeProblem));
    QTemporaryDir base;
    const QString other = makeFolder(base.path(), QStringLiteral("other"), Folder::Good);
    const QString folder = makeFolder(base.path(), QStringLiteral("school"), state);

    DataFolderSources from;
    from.systemPlace = QStringLiteral("/etc/kelvo/kelvo.conf");
    from.userPlace = QStringLiteral("/home/ann/.config/Kelvo/kelvo.conf");
    from.programFolder = other;
    from.readingIsEnough = readingIsEnough;
    const bool good = state == Folder::Good || (readingIsEnough && state == Folder::ReadOnly);
    switch (source) {
        case DataFolderSource::Option:
            from.option = folder;
            from.system = other;
            from.user = other;
            break;
        case DataFolderSource::System:
            from.system = folder;
            from.user = other;
            break;
        case DataFolderSource::User: from.user = folder; break;
        case DataFolderSource::Program:
        case DataFolderSource::None: from.programFolder = folder; break;
    }
    const QMap<DataFolderSource, QString> why{
        {DataFolderSource::Option, QStringLiteral("given with --data on the command line")},
        {DataFolderSource::System, QStringLiteral("set for this workstation in /etc/kelvo/kelvo.conf")},
        {DataFolderSource::User, QStringLiteral("set for this user in /home/ann/.config/Kelvo/kelvo.conf")},
        {DataFolderSource::Program, QStringLiteral("the folder that holds the program")}};

    const DataFolderChoice choice = chooseDataFolder(from);

    QCOMPARE(choice.usable(), good);
    if (source == DataFolderSource::Program && !good) {
        QCOMPARE(choice.source, DataFolderSource::None);
        QVERIFY2(choice.problem.startsWith(QStringLiteral("No data folder is chosen")), qPrintable(choice.problem));
    } else {
        QCOMPARE(choice.source, source);
        QCOMPARE(choice.folder, folder);
        QCOMPARE(choice.why, why[source]);
        if (!good) {
            QVERIFY2(choice.problem.contains(QDir::toNativeSeparators(folder)), qPrintable(choice.problem));
            QVERIFY2(choice.problem.contains(why[source]), qPrintable(choice.problem));
        }
    }
    // Nothing was made anywhere: not the missing folder, not a file elsewhere.
    QCOMPARE(QFileInfo::exists(folder), state != Folder::Missing);
    QCOMPARE(entries(other), QStringList());
    if (state != Folder::Missing)
        QCOMPARE(entries(folder), QStringList());
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Installed under /usr the program's folder is never the school's, even where
// it could be written (as by root): nothing is chosen and Kelvodesk asks.
void TestDataFolder::installedProgramFolderIsNeverChosen() {
    QTemporaryDir bin;
    DataFolderSources from;
    from.programFolder = bin.path();
    from.programHoldsData = false;
    const DataFolderChoice choice = chooseDataFolder(from);
    QCOMPARE(choice.source, DataFolderSource::None);
    QVERIFY(!choice.usable());
    QCOMPARE(entries(bin.path()), QStringList());
}

// The workstation's INI file beats the user's, whose value the first-run
// choice writes; messages name the files they came from.
void TestDataFolder::settingsFilesAreRead() {
    QTemporaryDir base;
    const QString mine = makeFolder(base.path(), QStringLiteral("mine"), Folder::Good);
    const QString school = makeFolder(base.path(), QStringLiteral("school"), Folder::Good);
    QCOMPARE(saveUserDataFolder(mine), QString());
    DataFolderChoice choice = chooseDataFolder(readDataFolderSources(QString(), base.path()));
    QCOMPARE(choice.source, DataFolderSource::User);
    QCOMPARE(choice.folder, mine);
    QVERIFY2(choice.why.contains(QDir::toNativeSeparators(userSettingsFile())), qPrintable(choice.why));

    const QString system = settingsPath() + QStringLiteral("/system.conf");
    QFile conf(system);
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nDataFolder=" + school.toUtf8() + "\n");
    conf.close();
    choice = chooseDataFolder(readDataFolderSources(QString(), base.path()));
    QCOMPARE(choice.source, DataFolderSource::System);
    QCOMPARE(choice.folder, school);
    QCOMPARE(choice.why, QStringLiteral("set for this workstation in ") + QDir::toNativeSeparators(system));

    choice = chooseDataFolder(readDataFolderSources(mine, base.path()));
    QCOMPARE(choice.source, DataFolderSource::Option);
    QCOMPARE(choice.folder, mine);
}

// Beside the program when its first-run copies are there (a folder of its
// own, Windows); in <prefix>/share/kelvo when installed under a prefix.
void TestDataFolder::programFilesAreFound() {
    QTemporaryDir prefix;
    const QString bin = prefix.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    QDir().mkpath(prefix.path() + QStringLiteral("/share/kelvo"));
    QFile(prefix.path() + QStringLiteral("/share/kelvo/kvdata.new")).open(QIODevice::WriteOnly);

    ProgramFiles files = ProgramFiles::find(bin);
    QVERIFY(!files.beside);
    QCOMPARE(files.share, prefix.path() + QStringLiteral("/share/kelvo"));
    QCOMPARE(files.helpers, prefix.path() + QStringLiteral("/libexec/kelvo"));
    QVERIFY(!readDataFolderSources(QString(), bin).programHoldsData);

    QFile(bin + QStringLiteral("/kvdata.new")).open(QIODevice::WriteOnly);
    files = ProgramFiles::find(bin);
    QVERIFY(files.beside);
    QCOMPARE(files.share, bin);
    QCOMPARE(files.helpers, bin);
}

void TestDataFolder::firstRunChecks_data() {
    QTest::addColumn<bool>("newSchool");
    QTest::addColumn<QString>("folder");   // relative to the test's base folder
    QTest::addColumn<QString>("problem");  // the start of the refusal; empty when accepted
    QTest::newRow("new, a folder not yet there") << true << "new/school"
                                                 << "";
    QTest::newRow("new, an empty folder") << true << "empty"
                                          << "";
    QTest::newRow("new, a folder with files") << true << "used"
                                              << "The folder";
    QTest::newRow("new, inside the program's folder") << true << "program/school"
                                                      << "The folder";
    QTest::newRow("new, a file") << true << "used/note.txt"
                                 << "The data folder";
    QTest::newRow("existing, a school") << false << "school"
                                        << "";
    QTest::newRow("existing, no settings file") << false << "used"
                                                << "The folder";
    QTest::newRow("existing, missing") << false << "gone"
                                       << "The data folder";
}

void TestDataFolder::firstRunChecks() {
    QFETCH(bool, newSchool);
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    QTemporaryDir base;
    QDir().mkpath(base.path() + QStringLiteral("/empty"));
    QDir().mkpath(base.path() + QStringLiteral("/program"));
    QDir().mkpath(base.path() + QStringLiteral("/used"));
    QFile(base.path() + QStringLiteral("/used/note.txt")).open(QIODevice::WriteOnly);
    QDir().mkpath(base.path() + QStringLiteral("/school/resource"));
    QFile(base.path() + QStringLiteral("/school/resource/kvdata.dat")).open(QIODevice::WriteOnly);

    const QString path = base.path() + u'/' + folder;
    const QString found =
        newSchool ? newSchoolProblem(path, {base.path() + QStringLiteral("/program")}) : existingSchoolProblem(path);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.startsWith(problem) && found.contains(QDir::toNativeSeparators(path)), qPrintable(found));
    // A check creates nothing.
    QVERIFY(!QFileInfo::exists(base.path() + QStringLiteral("/new")));
}

void TestDataFolder::firstRunDialogIsReachable() {
    TestPrompter prompter;
    FirstRunDialog dialog(prompter, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(unreachableControls(&dialog), QStringList());
    QCOMPARE(unnamedControls(&dialog), QStringList());
}

// The administrator picks "new school", types a folder and presses Continue:
// the folder is made, the user's setting names it, and the next choice
// finds it there.
void TestDataFolder::firstRunJourney() {
    QTemporaryDir base;
    const QString program = makeFolder(base.path(), QStringLiteral("program"), Folder::Good);
    const QString school = base.path() + QStringLiteral("/share/school");
    TestPrompter prompter;
    FirstRunDialog dialog(prompter, {program});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    clickAt(find<QRadioButton>(&dialog, firstrun::kExistingSchool));
    clickAt(find<QRadioButton>(&dialog, firstrun::kNewSchool));
    QVERIFY(find<QRadioButton>(&dialog, firstrun::kNewSchool)->isChecked());
    auto* folder = find<QLineEdit>(&dialog, firstrun::kFolder);
    clickAt(folder);
    QTest::keyClicks(folder, QDir::toNativeSeparators(school));
    realClick(&dialog, firstrun::kContinue);

    QCOMPARE(prompter.messages, QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.folder(), school);
    QVERIFY(QFileInfo(school).isDir());
    QCOMPARE(entries(program), QStringList());
    const DataFolderChoice choice = chooseDataFolder(readDataFolderSources(QString(), program));
    QCOMPARE(choice.source, DataFolderSource::User);
    QCOMPARE(choice.folder, school);
}

// A refused folder is named in a message, the dialog stays with the typed
// text for another try, and Quit leaves without a setting.
void TestDataFolder::firstRunRefusesWithMessage() {
    QTemporaryDir base;
    const QString program = makeFolder(base.path(), QStringLiteral("program"), Folder::Good);
    TestPrompter prompter;
    FirstRunDialog dialog(prompter, {program});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    realClick(&dialog, firstrun::kContinue);
    QCOMPARE(prompter.messages, QStringList{QStringLiteral("Type or browse for a folder first.")});

    auto* folder = find<QLineEdit>(&dialog, firstrun::kFolder);
    clickAt(folder);
    QTest::keyClicks(folder, program + QStringLiteral("/school"));
    QTest::keyClick(folder, Qt::Key_Return);
    QCOMPARE(prompter.messages.size(), 2);
    QVERIFY2(prompter.messages[1].contains(QStringLiteral("part of the installed program")),
             qPrintable(prompter.messages[1]));
    QVERIFY(dialog.isVisible());
    QCOMPARE(entries(program), QStringList());

    realClick(&dialog, firstrun::kQuit);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QFileInfo::exists(userSettingsFile()));
}

QTEST_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
