#pragma once

#include <QStringList>

#include <optional>

#include "recurring/RecurringRecord.h"

namespace kelvo {

class DataDir;

// What one pass of the legacy conversion did; it shows no messages.
struct LegacyConversionResult {
    int converted = 0;   // newblocked.res files written
    int failed = 0;      // resources that keep their blocked.res for the next start
    bool ended = false;  // the pass stopped before the end of the resource list
};

// The weekly record that the lines of a legacy blocked.res stand for: each
// line that is not empty after trimming spaces is one time block, holding the labels of Monday to Sunday,
// each followed by a back-quote (the last one may be missing). Labels are
// taken exactly as written, cut or padded to 20 characters; labels after the
// seventh are dropped. Nothing when the file has more than 51 non-blank lines,
// which the record cannot hold.
std::optional<RecurringRecord> convertLegacyLines(const QStringList& lines);

// Turns the blocked.res of every resource in the resource list that has no
// newblocked.res into a newblocked.res, then deletes blocked.res. A resource
// whose conversion fails keeps its blocked.res, so the next start tries again.
// Until the first new file of the pass is written, a failure ends the pass;
// after that, it only skips to the next resource.
LegacyConversionResult convertLegacyRecurringFiles(const DataDir& dir);

}  // namespace kelvo
