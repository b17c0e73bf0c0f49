#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "reports/UsageReport.h"

namespace kelvo {

class DataDir;

// The "Spreadsheet" output of the usage report: the lines of one report item,
// written to temp.csv in the data directory.
namespace UsageSpreadsheet {

inline const QString kNoUsers = QStringLiteral("No User Schedule Information Found For Selected Resources");
inline const QString kNoActivityTotals = QStringLiteral("No Activity Totals found for one or more selected resources");
inline const QString kNoResourceActivity =
    QStringLiteral("No Resource Activity Information found for one or more selected resources");

// Either the lines to write, or the message to show instead, after which no
// file is written.
struct Sheet {
    QStringList lines;
    QString message;
};

// A name's field of a line (a resource, user or activity; never a figure). A
// name that begins with "=", "+", "-" or "@" gets a leading apostrophe, so a
// spreadsheet keeps it as text instead of running it as a formula. A field
// holding a comma, a double quote or a line break is put in double quotes with
// its quotes doubled, so a name can never split or merge cells; every other
// field is written as it stands.
QString field(const QString& name);

// The lines of one item for the ticked resources, in their order, from a run
// that gathered what the item needs.
Sheet build(const UsageStats::Run& run, const QList<UsageReport::Resource>& ticked, UsageReport::Item item);

// Replaces temp.csv whole and atomically: each line in the data files' code
// page, ended by CRLF. Returns an error text naming the file, or empty.
[[nodiscard]] QString write(const DataDir& dir, const QStringList& lines);

}  // namespace UsageSpreadsheet

}  // namespace kelvo
