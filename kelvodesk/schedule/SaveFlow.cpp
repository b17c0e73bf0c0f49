#include "SaveFlow.h"

#include <QLocale>

#include "AppContext.h"
#include "DaySave.h"

namespace kelvo {

namespace {

const QString kHelpTitle = QStringLiteral("Email Notification");
const QString kHelpPrompt = QStringLiteral("Please type any help or preparation requested for this scheduled time:");

QString recurringMessage(const QString& label) {
    return QStringLiteral("You have tried to change a time block that contains a recurring scheduled time. The "
                          "recurring schedule for \"%1\" will override some of the changes you have made here. "
                          "Recurring schedules cannot be overridden.")
        .arg(label);
}

QString conflictMessage(const QList<DayBlock>& blocks, const QList<int>& conflicts, const QList<DayEntry>& written) {
    QString text = QStringLiteral(
        "Another workstation changed these time blocks after this day was shown, so your changes to them were not "
        "saved:");
    for (int i : conflicts) {
        const DayEntry& now = written.value(i);
        text += QStringLiteral("\n    %1: %2").arg(blocks[i].label, now.isFree() ? QStringLiteral("now free")
                                                                              : QStringLiteral("now held by ") +
                                                                                    now.holder);
    }
    return text;
}

}  // namespace

QString longDate(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
}

QStringList scheduledTimes(const QList<DayBlock>& blocks, const QString& user) {
    // Holders are kept trimmed, while a roster name may carry blanks around it.
    const QString wanted = user.trimmed();
    QStringList labels;
    bool previousMine = false;
    for (const DayBlock& b : blocks) {
        const bool mine = !wanted.isEmpty() && b.holder.trimmed() == wanted;
        if (mine && !previousMine)
            labels << b.label;
        previousMine = mine;
    }
    return labels;
}

QStringList notificationBody(const SaveRequest& r, const QString& user, const QString& helpRequested) {
    QStringList body{QStringLiteral("Scheduler Notification:"), QStringLiteral("----------------------"), QString()};
    if (r.mail.resourceName)
        body << QStringLiteral("Resource: ") + r.bareName;
    if (r.mail.teacherName)
        body << QStringLiteral("Person Requesting: ") + user << QString();
    if (r.mail.dateScheduled)
        body << QStringLiteral("Date for Activity: ") + longDate(r.displayDay);
    if (r.mail.timesScheduled) {
        body << QStringLiteral("Scheduled Times: ");
        for (const QString& label : scheduledTimes(r.blocks, user))
            body << QStringLiteral("     -") + label;
        body << QString();
    }
    if (r.mail.activityPlanned && r.activityRequiredHere)
        body << QStringLiteral("Planned Activity: ") + r.activityShown;
    if (r.mail.helpRequested) {
        const QString help = helpRequested.trimmed().isEmpty() ? QStringLiteral("None") : helpRequested;
        body << QStringLiteral("Help or Preparation Requested: ") + help;
    }
    return body;
}

SaveOutcomeForScreen saveDay(AppContext& ctx, const SaveRequest& r) {
    SaveOutcomeForScreen out;
    const ProgramState& state = ctx.state;
    const bool plainUser = !state.IsManager && !state.AdminScheduling;

    if (plainUser && r.mail.on) {
        QString help;
        if (r.mail.helpRequested)
            ctx.prompter.input(kHelpTitle, kHelpPrompt, QString(), help);
        const QString address =
            mailtoAddress(r.mail.address, r.mail.cc, r.mail.subject, notificationBody(r, state.CurrentUser, help));
        if (ctx.shell.open(address, WindowState::Maximised) == ShellOpener::kNotFound) {
            if (!r.mail.failOk) {
                ctx.prompter.message(QStringLiteral(
                    "Unable to connect to mail program. This resource manager requires that you send an email "
                    "before scheduling this resource. You will not be able to schedule at this time."));
                return out;
            }
            ctx.prompter.message(QStringLiteral(
                "Unable to connect to mail program. Although you can continue with this schedule, please contact "
                "the manager for this resource at a later time to notify them of your times and activity."));
        }
        if (!r.mail.schedulingRights) {
            ctx.prompter.message(QStringLiteral("Your email has been generated to the resource manager requesting "
                                                "this time."));
            out.result = SaveResult::RequestOnly;
            return out;
        }
    }

    QList<SaveBlock> blocks;
    blocks.reserve(r.blocks.size());
    for (const DayBlock& b : r.blocks) {
        SaveBlock s;
        s.shown = b.fromFile;
        s.onScreen = {b.holder, b.activity};
        s.recurring = b.recurring();
        if (s.recurring && b.holder.trimmed() != b.recurringLabel.trimmed())
            ctx.prompter.message(recurringMessage(b.recurringLabel));
        blocks.append(s);
    }
    const QString path = ctx.dir.dayFile(r.bareName, r.displayDay);
    if (path.isEmpty()) {
        ctx.prompter.message(QStringLiteral("The resource name \"%1\" cannot name a folder.").arg(r.bareName));
        return out;
    }
    const std::unique_ptr<WaitNotice> notice = ctx.prompter.waitNotice(QStringLiteral("Waiting for another workstation…"));
    const SaveOutcome saved =
        DaySave::save(path, blocks, [&](qint64 waitedMs) { return notice->keepWaiting(waitedMs); });
    // Cancelled by the person: the changes stay on the screen, unsaved.
    if (saved.cancelled)
        return out;
    if (!saved.error.isEmpty()) {
        ctx.prompter.message(saved.error);
        return out;
    }
    if (!saved.conflicts.isEmpty())
        ctx.prompter.message(conflictMessage(r.blocks, saved.conflicts, saved.written));
    ctx.prompter.message(QStringLiteral("Schedule saved."));
    out.result = SaveResult::Saved;
    out.written = saved.written;
    return out;
}

}  // namespace kelvo
