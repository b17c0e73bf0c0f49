#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "days/DayFile.h"

namespace kelvo {

class DataDir;

// What a workstation remembers of the day files it has read, so that a scan
// on a file server reads again only the files that changed. On a share every
// file opened is a network round trip; the holders and activities of a day
// file are all that the pending scan, the statistics and the user rewrite's
// search need, and they fit in one local file.
//
// A remembered summary is used only when the file's name, size, modification
// time and change stamp are those it was read with; anything else is read.
// The index lives in the user's cache folder, one file per data directory,
// outside the share: it is never a stored file of the data directory, and a
// missing, damaged or foreign one is simply rebuilt. It is written whole and
// atomically, and two programs on one workstation may fill it at once: each
// merges what the other wrote before replacing it.
class DayIndex {
public:
    // The attributes of a listed file that say whether it is the one read before.
    struct Stamp {
        qint64 size = -1;
        qint64 modified = 0;  // nanoseconds since the epoch
        // The file's change time (a file put in place by a rename, or whose
        // write time was set back, has a new one).
        qint64 changed = 0;
        bool operator==(const Stamp&) const = default;
    };

    enum class Kind { File, Folder, Gone };

    struct Day {
        QString name;  // the file name within its folder
        Kind kind = Kind::Gone;
        // For a file: whether it was read (or remembered), else the error text
        // reading it gave, naming the file.
        bool ok = false;
        QString error;
        QList<DayEntry> entries;
        bool remembered = false;  // served from the index, not read
    };

    // One folder's chosen day files, in the order the folder listed them.
    struct Folder {
        QString path;
        QList<Day> days;
    };

    // Called for every listed name, from several threads at once.
    using Chooser = std::function<bool(const QString& fileName)>;

    // The index file of a data directory in the user's cache folder.
    static QString cacheFileFor(const QString& dataRoot);

    // Loads the index file; anything unreadable, damaged or written for
    // another data directory counts as an empty index.
    DayIndex(const QString& dataRoot, const QString& indexFile);
    // The data directory's own index file, and its shared copy.
    explicit DayIndex(const DataDir& dir);
    ~DayIndex();
    DayIndex(const DayIndex&) = delete;
    DayIndex& operator=(const DayIndex&) = delete;

    // Lists each folder once and returns its entries whose names `choose`
    // accepts, each with its blocks: remembered when the file is unchanged,
    // read otherwise. A folder that cannot be listed has no days. The file
    // attributes and the reads are asked for several at a time, as a network
    // client keeps several requests in flight.
    // `Trust::Remembered` serves the files this workstation remembers as they
    // were, without listing a folder or asking a file: a first answer at no
    // cost on the share, to be followed by a checked scan.
    enum class Trust { Checked, Remembered };
    QList<Folder> scan(const QStringList& folders, const Chooser& choose, Trust trust = Trust::Checked);
    // The day files dated `from` through `through` of each resource, one
    // folder per name in order, through the data directory's index, which is
    // saved after: what every scan of a range of days starts from.
    static QList<Folder> scanDays(const DataDir& dir, const QStringList& bareNames, const QDate& from,
                                  const QDate& through, Trust trust);

    // Writes what was learnt since loading, merged with what another program
    // wrote meanwhile. A failure only costs speed and is not reported.
    // Where there is a shared copy, it is written too when it is missing, a
    // day old, or short of much that was just read, so it stays a fair
    // start without a workstation writing it on every scan.
    void save();

    // A workstation without an index of its own takes the shared copy as its
    // index, so its first opening can show at once what the school's other
    // workstations have read, to be checked as any remembered answer is.
    // Returns whether it did; with an index of its own, nothing is asked of
    // the share.
    static bool adoptShared(const DataDir& dir);

    // Files modified less than this long before they were read (changed less
    // than a second before, whichever is shorter) are not remembered: a second
    // change within the file system's time resolution would keep their stamp.
    void setSettleMs(qint64 ms) { m_settleNs = ms * 1000000; }

    // The index file's bytes for a set of summaries, and back; parse() accepts
    // any bytes and returns false for anything it did not write.
    struct Entry {
        Stamp stamp;
        QList<DayEntry> entries;
    };
    using Entries = QHash<QString, Entry>;  // key: folder relative to the data directory + '/' + name
    static QByteArray serialize(const QString& dataRoot, const Entries& entries);
    static bool parse(const QByteArray& bytes, const QString& dataRoot, Entries& out);

private:
    QString keyOf(const QString& folder, const QString& name) const;
    // Whether a key's folder was listed and the listing did not hold its name.
    bool isGone(const QString& key) const;

    void saveShared(const Entries& merged, qsizetype learnt) const;

    QString m_root;
    QString m_file;
    QString m_shared;  // the shared copy; empty for none
    Entries m_entries;
    Entries m_learnt;                        // read this time
    QHash<QString, QSet<QString>> m_listed;  // folder key -> every name its listing gave
    qint64 m_settleNs = 3000LL * 1000000;
};

}  // namespace kelvo
