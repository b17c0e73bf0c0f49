#pragma once

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <memory>

#include "Fixture.h"
#include "days/DayFile.h"

// Day files in a compact form, for the tests of reading, assembling, scanning
// and saving them.
namespace kelvo::test::daylines {

inline const QString kLab = QStringLiteral("Lab One");
inline const QDate kMonday(2025, 3, 3);

// "holder/activity", "holder" or "" (free): one block in a compact form.
inline DayEntry entry(const QString& text) {
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text, QString()};
    return {text.left(slash), text.mid(slash + 1)};
}

inline QString specOf(const DayEntry& e) {
    return e.activity.trimmed().isEmpty() ? e.holder : e.holder + u'/' + e.activity.trimmed();
}

inline QStringList specs(const QList<DayEntry>& entries) {
    QStringList out;
    for (const DayEntry& e : entries)
        out << specOf(e);
    return out;
}

// The lines of a day file holding the given blocks, written out by hand.
inline QStringList fileLines(const QStringList& blockSpecs) {
    QStringList lines;
    for (const QString& s : blockSpecs) {
        const DayEntry e = entry(s);
        lines << (e.holder.isEmpty() ? QStringLiteral("--AVAILABLE--") : e.holder);
        lines << u'?' + e.activity;
    }
    return lines;
}

inline QString labFile(const QString& lab, const QString& file) {
    return QStringLiteral("labs/%1/%2").arg(lab, file);
}

inline QString dayPath(const QString& lab, const QDate& date) {
    return labFile(lab, DayFile::fileName(date));
}

inline QString longDate(const QDate& d) {
    return QLocale::system().toString(d, QLocale::LongFormat);
}

// A data directory with a school year around the dates used here and no inactive days.
inline std::unique_ptr<Fixture> dayFixture() {
    auto fx = std::make_unique<Fixture>();
    fx->write(QStringLiteral("resource/cal.res"),
              {"9/01/2024", "6/30/2025", "----------", "----------", "----------", "----------", "----------"});
    return fx;
}

}  // namespace kelvo::test::daylines
