#pragma once

#include <QString>

namespace kelvo {

class Prompter;
struct DayBlock;

// What the tick rules need to know about the person and the chosen resource.
struct ReserveContext {
    bool isManager = false;        // IsManager
    bool adminScheduling = false;  // AdminScheduling
    QString person;                // CurrentUser, or the administrator label
    bool locked = false;           // the chosen resource carries a lock marker
    bool activityOn = false;       // activity descriptions are collected for this resource
    bool activityRequiredHere = false;
    QString activityShown;              // the text the activity drop-down shows
    bool activityAtFirstEntry = false;  // it shows its first entry, "Choose Activity..."
    bool pendingExcluded = false;       // the resource is on the pending exclusion list
    int pendingLimitMode = 0;           // 0 none, 1 per resource, 2 total
    int pendingLimit = 0;
};

// The pending counts the rules keep up to date.
struct PendingCounts {
    int resource = 0;  // PendingCount of the chosen resource
    int total = 0;     // PendingTotal
};

struct TickOutcome {
    bool madeChanges = false;  // set MadeChanges and show "Save Changes"
};

// A recurring entry still holds the block (nobody has taken it over on screen).
bool heldByRecurringEntry(const DayBlock& block);

// The block is held by exactly this person or label, compared as whole texts.
// A block a recurring entry holds belongs to nobody, whatever its label says.
bool belongsTo(const DayBlock& block, const QString& person);

// "Override scheduled time for user " + holder + "?"
QString overrideQuestion(const QString& holder);

// Applies one click on a block's check box: the rules for a user, a manager or
// the administrator, in their order, with their messages and the take-over
// question. Changes the block's holder and activity (its tick follows the
// holder: ticked exactly when not free) and the counts. `wantsTick` is the
// state the click asked for; when a rule refuses, the block is left as it was.
// A `wantsTick` equal to block.ticked() is no click: nothing happens.
// Freeing a block always clears its activity.
TickOutcome applyTick(DayBlock& block, bool wantsTick, const ReserveContext& ctx, PendingCounts& counts,
                      Prompter& prompter);

}  // namespace kelvo
