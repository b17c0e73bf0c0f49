#include "ReserveRules.h"

#include "core/Platform.h"
#include "days/DayAssembly.h"

namespace kelvo {

namespace {

const QString kLocked = QStringLiteral("This lab is inactive and changes to the schedule cannot be made at this time.");
const QString kActivityFirst =
    QStringLiteral("You must first report the planned activity using the control in the bottom right...");
const QString kResourceLimit =
    QStringLiteral("Your limit of scheduled pending time for this resource has been reached.");
const QString kTotalLimit = QStringLiteral(
    "Your limit of pending scheduled time has been reached. You cannot schedule additional blocks at this time.");

// A free block carries no activity: the activity statistics count every
// activity line of a day file, held or not, so a left-over activity would be
// counted as time used.
void freeBlock(DayBlock& block) {
    block.holder.clear();
    block.activity.clear();
}

void takeBlock(DayBlock& block, const ReserveContext& ctx) {
    block.holder = ctx.person;
    if (ctx.activityOn)
        block.activity = ctx.activityShown;
}

bool limitReached(const ReserveContext& ctx, const PendingCounts& counts, Prompter& prompter) {
    if (ctx.pendingExcluded)
        return false;
    if (ctx.pendingLimitMode == 1 && counts.resource >= ctx.pendingLimit) {
        prompter.message(kResourceLimit);
        return true;
    }
    if (ctx.pendingLimitMode == 2 && counts.total >= ctx.pendingLimit) {
        prompter.message(kTotalLimit);
        return true;
    }
    return false;
}

TickOutcome userTick(DayBlock& block, const ReserveContext& ctx, PendingCounts& counts, Prompter& prompter) {
    if (ctx.locked) {
        prompter.message(kLocked);
        return {};
    }
    const bool own = belongsTo(block, ctx.person);
    if (!block.isFree() && !own)
        return {};

    // From here the day counts as changed, even when the reservation is refused below.
    const TickOutcome changed{true};
    if (own) {
        freeBlock(block);
        --counts.resource;
        --counts.total;
        return changed;
    }
    if (ctx.activityRequiredHere && ctx.activityAtFirstEntry) {
        prompter.message(kActivityFirst);
        return changed;
    }
    if (limitReached(ctx, counts, prompter))
        return changed;
    ++counts.resource;
    ++counts.total;
    takeBlock(block, ctx);
    return changed;
}

// Managers and the administrator: no lock, limit or required activity stops
// them, and their reservations are not counted as pending time here.
TickOutcome takeOverTick(DayBlock& block, const ReserveContext& ctx, Prompter& prompter) {
    const TickOutcome changed{true};
    if (belongsTo(block, ctx.person)) {
        freeBlock(block);
        return changed;
    }
    // Asked at every take-over; a recurring entry is never the person's own.
    if (!block.isFree() && !prompter.yesNo(overrideQuestion(block.holder)))
        return changed;
    takeBlock(block, ctx);
    return changed;
}

}  // namespace

bool heldByRecurringEntry(const DayBlock& block) {
    return block.recurring() && block.holder == block.recurringLabel;
}

bool belongsTo(const DayBlock& block, const QString& person) {
    return !block.isFree() && !heldByRecurringEntry(block) && block.holder == person;
}

QString overrideQuestion(const QString& holder) {
    return QStringLiteral("Override scheduled time for user ") + holder + QLatin1Char('?');
}

TickOutcome applyTick(DayBlock& block, bool wantsTick, const ReserveContext& ctx, PendingCounts& counts,
                      Prompter& prompter) {
    // A check state that already matches the block is not a click.
    if (wantsTick == block.ticked())
        return {};
    if (ctx.adminScheduling || ctx.isManager)
        return takeOverTick(block, ctx, prompter);
    return userTick(block, ctx, counts, prompter);
}

}  // namespace kelvo
