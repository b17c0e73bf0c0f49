#pragma once

#include <QDate>
#include <QString>

namespace kelvo {

// The data directory: the folder that holds the programs and every data file.
// One function per relative path, so no screen builds a path of its own.
class DataDir {
public:
    explicit DataDir(const QString& root);

    const QString& root() const { return m_root; }
    QString path(const QString& relative) const;

    // The school's settings, lists and pictures. The folder is called "resource"
    // for historical reasons; a resource's own folder is resourceFolder().
    QString settingsFolder() const { return path(QStringLiteral("resource")); }
    QString settingsFile() const { return path(QStringLiteral("resource/kvdata.dat")); }
    QString rosterFile() const { return path(QStringLiteral("resource/users.res")); }
    QString passwordStore() const { return path(QStringLiteral("pn32.dll")); }
    QString calendarFile() const { return path(QStringLiteral("resource/cal.res")); }
    QString pendingExclusions() const { return path(QStringLiteral("resource/pending.res")); }
    QString usageExclusions() const { return path(QStringLiteral("resource/usage.res")); }
    QString activityChoices() const { return path(QStringLiteral("resource/usage.lst")); }
    QString printTemplate() const { return path(QStringLiteral("resource/printschedule.rtf")); }
    QString titlePicture() const { return path(QStringLiteral("resource/kv-title.jpg")); }
    QString scheduleBackground() const { return path(QStringLiteral("resource/scheduleback.jpg")); }
    QString labsFolder() const { return path(QStringLiteral("labs")); }
    QString resourceList() const { return path(QStringLiteral("labs/lab names.res")); }
    QString helpIndex() const { return path(QStringLiteral("kv-help/kvindex.htm")); }
    QString sampleExtractor() const { return path(QStringLiteral("labs.exe")); }
    QString installationSettings() const { return path(QStringLiteral("kvinstall.ini")); }
    // The usage report's spreadsheet output, overwritten by every report.
    QString reportSpreadsheet() const { return path(QStringLiteral("temp.csv")); }
    // The usage report's document output, overwritten by every report.
    QString reportDocument() const { return path(QStringLiteral("temp.rtf")); }

    // The folder of one resource, labs/<bare name>. Empty when the name would lead
    // outside labs/ (a path separator, "." or ".."), so no path is built from it.
    QString resourceFolder(const QString& bareName) const;
    QString timetableFile(const QString& bareName) const { return inResource(bareName, QStringLiteral("labdata.res")); }
    QString recurringFile(const QString& bareName) const {
        return inResource(bareName, QStringLiteral("newblocked.res"));
    }
    QString legacyRecurringFile(const QString& bareName) const {
        return inResource(bareName, QStringLiteral("blocked.res"));
    }
    QString emailSettingsFile(const QString& bareName) const {
        return inResource(bareName, QStringLiteral("emailsettings.res"));
    }
    QString archiveFolder(const QString& bareName) const { return inResource(bareName, QStringLiteral("archived")); }
    // labs/<bare name>/<yy-mm-dd>.sch
    QString dayFile(const QString& bareName, const QDate& date) const;
    // "yy-mm-dd.sch", the name of a day file within its resource's folder.
    static QString dayFileName(const QDate& date);

    static bool isSafeFolderName(const QString& bareName);

    // Where this workstation remembers what the day files held, outside the
    // data directory; empty (the default) reads every day file each time.
    const QString& dayIndexFile() const { return m_dayIndexFile; }
    void setDayIndexFile(const QString& file) { m_dayIndexFile = file; }
    // A copy of a workstation's day index that the workstations share, so one
    // new to the school starts from what the others have read. Only a hint:
    // every entry is checked against its file before it is trusted for long.
    QString sharedDayIndex() const { return path(QStringLiteral("resource/dayindex.cache")); }

    // First-run copies placed by the installation, and where start-up moves them.
    QString settingsCopy() const { return path(QStringLiteral("kvdata.new")); }
    QString rosterCopy() const { return path(QStringLiteral("users.new")); }
    QString calendarCopy() const { return path(QStringLiteral("cal.new")); }
    QString passwordStoreCopy() const { return path(QStringLiteral("pn16.dll")); }

private:
    QString inResource(const QString& bareName, const QString& file) const;
    QString m_root;
    QString m_dayIndexFile;
};

}  // namespace kelvo
