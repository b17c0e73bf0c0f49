#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "days/DayAssembly.h"
#include "resources/EmailSettings.h"

namespace kelvo {

struct AppContext;

// "Save Changes": the notification to the resource's manager, then the day
// file, written so that nothing another workstation saved meanwhile is lost.
struct SaveRequest {
    QString bareName;
    QDate displayDay;
    QList<DayBlock> blocks;  // the day as the screen holds it
    EmailSettings mail;      // the chosen resource's notification settings
    bool activityRequiredHere = false;
    QString activityShown;  // the text the activity drop-down shows
};

enum class SaveResult {
    Saved,        // the day file was written; show the day again
    RequestOnly,  // the e-mail was the whole request: nothing written, changes no longer pending
    NotSaved,     // nothing written; the changes stay unsaved
};

struct SaveOutcomeForScreen {
    SaveResult result = SaveResult::NotSaved;
    QList<DayEntry> written;  // the day file as written (Saved)
};

// The body lines of the notification, in order.
QStringList notificationBody(const SaveRequest& request, const QString& user, const QString& helpRequested);

// The labels that open each run of consecutive blocks held by the user.
QStringList scheduledTimes(const QList<DayBlock>& blocks, const QString& user);

// The long date of the schedule heading and the notification: "Friday, March 7, 2025".
QString longDate(const QDate& date);

// Runs the whole save with its questions and messages.
[[nodiscard]] SaveOutcomeForScreen saveDay(AppContext& ctx, const SaveRequest& request);

}  // namespace kelvo
