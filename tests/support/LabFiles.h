#pragma once

#include <QString>

#include "Fixture.h"

// Resources as the resource setup screen and its rules find them.
namespace kelvo::test::labfiles {

inline const QString kList = QStringLiteral("labs/lab names.res");
inline const QString kPending = QStringLiteral("resource/pending.res");
inline const QString kUsage = QStringLiteral("resource/usage.res");

// Three resources, the second locked, with blank lines between them in the list;
// the locked one has archived day files. Both exclusion lists name resources
// around blank and padded lines.
inline void writeLabs(const Fixture& f) {
    f.write(kList, {"Lab A", "", "*Lab B", "   ", "Computer Cart"});
    f.write(QStringLiteral("labs/Lab A/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Lab A/25-03-03.sch"), {"Teacher, Tom", "?"});
    f.write(QStringLiteral("labs/Lab B/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(QStringLiteral("labs/Lab B/newblocked.res"), {"x"});
    f.write(QStringLiteral("labs/Lab B/emailsettings.res"), {"on"});
    f.write(QStringLiteral("labs/Lab B/archived/24-09-03.sch"), {"Teacher, Tom", "?"});
    f.write(QStringLiteral("labs/Computer Cart/labdata.res"), {"local", "Periods", "45", "1", "6"});
    f.write(kPending, {"Lab C", "", " Lab A ", "Lab B", "lab a"});
    f.write(kUsage, {"Lab B", "  ", "Lab A"});
}

}  // namespace kelvo::test::labfiles
