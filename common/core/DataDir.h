#pragma once

#include <QDate>
#include <QString>

namespace kelvo {

// The data directory: the folder that holds every data file, and by default
// the programs too. One function per relative path, so no screen builds a path
// of its own.
//
// The program's own read-only files (help pages, first-run copies, default
// pictures, the sample-data extractor) sit in the data directory when the
// programs run from it; installed as system software, they come from the
// installed folders instead (setProgramFiles), while the school's data stays here.
class DataDir {
public:
    explicit DataDir(const QString& root);

    // Where the program's own files are: `share` holds the help pages, the
    // first-run copies and the default pictures, `helpers` the sample-data
    // extractor. Both are the data directory unless set.
    void setProgramFiles(const QString& share, const QString& helpers);
    const QString& shareFolder() const { return m_share; }
    // How the folder was chosen, as the About box says it; empty when the
    // caller did not say.
    const QString& chosenBecause() const { return m_why; }
    void setChosenBecause(const QString& why) { m_why = why; }
    // True when the program's files are the data directory's own: first-run
    // copies are then moved into place, otherwise copied.
    bool programFilesInside() const { return m_share == m_root; }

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
    // The school's own picture when it has put one in, else the installed one.
    QString titlePicture() const { return schoolOrInstalled(QStringLiteral("resource/kv-title.jpg")); }
    QString scheduleBackground() const { return schoolOrInstalled(QStringLiteral("resource/scheduleback.jpg")); }
    QString labsFolder() const { return path(QStringLiteral("labs")); }
    QString resourceList() const { return path(QStringLiteral("labs/lab names.res")); }
    QString helpIndex() const { return m_share + QStringLiteral("/kv-help/kvindex.htm"); }
    QString sampleExtractor() const { return m_helpers + QStringLiteral("/labs.exe"); }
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
    QString settingsCopy() const { return m_share + QStringLiteral("/kvdata.new"); }
    QString rosterCopy() const { return m_share + QStringLiteral("/users.new"); }
    QString calendarCopy() const { return m_share + QStringLiteral("/cal.new"); }
    QString passwordStoreCopy() const { return m_share + QStringLiteral("/pn16.dll"); }

private:
    QString inResource(const QString& bareName, const QString& file) const;
    QString schoolOrInstalled(const QString& relative) const;
    QString m_root;
    QString m_share;
    QString m_helpers;
    QString m_why;
    QString m_dayIndexFile;
};

}  // namespace kelvo
