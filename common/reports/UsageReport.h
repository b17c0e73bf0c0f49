#pragma once

#include <QFlags>
#include <QList>
#include <QString>

#include "reports/UsageStats.h"

namespace kelvo {

// What the two outputs of the usage report share: the report items, the order
// in which the statistics are gathered for them, and the totals over the
// ticked resources that both outputs print.
namespace UsageReport {

enum class Item {
    UsageComparison = 0x01,
    TotalHours = 0x02,
    UserTotals = 0x04,
    UsageVsCapacity = 0x08,
    ActivityByResource = 0x10,
    ActivityTotals = 0x20,
};
Q_DECLARE_FLAGS(Items, Item)
Q_DECLARE_OPERATORS_FOR_FLAGS(Items)

// The six items in the order the screen lists them.
QList<Item> allItems();
QString caption(Item item);

// A ticked resource: its bare name and its position in the screen's list.
struct Resource {
    QString name;
    int position = 0;
};

// Gathers the statistics the items need, resource by resource in the order
// given: the usage when any of the three resource items is ticked, the user
// time for "User Time Totals", the activity time for either activity item,
// in one pass over each resource. Stops at the first resource that fails.
[[nodiscard]] UsageStats::Outcome gather(UsageStats::Run& run, const QList<Resource>& ticked, Items items);

// Sums over the ticked resources.
qint64 usageSum(const UsageStats::Run& run, const QList<Resource>& ticked);
qint64 capacitySum(const UsageStats::Run& run, const QList<Resource>& ticked);
qint64 activityHours(const UsageStats::Run& run, const QList<Resource>& ticked, int activity);
// Of one resource over every activity.
qint64 resourceActivityHours(const UsageStats::Run& run, int position);
double userHours(const UsageStats::Run& run, const QList<Resource>& ticked, int user);

// False when no activity name was met and no ticked resource has block
// scheduled time: both outputs then say so instead of listing activities.
bool hasActivityInformation(const UsageStats::Run& run, const QList<Resource>& ticked);

// 100 x usage / capacity cut to a whole number; 0 when the capacity is below 1.
qint64 capacityPercent(qint64 usage, qint64 capacity);

// The schedule screen's placeholder activity "Choose Activity..." is reported
// as "Unspecified"; every other name as it stands.
QString activityShown(const QString& name);

}  // namespace UsageReport

}  // namespace kelvo
