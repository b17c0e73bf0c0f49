#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// A resource's e-mail notification settings, labs/<bare name>/emailsettings.res,
// present exactly while notification is required: 31 lines, of which 10 and
// 13 to 31 are carried over unread.
struct EmailSettings {
    bool on = false;  // the file exists
    QString address;
    QString cc;
    QString subject = QStringLiteral("Schedule Notification");
    bool teacherName = true;
    bool dateScheduled = true;
    bool resourceName = true;
    bool timesScheduled = true;
    bool activityPlanned = true;
    bool helpRequested = true;
    bool schedulingRights = true;  // "Scheduling Rights"
    bool failOk = true;            // "Fail OK"
    QStringList image;             // the file's lines, so a save keeps the unread ones
};

namespace EmailSettingsFile {

constexpr int kLineCount = 31;
inline const QString kSpareLine = QStringLiteral("------");

// Reads the settings of a resource; a missing file gives `on` false and the
// initial values. Returns an error text naming the file, or empty.
[[nodiscard]] QString read(const DataDir& dir, const QString& bareName, EmailSettings& out);

// Writes the values into the file image (31 lines at least) and the file.
[[nodiscard]] QString write(const DataDir& dir, const QString& bareName, const EmailSettings& settings);

// Deletes the file if it exists.
[[nodiscard]] QString remove(const DataDir& dir, const QString& bareName);

}  // namespace EmailSettingsFile

// A "mailto:" address (RFC 6068): the recipient, then "CC", "Subject" and
// "Body" fields, the first after "?" and the others after "&", each value
// percent-encoded, the body's line breaks written as %0D%0A.
QString mailtoAddress(const QString& to, const QString& cc, const QString& subject, const QStringList& bodyLines);

}  // namespace kelvo
