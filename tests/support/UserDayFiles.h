#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTest>

#include "Fixture.h"

// Day files that name users, for the tests of renaming and deleting a user:
// what a rewrite should change and what it must leave untouched.
namespace kelvo::test::userdays {

inline const QString kOne3 = QStringLiteral("labs/Lab One/25-03-03.sch");
inline const QString kOne4 = QStringLiteral("labs/Lab One/25-03-04.sch");
inline const QString kTwo3 = QStringLiteral("labs/Lab Two/25-03-03.sch");
inline const QString kTwo5 = QStringLiteral("labs/Lab Two/25-03-05.sch");
inline const QString kArchived = QStringLiteral("labs/Lab Two/archived/24-09-03.sch");
inline const QDateTime kLongAgo(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);

// Two resources with day files naming "Ann", "Mary Ann" and "Boss" among free
// blocks and activities; one file names only "Mary Ann"; an archived file names "Ann".
inline void writeDayFiles(const Fixture& f) {
    f.write(QStringLiteral("labs/lab names.res"), {"Lab One", "Lab Two"});
    f.write(QStringLiteral("labs/Lab One/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(kOne3, {"Ann", "?Science", "Mary Ann", "?Art", "--AVAILABLE--", "?", "Boss", "?Staff"});
    f.write(kOne4, {"Ann", "Boss", "?Math", "Ann"});
    f.write(kTwo3, {"Boss", "?", "Ann", "?Ann"});
    f.write(kTwo5, {"Mary Ann", "?", "--AVAILABLE--", "?", "Ann ", "?"});
    f.write(kArchived, {"Ann", "?Old"});
}

// Every file under labs/ with its bytes.
inline QMap<QString, QByteArray> labFiles(const Fixture& f) {
    QMap<QString, QByteArray> out;
    QDirIterator it(f.path(QStringLiteral("labs")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(f.root()).relativeFilePath(it.next());
        out.insert(rel, f.readBytes(rel));
    }
    return out;
}

inline void setOld(const Fixture& f, const QString& rel) {
    QFile file(f.path(rel));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
}

// The day files a rewrite should leave: the given files changed, every other one
// byte for byte and untouched (not even written again).
inline void compareLabs(const Fixture& f, const QMap<QString, QByteArray>& before,
                        const QMap<QString, QStringList>& changed) {
    const QMap<QString, QByteArray> after = labFiles(f);
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (changed.contains(it.key())) {
            QCOMPARE(f.read(it.key()), changed[it.key()]);
        } else {
            QCOMPARE(after[it.key()], it.value());
            if (it.key().endsWith(QStringLiteral(".sch")))
                QCOMPARE(QFileInfo(f.path(it.key())).lastModified(), kLongAgo);
        }
    }
}

}  // namespace kelvo::test::userdays
