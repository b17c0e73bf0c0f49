#include "SaveFlow.h"

#include <QLocale>

#include "AppContext.h"
#include "days/DaySave.h"

namespace kelvo {

namespace {

const QString kHelpTitle = QStringLiteral("Email Notification");
const QString kHelpPrompt = QStringLiteral("Please type any help or preparation requested for this scheduled time:");

QString recurringMessage(const QString& label) {
    return QStringLiteral(
               "You have tried to change a time block that contains a recurring scheduled time. The "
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
        text += QStringLiteral("\n    %1: %2")
                    .arg(blocks[i].label,
                         now.isFree() ? QStringLiteral("now free") : QStringLiteral("now held by ") + now.holder);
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

namespace {

const QString kMailRequired = QStringLiteral(
    "Unable to connect to mail program. This resource manager requires that you send an email before scheduling "
    "this resource. You will not be able to schedule at this time.");
const QString kMailLater = QStringLiteral(
    "Unable to connect to mail program. Although you can continue with this schedule, please contact the manager "
    "for this resource at a later time to notify them of your times and activity.");

// Asks for the help line and opens the notification of the given day.
int openNotification(AppContext& ctx, const SaveRequest& r, const QList<DayBlock>& blocks) {
    QString help;
    if (r.mail.helpRequested)
        ctx.prompter.input(kHelpTitle, kHelpPrompt, QString(), help);
    SaveRequest shown = r;
    shown.blocks = blocks;
    const QString address =
        mailtoAddress(r.mail.address, r.mail.cc, r.mail.subject, notificationBody(shown, ctx.state.CurrentUser, help));
    return ctx.shell.open(address, WindowState::Maximised);
}

// The day as saved: the screen's blocks with the holders the file now holds,
// so a block lost to another workstation is not announced as the user's.
QList<DayBlock> asSaved(const QList<DayBlock>& blocks, const QList<DayEntry>& written) {
    QList<DayBlock> out = blocks;
    for (qsizetype i = 0; i < out.size() && i < written.size(); ++i) {
        out[i].holder = written[i].holder;
        out[i].activity = written[i].activity;
    }
    return out;
}

// Whether any change made on the screen reached the file.
bool anyChangeSaved(const QList<SaveBlock>& blocks, const QList<int>& conflicts) {
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const SaveBlock& b = blocks[i];
        const bool changed = b.shown.holder.trimmed() != b.onScreen.holder.trimmed() ||
                             b.shown.activity.trimmed() != b.onScreen.activity.trimmed();
        if (changed && !b.recurring && !conflicts.contains(int(i)))
            return true;
    }
    return false;
}

}  // namespace

SaveOutcomeForScreen saveDay(AppContext& ctx, const SaveRequest& r) {
    SaveOutcomeForScreen out;
    const ProgramState& state = ctx.state;
    const bool notify = r.mail.on && !state.IsManager && !state.AdminScheduling;

    // The e-mail is the whole request: nothing is saved, so it goes at once.
    if (notify && !r.mail.schedulingRights) {
        if (openNotification(ctx, r, r.blocks) == ShellOpener::kNotFound) {
            if (!r.mail.failOk) {
                ctx.prompter.message(kMailRequired);
                return out;
            }
            ctx.prompter.message(kMailLater);
        }
        ctx.prompter.message(
            QStringLiteral("Your email has been generated to the resource manager requesting "
                           "this time."));
        out.result = SaveResult::RequestOnly;
        return out;
    }

    // What can stop the save is looked at before anything is saved or sent,
    // and the notification follows the save: it announces only blocks that
    // were saved, never a reservation that a failed save left unmade.
    const bool mailProgram = !notify || ctx.shell.hasMailProgram();
    if (notify && !mailProgram && !r.mail.failOk) {
        ctx.prompter.message(kMailRequired);
        return out;
    }
    const QString path = ctx.dir.dayFile(r.bareName, r.displayDay);
    if (path.isEmpty()) {
        ctx.prompter.message(QStringLiteral("The resource name \"%1\" cannot name a folder.").arg(r.bareName));
        return out;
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
    std::unique_ptr<WaitNotice> notice = ctx.prompter.waitNotice(QStringLiteral("Waiting for another workstation…"));
    ChangeAuthor author;
    // The administrator schedules under a label, not a name of the roster.
    author.user = state.CurrentUser.isEmpty() && state.AdminScheduling ? QStringLiteral("Administrator")
                                                                       : state.CurrentUser;
    author.date = r.displayDay;
    for (const DayBlock& b : r.blocks)
        author.blockTimes.append(b.label);
    const SaveOutcome saved = DaySave::save(
        path, blocks, [&](qint64 waitedMs) { return notice->keepWaiting(waitedMs); }, author);
    // The wait is over: its notice goes before anything is said.
    notice.reset();
    // Cancelled by the person: the changes stay on the screen, unsaved.
    if (saved.cancelled)
        return out;
    if (!saved.error.isEmpty()) {
        ctx.prompter.message(saved.error);
        return out;
    }
    if (!saved.conflicts.isEmpty())
        ctx.prompter.message(conflictMessage(r.blocks, saved.conflicts, saved.written));
    // The day is saved either way; a history that could not be added to is
    // said, so the gap in it is known.
    if (!saved.historyError.isEmpty())
        ctx.prompter.message(saved.historyError + QStringLiteral("\nThe schedule itself was saved."));
    if (notify && anyChangeSaved(blocks, saved.conflicts)) {
        if (!mailProgram || openNotification(ctx, r, asSaved(r.blocks, saved.written)) == ShellOpener::kNotFound)
            ctx.prompter.message(kMailLater);
    }
    ctx.prompter.message(QStringLiteral("Schedule saved."));
    out.result = SaveResult::Saved;
    out.written = saved.written;
    return out;
}

}  // namespace kelvo
