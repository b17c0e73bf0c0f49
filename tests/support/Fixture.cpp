/*
 * Builds a small data directory in a temporary folder and reads it back for checks, either as
 * decoded lines or as raw bytes. The line writers all pass through crlf and writeBytes, so
 * encoding, line ends and the making of folders are settled in one place. writeInstalled builds on
 * writeSettings and adds the other files of a working system. TestApp then sets a context with a
 * fixed clock and recording fakes over such a directory.
 */
#include "Fixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "Theme.h"
#include "core/TextFile.h"

namespace kelvo::test {

// The last line is ended too: "a" and "b" give "a\r\nb\r\n", while an empty list gives no bytes.
QByteArray crlf(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += encodeCp1252(l) + "\r\n";
    return bytes;
}

QStringList paddedSettings(std::initializer_list<std::pair<int, QString>> changes) {
    QStringList lines{"reserved one ",
                      "  reserved two",
                      "",
                      "",
                      "nill",
                      "nolimit",
                      "0",
                      "Welcome  to the test school",
                      "-----",
                      "reserved ten",
                      "Closed that day ",
                      "use",
                      "",
                      "Test Sch\u00f6ol",
                      "after fourteen"};
    // Numbers must lie between 1 and 15, as they index the list directly: {5, "x"} replaces
    // lines[4], the "nill" above.
    for (const auto& [number, text] : changes)
        lines[number - 1] = text;
    return lines;
}

// KELVO_FIXTURE_ROOT puts the data directories elsewhere, such as on a
// mounted file share, to run the same tests against it.
Fixture::Fixture()
    : m_dir(qEnvironmentVariableIsEmpty("KELVO_FIXTURE_ROOT")
                ? QDir::tempPath() + QStringLiteral("/kelvo-fixture-XXXXXX")
                : qEnvironmentVariable("KELVO_FIXTURE_ROOT") + QStringLiteral("/kelvo-fixture-XXXXXX")) {
    m_dir.setAutoRemove(true);
}

void Fixture::write(const QString& relative, const QStringList& lines) const {
    writeBytes(relative, crlf(lines));
}

void Fixture::writeBytes(const QString& relative, const QByteArray& bytes) const {
    const QString p = path(relative);
    // Opening a file for writing makes no folders, so the parents must exist first.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QStringList Fixture::read(const QString& relative) const {
    return readLines(path(relative)).lines;
}

// A file that cannot be opened gives the same empty result as an empty one; exists tells a missing
// file from an empty one.
QByteArray Fixture::readBytes(const QString& relative) const {
    QFile f(path(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Fixture::exists(const QString& relative) const {
    return QFileInfo::exists(path(relative));
}

QStringList Fixture::snapshot() const {
    QStringList out;
    QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(root()).relativeFilePath(it.filePath());
        // A folder ends in a slash and a file carries its bytes in hex, so "Hi" in a.txt becomes
        // "a.txt=4869" and an empty folder still shows.
        out << (it.fileInfo().isDir() ? rel + u'/' : rel + u'=' + QString::fromLatin1(readBytes(rel).toHex()));
    }
    // The directory iterator promises no order, so without sorting two equal trees could compare
    // as different.
    out.sort();
    return out;
}

void Fixture::writeSettings(const QString& passwordMode, const QString& adminRecord) const {
    write(QStringLiteral("resource/kvdata.dat"),
          {QStringLiteral("reserved one"), QStringLiteral("reserved two"), adminRecord, QString(), passwordMode,
           QStringLiteral("nolimit"), QStringLiteral("0"), QStringLiteral("Welcome to the test school"),
           QStringLiteral("-----"), QStringLiteral("reserved ten"), QStringLiteral("Closed that day"),
           QStringLiteral("no use"), QStringLiteral("reserved thirteen"), QStringLiteral("Test School")});
}

void Fixture::writeInstalled(const QStringList& roster, const QStringList& store, const QString& passwordMode) const {
    writeSettings(passwordMode);
    write(QStringLiteral("resource/users.res"), roster);
    write(QStringLiteral("pn32.dll"), store);
    write(QStringLiteral("resource/cal.res"),
          {QStringLiteral("9/01/2024"), QStringLiteral("6/30/2025"), QStringLiteral("----------"),
           QStringLiteral("----------"), QStringLiteral("----------"), QStringLiteral("----------"),
           QStringLiteral("----------")});
    write(QStringLiteral("labs/lab names.res"), {QStringLiteral("Lab One")});
}

// Members are built in the order they are declared, so the clock, prompter, shell and end exist
// before ctx receives them.
TestApp::TestApp(const Fixture& fixture, const QDate& today)
    : clock(QDateTime(today, QTime(9, 0))), ctx{fixture.dir(),          clock,         prompter, shell, end,
                                                InstallationSettings(), ProgramState()} {
    ctx.install.setRecordIterations(kTestIterations);
    // The screens are seen in the programs' own colours, as at start-up.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        theme::apply(*app);
}

}  // namespace kelvo::test
