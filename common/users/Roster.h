#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;
class InstallationSettings;

// The user roster resource/users.res and the password store pn32.dll, kept
// parallel line by line: line n of the store is the password record of the
// user on roster line n. A missing or empty store line means the initial user
// password.
namespace Roster {

constexpr QChar kManagerFlag = u'*';
constexpr QChar kMustChangeFlag = u'+';

struct Line {
    QChar flag;  // '*', '+' or null
    QString name;
};

// The flag (if the first character is one) and the rest of the line.
Line split(const QString& rosterLine);

struct Lookup {
    int line = 0;  // 1-based; 0 when not found
    bool isManager = false;
    bool mustChange = false;
    bool found() const { return line > 0; }
};

// The first line whose name, after removing a leading "*" and then a leading
// "+", equals the chosen name exactly.
Lookup find(const QStringList& rosterLines, const QString& name);

// The names offered on the sign-in list: one leading flag removed, blank
// names skipped, in roster order.
QStringList signInNames(const QStringList& rosterLines);

// The record that applies to roster line n (1-based) of the store.
QString recordFor(const QStringList& storeLines, int line, const InstallationSettings& install);

// The file operations. Each returns an error text naming the file, or empty.
[[nodiscard]] QString load(const DataDir& dir, QStringList& rosterLines);
[[nodiscard]] QString loadStore(const DataDir& dir, QStringList& storeLines);

// Verifies a typed password for roster line n against the store as it is on disk.
// A store that cannot be read verifies nothing; the error says why.
[[nodiscard]] bool verifyPassword(const DataDir& dir, const InstallationSettings& install, int line,
                                  const QString& typed, QString* error = nullptr);

[[nodiscard]] QString setPassword(const DataDir& dir, const InstallationSettings& install, int line,
                                  const QString& password);

// Replaces the first line that, trimmed, is "+" and the trimmed name (blanks
// after the "+" ignored) by the name.
[[nodiscard]] QString clearMustChange(const DataDir& dir, const QString& name);

// Writes both files together, line i of each, so they end with the same number of lines.
// The store goes first; when the roster then cannot be written the old store is
// put back, and if even that fails the error says the two may no longer match.
[[nodiscard]] QString saveUsers(const DataDir& dir, const QStringList& rosterLines, const QStringList& records);

// Puts "+" in front of every line that carries no flag.
[[nodiscard]] QString setMustChangeForAll(const DataDir& dir);

}  // namespace Roster

}  // namespace kelvo
