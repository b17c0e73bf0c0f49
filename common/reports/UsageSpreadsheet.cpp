/*
 * Turns the figures of a finished statistics run into comma-separated lines for one report item
 * and writes such lines to the spreadsheet file. The item picks a builder, which only reads the
 * run: by resource position for hours and capacity, by index into the run's name lists for users
 * and activities. Nothing here gathers, so the run must already hold what the item needs; a
 * position never gathered reads as 0. The user and activity builders can give a message in place
 * of lines.
 */
#include "reports/UsageSpreadsheet.h"

#include <cmath>

#include "core/DataDir.h"
#include "core/Rounding.h"
#include "core/TextFile.h"
#include "reports/ReportFormat.h"

namespace kelvo::UsageSpreadsheet {

using UsageReport::Item;
using UsageReport::Resource;

namespace {

const QString kBlankLine = QStringLiteral(" ");
// Carries its own comma, so the first figure is appended directly.
const QString kTotals = QStringLiteral("TOTALS:,");

QString number(qint64 v) {
    return QString::number(v);
}

// The total adds hours already rounded per resource, so it matches the rows: 90 and 150 minutes
// show as 2 and 2, total 4.
QStringList totalHours(const UsageStats::Run& run, const QList<Resource>& ticked) {
    QStringList lines{QStringLiteral("Lab Name,Total Hours Scheduled")};
    for (const Resource& r : ticked)
        lines << field(r.name) + u',' + number(run.resourceHours(r.position));
    lines << kBlankLine << kTotals + number(UsageReport::usageSum(run, ticked));
    return lines;
}

// Rows cut their percentage while the total is rounded, so the two can differ even for a single
// resource: 2 of 3 hours gives a row of 66%.
QStringList usageVsCapacity(const UsageStats::Run& run, const QList<Resource>& ticked) {
    QStringList lines{QStringLiteral("Lab Name,Total Hours Scheduled,Capacity Hours,Percentage Capacity Used")};
    for (const Resource& r : ticked) {
        const qint64 usage = run.resourceHours(r.position);
        const qint64 capacity = run.resourceCapacity(r.position);
        lines << field(r.name) + u',' + number(usage) + u',' + number(capacity) + u',' +
                     number(UsageReport::capacityPercent(usage, capacity)) + u'%';
    }
    const qint64 usage = UsageReport::usageSum(run, ticked);
    const qint64 capacity = UsageReport::capacitySum(run, ticked);
    const double percent = capacity == 0 ? 0.0 : roundHalfEven(100.0 * double(usage) / double(capacity));
    lines << kBlankLine
          << kTotals + number(usage) + u',' + number(capacity) + u',' + ReportFormat::twoDecimals(percent) + u'%';
    return lines;
}

QStringList usageComparison(const UsageStats::Run& run, const QList<Resource>& ticked) {
    QStringList lines{QStringLiteral("Lab Name,Total Hours Scheduled,Comparison")};
    const qint64 sum = UsageReport::usageSum(run, ticked);
    for (const Resource& r : ticked) {
        const qint64 usage = run.resourceHours(r.position);
        // The sum is taken before the loop because each row needs it. Usages of 3 and 1 hours give
        // 75% and 25%.
        const double share = sum < 1 ? 0.0 : 100.0 * double(usage) / double(sum);
        lines << field(r.name) + u',' + number(usage) + u',' + ReportFormat::upToTwoDecimals(share) + u'%';
    }
    lines << kBlankLine << kTotals + number(sum) + QStringLiteral(",100%");
    return lines;
}

// Two passes, since a share needs the hours of all users first. Commas are removed before the name
// reaches field(), so its formula check sees the character that will really lead the cell.
Sheet userTotals(const UsageStats::Run& run, const QList<Resource>& ticked) {
    const QStringList& names = run.userNames();
    if (names.isEmpty())
        return {{}, kNoUsers};
    QList<double> hours;
    double all = 0;
    for (int u = 0; u < names.size(); ++u) {
        hours << UsageReport::userHours(run, ticked, u);
        all += hours.last();
    }
    QStringList lines{QStringLiteral("Teacher Name,Total Hours Scheduled,Percentage of Total")};
    for (int u = 0; u < names.size(); ++u) {
        // Users can be listed with no time at all, when their blocks have length 0; the test
        // avoids 0 / 0.
        const double share = all == 0 ? 0.0 : 100.0 * hours[u] / all;
        lines << field(QString(names[u]).remove(u',')) + u',' + ReportFormat::oneDecimal(hours[u]) + u',' +
                     ReportFormat::oneDecimal(share) + u'%';
    }
    return {lines, {}};
}

// Hours were cut to whole ones per resource before being added: 90 minutes in each of two
// resources count as 2 hours, not 3. Shares are taken of the sum of these cut figures.
Sheet activityTotals(const UsageStats::Run& run, const QList<Resource>& ticked) {
    if (!UsageReport::hasActivityInformation(run, ticked))
        return {{}, kNoActivityTotals};
    const QStringList& names = run.activityNames();
    QList<qint64> hours;
    qint64 grand = 0;
    for (int i = 0; i < names.size(); ++i) {
        hours << UsageReport::activityHours(run, ticked, i);
        grand += hours.last();
    }
    QStringList lines{QStringLiteral("Activity Type,Total Hours Scheduled,Comparison")};
    for (int i = 0; i < names.size(); ++i) {
        const double share = grand == 0 ? 0.0 : 100.0 * double(hours[i]) / double(grand);
        lines << field(UsageReport::activityShown(names[i])) + u',' + number(hours[i]) + u',' +
                     ReportFormat::upToTwoDecimals(share) + u'%';
    }
    lines << kBlankLine << kTotals + number(grand) + QStringLiteral(",100%");
    return {lines, {}};
}

Sheet activityByResource(const UsageStats::Run& run, const QList<Resource>& ticked) {
    if (!UsageReport::hasActivityInformation(run, ticked))
        return {{}, kNoResourceActivity};
    const QStringList& names = run.activityNames();
    QString header = QStringLiteral(",");
    for (const QString& name : names)
        header += field(UsageReport::activityShown(name)) + u',';
    QStringList lines{header};
    for (const Resource& r : ticked) {
        QString line = field(r.name) + u',';
        // True also when each activity stays under a full hour: 45 minutes are stored as 0, so the
        // row reads N/A.
        const bool none = UsageReport::resourceActivityHours(run, r.position) == 0;
        // A resource gathered before a later one added new activity names has a shorter column;
        // the missing entries read as 0.
        for (int i = 0; i < names.size(); ++i)
            line += none ? QStringLiteral("N/A,") : number(run.activityHours(i, r.position)) + u',';
        lines << line;
    }
    return {lines, {}};
}

}  // namespace

QString field(const QString& name) {
    // A spreadsheet runs a cell that starts like a formula; the apostrophe
    // makes it text, so a name such as "=Ann" can compute nothing.
    static const QString formulaStarts = QStringLiteral("=+-@");
    // The empty test must come first, as front() needs a character.
    const QString text = !name.isEmpty() && formulaStarts.contains(name.front()) ? u'\'' + name : name;
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    // The apostrophe is already in place here, so =A,B becomes "'=A,B".
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

Sheet build(const UsageStats::Run& run, const QList<Resource>& ticked, Item item) {
    switch (item) {
        case Item::TotalHours: return {totalHours(run, ticked), {}};
        case Item::UsageVsCapacity: return {usageVsCapacity(run, ticked), {}};
        case Item::UsageComparison: return {usageComparison(run, ticked), {}};
        case Item::UserTotals: return userTotals(run, ticked);
        case Item::ActivityTotals: return activityTotals(run, ticked);
        case Item::ActivityByResource: return activityByResource(run, ticked);
    }
    // Reached only by a value that is no single item, such as two flags combined; it yields
    // neither lines nor a message.
    return {};
}

QString write(const DataDir& dir, const QStringList& lines) {
    return writeLines(dir.reportSpreadsheet(), lines);
}

}  // namespace kelvo::UsageSpreadsheet
