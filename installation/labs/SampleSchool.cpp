#include "SampleSchool.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "DataDir.h"
#include "TextFile.h"

namespace kelvo {

namespace {

struct SampleResource {
    QString entry;  // as listed, lock marker included
    QString bareName;
    QStringList timetable;
};

QList<SampleResource> sampleResources() {
    return {
        {QStringLiteral("Computer Lab 1"), QStringLiteral("Computer Lab 1"),
         {QStringLiteral("local"), QStringLiteral("Times"), QStringLiteral("30"), QStringLiteral("8:00:00 AM"),
          QStringLiteral("3:30:00 PM")}},
        {QStringLiteral("Computer Lab 2"), QStringLiteral("Computer Lab 2"),
         {QStringLiteral("local"), QStringLiteral("Periods"), QStringLiteral("50"), QStringLiteral("1"),
          QStringLiteral("7")}},
        {QStringLiteral("Science Room"), QStringLiteral("Science Room"),
         {QStringLiteral("local"), QStringLiteral("Custom"), QStringLiteral("Before School"), QStringLiteral("30"),
          QStringLiteral("Block A"), QStringLiteral("80"), QStringLiteral("Block B"), QStringLiteral("80"),
          QStringLiteral("Lunch"), QStringLiteral("40"), QStringLiteral("Block C"), QStringLiteral("80"),
          QStringLiteral("Block D"), QStringLiteral("80"), QStringLiteral("After School"), QStringLiteral("60")}},
        {QStringLiteral("Laptop Cart A"), QStringLiteral("Laptop Cart A"),
         {QStringLiteral("local"), QStringLiteral("Times"), QStringLiteral("60"), QStringLiteral("7:30:00 AM"),
          QStringLiteral("4:00:00 PM")}},
        {QStringLiteral("*Media Center"), QStringLiteral("Media Center"),
         {QStringLiteral("local"), QStringLiteral("Periods"), QStringLiteral("50"), QStringLiteral("1"),
          QStringLiteral("7")}},
    };
}

}  // namespace

QString writeSampleSchool(const DataDir& dir) {
    if (QFileInfo::exists(dir.resourceList()))
        return {};
    QStringList entries;
    for (const SampleResource& r : sampleResources()) {
        const QString folder = dir.labsFolder() + u'/' + r.bareName;
        if (!QDir().mkpath(folder))
            return QStringLiteral("Unable to create the folder %1.").arg(QDir::toNativeSeparators(folder));
        const QString timetable = folder + QStringLiteral("/labdata.res");
        if (!QFileInfo::exists(timetable))
            if (QString err = writeLines(timetable, r.timetable); !err.isEmpty())
                return err;
        entries.append(r.entry);
    }
    // The list last: its presence tells start-up that the sample is complete.
    return writeLines(dir.resourceList(), entries);
}

}  // namespace kelvo
