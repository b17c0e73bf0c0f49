#include "MonitorRules.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include "core/DataDir.h"
#include "days/DayFile.h"
#include "resources/ResourceList.h"
#include "school/Calendar.h"

namespace kelvo::MonitorRules {

QString timeLabel(const QTime& time) {
    if (time.hour() > 12)
        return QStringLiteral("%1:%2").arg(time.hour() - 12).arg(time.minute(), 2, 10, QLatin1Char('0'));
    return time.toString(QStringLiteral("hh:mm"));
}

QString dayHeading(const QDate& date) {
    return QLocale::system().toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

Menu menuFor(const QStringList& resources) {
    Menu menu;
    menu.resources = resources.mid(0, kMenuResources);
    menu.divider = resources.isEmpty() ? kNoResources : kDividerCaption;
    return menu;
}

QString dayLine(const DayBlock& block) {
    QString caption = block.label;
    if (caption.size() < kCaptionWidth)
        caption += QString(kCaptionWidth - caption.size(), u'.');
    // A recurring entry wins over the day file. Whether the label was added is
    // known here, so a caption that happens to end without dots, or a label
    // that ends with them, cannot be taken for the other.
    if (block.recurring())
        return caption + block.recurringLabel.trimmed();
    const QString holder = block.fromFile.holder.trimmed();
    return caption.trimmed() + (holder.isEmpty() || holder == kAvailable ? kFreeMark : holder);
}

QStringList dayLines(const QList<DayBlock>& blocks) {
    QStringList lines;
    lines.reserve(blocks.size());
    for (const DayBlock& b : blocks)
        lines << dayLine(b);
    return lines;
}

bool readStart(const DataDir& dir, Start& out) {
    out = Start();
    QList<ResourceEntry> entries;
    if (!ResourceList::read(dir, entries).isEmpty())
        return false;
    Calendar::CalendarData cal;
    if (!Calendar::read(dir, cal).isEmpty() || !cal.first.isValid() || !cal.last.isValid())
        return false;
    for (const ResourceEntry& e : entries)
        out.resources << e.bareName;
    out.firstDay = cal.first;
    out.lastDay = cal.last;
    out.inactive = cal.inactive;
    return true;
}

QDate nearestSchoolDay(const QDate& today, const QDate& first, const QDate& last) {
    if (!first.isValid() || !last.isValid() || first > last)
        return today;
    return std::clamp(today, first, last);
}

ShownDay layOut(const DataDir& dir, const QString& resource, const QDate& date, const QStringList& allResources) {
    ShownDay shown;
    const QString folder = dir.resourceFolder(resource);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        shown.kind = ShownDay::Kind::NoFolder;
        return shown;
    }
    const LoadedDay day = loadDay(dir, resource, date);
    if (!day.error.isEmpty()) {
        shown.kind = ShownDay::Kind::Unreadable;
        shown.error = day.error;
        return shown;
    }
    if (!day.setUp) {
        shown.kind = ShownDay::Kind::NotSetUp;
        return shown;
    }
    if (day.dayFileMissing) {
        // A share the monitor may not write to still shows the day: a missing
        // file reads as a free day, so a failed creation loses nothing.
        (void)DayFile::createMissing(dir, allResources, date);
    }
    shown.lines = dayLines(day.blocks);
    return shown;
}

QList<FileStamp> inputsOf(const DataDir& dir, const QString& resource, const QDate& date) {
    QList<FileStamp> out;
    for (const QString& path : {dir.timetableFile(resource), dir.recurringFile(resource),
                                dir.legacyRecurringFile(resource), dir.calendarFile(), dir.dayFile(resource, date)})
        out.append(FileStamp::of(path));
    return out;
}

}  // namespace kelvo::MonitorRules
