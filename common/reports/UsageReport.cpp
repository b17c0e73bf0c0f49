/*
 * Translates the chosen report items into the data a usage run has to gather, and adds up the
 * results over the ticked resources. gather() must succeed before the sums mean anything, as they
 * only read the run. A resource's position is the key under which its hours are stored and read
 * back, so the same ticked list should serve both steps.
 */
#include "reports/UsageReport.h"

namespace kelvo::UsageReport {

using UsageStats::Gathering;
using UsageStats::Gatherings;

// This order does not affect the memo document, whose build() fixes its own sequence.
QList<Item> allItems() {
    return {Item::UsageComparison, Item::TotalHours,         Item::UserTotals,
            Item::UsageVsCapacity, Item::ActivityByResource, Item::ActivityTotals};
}

// The switch has no default, so a compiler can warn when a new item lacks a caption; a value
// outside the enumeration gives an empty text.
QString caption(Item item) {
    switch (item) {
        case Item::UsageComparison: return QStringLiteral("Usage Comparison of Selected Resources");
        case Item::TotalHours: return QStringLiteral("Total Hours Used Per Resource");
        case Item::UserTotals: return QStringLiteral("User Time Totals");
        case Item::UsageVsCapacity: return QStringLiteral("Resource Usage Time vs Capacity");
        case Item::ActivityByResource: return QStringLiteral("Activity Usage by Resource");
        case Item::ActivityTotals: return QStringLiteral("Activity Usage Totals");
    }
    return {};
}

// Items that rest on the same figures share one gathering, so ticking three resource items does
// not gather them three times.
UsageStats::Outcome gather(UsageStats::Run& run, const QList<Resource>& ticked, Items items) {
    Gatherings which;
    if (items & (Item::TotalHours | Item::UsageVsCapacity | Item::UsageComparison))
        which |= Gathering::Resource;
    if (items & Item::UserTotals)
        which |= Gathering::User;
    if (items & (Item::ActivityTotals | Item::ActivityByResource))
        which |= Gathering::Activity;
    QStringList names;
    for (const Resource& r : ticked)
        names << r.name;
    // The run is given all names before the first resource is gathered. The loop then stops at the
    // first failure, and what earlier resources added stays in the run.
    run.prepare(names);
    for (const Resource& r : ticked)
        if (UsageStats::Outcome o = run.gather(r.name, r.position, which); !o.ok())
            return o;
    return {};
}

qint64 usageSum(const UsageStats::Run& run, const QList<Resource>& ticked) {
    qint64 sum = 0;
    for (const Resource& r : ticked)
        sum += run.resourceHours(r.position);
    return sum;
}

qint64 capacitySum(const UsageStats::Run& run, const QList<Resource>& ticked) {
    qint64 sum = 0;
    for (const Resource& r : ticked)
        sum += run.resourceCapacity(r.position);
    return sum;
}

qint64 activityHours(const UsageStats::Run& run, const QList<Resource>& ticked, int activity) {
    qint64 sum = 0;
    for (const Resource& r : ticked)
        sum += run.activityHours(activity, r.position);
    return sum;
}

// Counts every activity, blank names included, and serves as the 100 percent of a resource's
// activity shares.
qint64 resourceActivityHours(const UsageStats::Run& run, int position) {
    qint64 sum = 0;
    for (int i = 0; i < run.activityNames().size(); ++i)
        sum += run.activityHours(i, position);
    return sum;
}

double userHours(const UsageStats::Run& run, const QList<Resource>& ticked, int user) {
    double sum = 0;
    for (const Resource& r : ticked)
        sum += run.userHours(user, r.position);
    return sum;
}

// More than one activity name counts as information even when no hours are recorded. Otherwise
// only hours under the first activity decide.
bool hasActivityInformation(const UsageStats::Run& run, const QList<Resource>& ticked) {
    if (run.activityNames().size() > 1)
        return true;
    for (const Resource& r : ticked)
        if (run.activityHours(0, r.position) > 0)
            return true;
    return false;
}

// Integer division drops the fraction: 2 of 3 hours gives 66. Usage above capacity goes past 100,
// as 5 of 4 gives 125, and no capacity gives 0.
qint64 capacityPercent(qint64 usage, qint64 capacity) {
    return capacity < 1 ? 0 : 100 * usage / capacity;
}

// The placeholder is recognised whatever its case or surrounding blanks; other names come back
// unchanged, blanks included.
QString activityShown(const QString& name) {
    if (name.trimmed().compare(QLatin1String("Choose Activity..."), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Unspecified");
    return name;
}

}  // namespace kelvo::UsageReport
