#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "documents/ComposedDocument.h"
#include "reports/UsageReport.h"

namespace kelvo {

class DataDir;

// The "Memo Style" output of the usage report: a formatted document of every
// ticked item, written to temp.rtf in the data directory.
namespace UsageDocument {

inline const QString kNoActivity = QStringLiteral("No Activity Information Found For Selected Resources");
inline const QString kNoUsers = QStringLiteral("No User Schedule Information Found For Selected Resources");

struct Heading {
    QString schoolName;
    QDate start;
    QDate end;
};

// The document for the ticked resources, in their order, from a run that
// gathered what the items need.
ComposedDocument build(const UsageStats::Run& run, const QList<UsageReport::Resource>& ticked, UsageReport::Items items,
                       const Heading& heading);

// A resource's name as the comparison lines it up: shorter names get a colon
// and blanks up to 19 characters, longer ones are cut to 17 and a colon, one
// of exactly 18 stays as it is.
QString comparisonLabel(const QString& name);

// Replaces temp.rtf whole and atomically. Returns an error text naming the
// file, or empty.
[[nodiscard]] QString write(const DataDir& dir, const ComposedDocument& doc);

}  // namespace UsageDocument

}  // namespace kelvo
