/*
 * Loads the two initial password records from a file of key=value lines and supplies those that
 * are absent. load finds the lines of both keys, takes their values, makes a record of the default
 * password for a key not found, and writes the file back only when it added something; other lines
 * are kept.
 */
#include "users/InstallationSettings.h"

#include <QStringList>

#include "core/TextFile.h"

namespace kelvo {

namespace {

// The one place the default initial password is written down. An installation
// changes it by replacing the records in its settings file.
const QString kDefaultInitialPassword = QStringLiteral("marigold");

const QString kUserKey = QStringLiteral("InitialUserPassword");
const QString kAdminKey = QStringLiteral("InitialAdminPassword");

}  // namespace

QString InstallationSettings::load(const QString& path) {
    m_initialUser.clear();
    m_initialAdmin.clear();
    const ReadResult r = readLines(path);
    if (!r.ok && !r.missing)
        return r.error;

    QStringList lines = r.lines;
    int userLine = -1;
    int adminLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = lines[i].left(eq).trimmed();
        // The first line with a key counts; later ones stay in the file unused.
        if (key == kUserKey && userLine < 0)
            userLine = i;
        else if (key == kAdminKey && adminLine < 0)
            adminLine = i;
    }
    // Cut at the first '=', so a value may itself contain that sign.
    auto valueOf = [&lines](int line) { return lines[line].mid(lines[line].indexOf(u'=') + 1).trimmed(); };

    bool changed = false;
    if (userLine >= 0) {
        m_initialUser = valueOf(userLine);
    } else {
        // Uses the work factor in force now, so setRecordIterations must come before load to
        // affect it.
        m_initialUser = makeRecord(kDefaultInitialPassword);
        lines.append(kUserKey + u'=' + m_initialUser);
        changed = true;
    }
    if (adminLine >= 0) {
        m_initialAdmin = valueOf(adminLine);
    } else {
        m_initialAdmin = makeRecord(kDefaultInitialPassword);
        lines.append(kAdminKey + u'=' + m_initialAdmin);
        changed = true;
    }
    if (changed)
        return writeLines(path, lines);
    return {};
}

}  // namespace kelvo
