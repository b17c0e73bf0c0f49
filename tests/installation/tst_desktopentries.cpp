/*
 * Runs the CMake script that fills in a desktop entry, for folders with awkward names, and reads
 * the result back the way a desktop would. Decoding has two layers: unescapeValue undoes the
 * escapes of a string value, and execProgram then applies the quoting rules of Exec on top, while
 * Path and Icon need the first layer alone. Where desktop-file-validate is installed, it judges
 * the entry as well.
 */
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "core/TextFile.h"

using namespace kelvo;

// The desktop entries an installation writes name the folder it was installed
// in, whatever characters that folder's name holds: a desktop must read the
// program's path back exactly, and the entry must pass the desktop's own check.

namespace {

// A string value as a desktop reads it: "\\" is a backslash; \s, \n, \t, \r.
QString unescapeValue(const QString& value) {
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // Taking the next character here keeps the second of two backslashes from starting an
        // escape of its own. An unlisted pair loses its backslash: \$ turns into $, which
        // execProgram rejects, so Exec has to hold \\$ for a dollar.
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;  // "\\", and what the quoting below reads
    }
    return out;
}

// The first argument of an Exec value, read as a desktop launches it; empty
// with `error` set when the value breaks a rule.
QString execProgram(const QString& exec, QString* error) {
    // The value's escapes come off before the quoting is read. One backslash in a folder name
    // therefore takes four in Exec: four become two here, and the loop below makes one of them.
    const QString value = unescapeValue(exec);
    if (!value.startsWith(u'"')) {
        *error = QStringLiteral("the program is not quoted");
        return {};
    }
    QString program;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value[i];
        // An unescaped quote ends the program; arguments after it are not looked at.
        if (c == u'"')
            return program;
        if (c == u'\\') {
            // A backslash in last place yields the null character, which the check below refuses.
            const QChar next = i + 1 < value.size() ? value[i + 1] : QChar();
            if (next != u'"' && next != u'`' && next != u'$' && next != u'\\') {
                *error = QStringLiteral("a backslash before '%1'").arg(next);
                return {};
            }
            program += next;
            ++i;
        } else if (c == u'`' || c == u'$') {
            *error = QStringLiteral("'%1' unescaped in a quoted argument").arg(c);
            return {};
        } else if (c == u'%') {
            // A percent sign must be doubled: 100%%f gives 100%f, while a single one would be read
            // as the field code %f.
            if (i + 1 == value.size() || value[i + 1] != u'%') {
                *error = QStringLiteral("a lone '%' starts a field code");
                return {};
            }
            program += c;
            ++i;
        } else {
            program += c;
        }
    }
    *error = QStringLiteral("the quote is not closed");
    return {};
}

QString valueOf(const QStringList& lines, const QString& key) {
    // The equals sign is part of the match, so a longer key with the same beginning is passed
    // over. The first match wins, whatever group it is in.
    for (const QString& line : lines)
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    return {};
}

}  // namespace

class TestDesktopEntries : public QObject {
    Q_OBJECT
private slots:
    void entriesNameTheFolder_data();
    void entriesNameTheFolder();
};

void TestDesktopEntries::entriesNameTheFolder_data() {
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << "Kelvo";
    QTest::newRow("blank") << "Kelvo share";
    QTest::newRow("double quote") << "Kelvo \"main\"";
    QTest::newRow("backquote") << "Kelvo `main`";
    QTest::newRow("dollar") << "Kelvo $HOME";
    QTest::newRow("backslash") << "Kelvo\\share";
    QTest::newRow("percent") << "Kelvo 100%f";
    QTest::newRow("all at once") << "K \"`$\\% s";
}

void TestDesktopEntries::entriesNameTheFolder() {
    QFETCH(QString, folderName);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));

    for (const QString& program : {QStringLiteral("kelvodesk"), QStringLiteral("dayglass")}) {
        const QString entry = tmp.filePath(program + QStringLiteral(".desktop"));
        QProcess cmake;
        // The arguments reach CMake without a shell, so $HOME and backquotes arrive as written.
        // The -D definitions have to come before -P for the script to see them.
        cmake.start(QStringLiteral(KELVO_CMAKE), {QStringLiteral("-DKELVO_DIR=") + folder,
                                                  QStringLiteral("-DKELVO_ENTRY_TEMPLATE=" KELVO_ENTRY_TEMPLATES "/") +
                                                      program + QStringLiteral(".desktop.in"),
                                                  QStringLiteral("-DKELVO_ENTRY_OUTPUT=") + entry, QStringLiteral("-P"),
                                                  QStringLiteral(KELVO_ENTRY_SCRIPT)});
        QVERIFY(cmake.waitForFinished(60000));
        QVERIFY2(cmake.exitCode() == 0, cmake.readAllStandardError().constData());

        const ReadResult read = readLines(entry);
        QVERIFY2(read.ok, qPrintable(read.error));
        QString error;
        QCOMPARE(execProgram(valueOf(read.lines, QStringLiteral("Exec")), &error), folder + u'/' + program);
        QCOMPARE(error, QString());
        // Path and Icon have no quoting layer, so a percent sign stays single in them.
        QCOMPARE(unescapeValue(valueOf(read.lines, QStringLiteral("Path"))), folder);
        QCOMPARE(unescapeValue(valueOf(read.lines, QStringLiteral("Icon"))),
                 folder + QStringLiteral("/desktop/") + program + QStringLiteral(".png"));

        if (validator.isEmpty())
            continue;
        QProcess validate;
        validate.start(validator, {entry});
        QVERIFY(validate.waitForFinished(60000));
        QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
    }
    // Skipping comes last so that the read-back checks have already run for both programs.
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is not installed (scripts/install-deps.sh installs it)");
}

QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
