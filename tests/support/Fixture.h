#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>

#include "AppContext.h"
#include "Fakes.h"

namespace kelvo::test {

// Work factor of password records made in tests: the format is the same, only cheaper.
constexpr int kTestIterations = 1000;

// Lines as the programs write them: each in the Windows code page, ended by CRLF.
QByteArray crlf(const QStringList& lines);

// The lines of a settings file with blanks, padding, a line past the fourteenth
// and a character outside ASCII, so a writer that touched anything but its own
// lines would show. `changes` replace lines by number (from 1).
QStringList paddedSettings(std::initializer_list<std::pair<int, QString>> changes = {});

// A tiny data directory in a temporary folder.
class Fixture {
public:
    Fixture();

    QString root() const { return m_dir.path(); }
    DataDir dir() const { return DataDir(m_dir.path()); }
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    // Writes lines with CRLF, creating folders as needed.
    void write(const QString& relative, const QStringList& lines) const;
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    QStringList read(const QString& relative) const;
    QByteArray readBytes(const QString& relative) const;
    bool exists(const QString& relative) const;

    // Every folder and file under the data directory with its bytes, sorted:
    // two equal snapshots show that nothing was created, changed or removed.
    QStringList snapshot() const;

    // A settings file of 14 lines with the given password mode (line 5) and admin record (line 3).
    void writeSettings(const QString& passwordMode = QStringLiteral("nill"), const QString& adminRecord = {}) const;

    // An installed system: settings, roster, password store, calendar and resource list in place.
    void writeInstalled(const QStringList& roster, const QStringList& store = {},
                        const QString& passwordMode = QStringLiteral("nill")) const;

private:
    QTemporaryDir m_dir;
};

// The fakes and a context over a fixture, as the application would wire them.
struct TestApp {
    explicit TestApp(const Fixture& fixture, const QDate& today = QDate(2025, 3, 3));

    FixedClock clock;
    TestPrompter prompter;
    RecordingShell shell;
    RecordingEnd end;
    TestNavigator navigator;
    AppContext ctx;
};

}  // namespace kelvo::test
