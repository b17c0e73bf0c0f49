#include "days/DayIndex.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/DataDir.h"
#include "core/FolderWork.h"
#include "core/ShareFile.h"
#include "core/TextFile.h"
#include "core/platform/FolderListing.h"

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kelvo {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'D', 'A', 'Y', 'I', 'D', 'X'};
constexpr quint32 kVersion = 1;
constexpr int kHashSize = 20;  // SHA-1: guards against a torn or damaged index, not an attacker

struct Listed {
    QString name;
    DayIndex::Kind kind = DayIndex::Kind::Gone;
    DayIndex::Stamp stamp;
    bool described = false;  // kind and stamp are known
};

// Reads a file as readLines() would, for its error texts above all.
[[maybe_unused]] bool readPlainly(const QString& path, DayIndex::Day& d) {
    const ReadResult r = readLines(path);
    if (r.ok) {
        d.kind = DayIndex::Kind::File;
        d.ok = true;
        d.entries = DayFile::parse(r.lines);
    } else if (r.missing) {
        d.kind = DayIndex::Kind::Gone;
    } else {
        d.kind = QFileInfo(path).isDir() ? DayIndex::Kind::Folder : DayIndex::Kind::File;
        d.error = r.error;
    }
    return false;
}

#ifdef Q_OS_LINUX
void describe(Listed& l, const struct stat& st) {
    l.described = true;
    // Anything but a file or a folder (a pipe, a device) is not listed as a day file.
    l.kind = S_ISDIR(st.st_mode)   ? DayIndex::Kind::Folder
             : S_ISREG(st.st_mode) ? DayIndex::Kind::File
                                   : DayIndex::Kind::Gone;
    l.stamp.size = st.st_size;
    l.stamp.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    l.stamp.changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// Opens the file and asks the open file what it is, so the stamp kept is the
// one of the bytes read, at the cost of one request less than asking first.
// Returns whether the summary may be remembered; anything unusual is read
// again as readLines() reads it, so its error texts stay the same.
bool readDay(const QString& path, Listed& l, DayIndex::Day& d) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return readPlainly(path, d);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return readPlainly(path, d);
    }
    describe(l, st);
    d.kind = l.kind;
    if (l.kind != DayIndex::Kind::File) {
        ::close(fd);
        return false;
    }
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return readPlainly(path, d);
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    d.ok = true;
    d.entries = DayFile::parse(splitLines(decodeCp1252(bytes)));
    return true;
}

#else
bool readDay(const QString& path, Listed&, DayIndex::Day& d) {
    const ReadResult r = readLines(path);
    if (r.missing) {
        d.kind = DayIndex::Kind::Gone;
        return false;
    }
    d.ok = r.ok;
    d.error = r.error;
    if (r.ok)
        d.entries = DayFile::parse(r.lines);
    return r.ok;
}
#endif

void describe(Listed& l, const platform::FolderEntry& e) {
    l.described = true;
    // Anything but a file or a folder (a pipe, a device) is not listed as a day file.
    l.kind = e.kind == platform::FolderEntry::Kind::Folder ? DayIndex::Kind::Folder
             : e.kind == platform::FolderEntry::Kind::File ? DayIndex::Kind::File
                                                           : DayIndex::Kind::Gone;
    l.stamp.size = e.size;
    l.stamp.modified = e.modifiedNs;
    l.stamp.changed = e.changedNs;
}

void describe(const QString& folder, Listed& l) {
    platform::FolderEntry e;
    if (platform::describeEntry(folder + u'/' + l.name, e)) {
        describe(l, e);
    } else {
        l.described = true;
        l.kind = DayIndex::Kind::Gone;
    }
}

// Where the listing carries no attributes, only the chosen entries are asked
// for theirs, each when it is looked at.
bool list(const QString& folder, const DayIndex::Chooser& choose, QList<Listed>& out, QStringList& all) {
    QList<platform::FolderEntry> entries;
    if (!platform::listFolder(folder, entries))
        return false;
    for (const platform::FolderEntry& e : std::as_const(entries)) {
        all << e.name;
        if (!choose(e.name))
            continue;
        Listed l{e.name, DayIndex::Kind::Gone, {}};
        if (e.described)
            describe(l, e);
        out.append(l);
    }
    return true;
}

class Writer {
public:
    void u32(quint32 v) {
        for (int i = 0; i < 4; ++i)
            m_b += char((v >> (8 * i)) & 0xFF);
    }
    void i64(qint64 v) {
        const auto u = quint64(v);
        for (int i = 0; i < 8; ++i)
            m_b += char((u >> (8 * i)) & 0xFF);
    }
    void str(const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        u32(quint32(utf8.size()));
        m_b += utf8;
    }
    QByteArray& bytes() { return m_b; }

private:
    QByteArray m_b;
};

// Every read is checked against the bytes left, so no length in the file can
// make it read past the end or allocate more than the file holds.
class Reader {
public:
    explicit Reader(QByteArrayView b) : m_b(b) {}
    bool u32(quint32& v) {
        if (m_b.size() - m_pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= quint32(quint8(m_b[m_pos + i])) << (8 * i);
        m_pos += 4;
        return true;
    }
    bool i64(qint64& v) {
        if (m_b.size() - m_pos < 8)
            return false;
        quint64 u = 0;
        for (int i = 0; i < 8; ++i)
            u |= quint64(quint8(m_b[m_pos + i])) << (8 * i);
        v = qint64(u);
        m_pos += 8;
        return true;
    }
    bool str(QString& s) {
        quint32 n = 0;
        if (!u32(n) || quint64(m_b.size() - m_pos) < n)
            return false;
        s = QString::fromUtf8(m_b.sliced(m_pos, n));
        m_pos += n;
        return true;
    }
    qsizetype left() const { return m_b.size() - m_pos; }

private:
    QByteArrayView m_b;
    qsizetype m_pos = 0;
};

QByteArray readIndexFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

}  // namespace

QString DayIndex::cacheFileFor(const QString& dataRoot) {
    const QString root = QDir::cleanPath(QFileInfo(dataRoot).absoluteFilePath());
    const QByteArray key = QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/day-index/") +
           QString::fromLatin1(key) + QStringLiteral(".idx");
}

DayIndex::DayIndex(const QString& dataRoot, const QString& indexFile)
    : m_root(QDir::cleanPath(dataRoot)), m_file(indexFile) {
    (void)parse(readIndexFile(m_file), m_root, m_entries);
}

DayIndex::DayIndex(const DataDir& dir) : DayIndex(dir.root(), dir.dayIndexFile()) {
    if (!m_file.isEmpty())
        m_shared = dir.sharedDayIndex();
}

DayIndex::~DayIndex() = default;

QList<DayIndex::Folder> DayIndex::scanDays(const DataDir& dir, const QStringList& bareNames, const QDate& from,
                                           const QDate& through, Trust trust) {
    QStringList folders;
    for (const QString& name : bareNames)
        folders << dir.resourceFolder(name);
    DayIndex index(dir);
    QList<Folder> scanned = index.scan(
        folders,
        [&](const QString& file) {
            const QDate d = DayFile::dateOf(file);
            return d.isValid() && d >= from && d <= through;
        },
        trust);
    index.save();
    return scanned;
}

bool DayIndex::adoptShared(const DataDir& dir) {
    const QString local = dir.dayIndexFile();
    if (local.isEmpty() || QFileInfo::exists(local))
        return false;
    QByteArray bytes;
    if (!ShareFile::readAll(dir.sharedDayIndex(), bytes))
        return false;
    // The shared copy names no data directory: each workstation reaches the
    // share by a path of its own.
    Entries entries;
    if (!parse(bytes, QString(), entries) || entries.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(local).absolutePath()))
        return false;
    QSaveFile f(local);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray mine = serialize(QDir::cleanPath(dir.root()), entries);
    if (f.write(mine) != mine.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

void DayIndex::saveShared(const Entries& merged, qsizetype learnt) const {
    if (m_shared.isEmpty() || merged.isEmpty())
        return;
    const QFileInfo shared(m_shared);
    const bool due = !shared.exists() ||
                     shared.lastModified().msecsTo(QDateTime::currentDateTimeUtc()) > 24LL * 3600 * 1000 ||
                     learnt * 4 >= merged.size();
    if (due)
        (void)writeBytes(m_shared, serialize(QString(), merged));
}

QString DayIndex::keyOf(const QString& folder, const QString& name) const {
    QString rel = QDir::cleanPath(folder);
    if (rel.startsWith(m_root + u'/'))
        rel = rel.mid(m_root.size() + 1);
    return rel + u'/' + name;
}

QList<DayIndex::Folder> DayIndex::scan(const QStringList& folders, const Chooser& choose, Trust trust) {
    const qsizetype n = folders.size();
    std::vector<QList<Listed>> listed(n);
    std::vector<QStringList> all(n);
    std::vector<char> listedOk(n, 0);
    std::vector<std::vector<Day>> days(n);
    std::vector<std::vector<char>> read(n);          // the file was read, not remembered
    std::vector<std::vector<char>> rememberable(n);  // and what was read may be kept

    // Looks at one chosen entry: a file the index knows is asked what it is,
    // and served when unchanged; any other is read, and what it is comes
    // with the reading.
    auto lookOnce = [&](qsizetype f, qsizetype k) {
        Listed& l = listed[f][k];
        Day& d = days[f][k];
        d.name = l.name;
        const auto it = std::as_const(m_entries).constFind(keyOf(folders[f], l.name));
        const bool known = it != m_entries.cend();
        if (known && trust == Trust::Remembered) {
            d.kind = Kind::File;
            d.ok = true;
            d.entries = it->entries;
            d.remembered = true;
            return;
        }
        if (known && !l.described)
            describe(folders[f], l);
        if (l.described) {
            d.kind = l.kind;
            if (l.kind != Kind::File)
                return;
            if (known && it->stamp == l.stamp) {
                d.ok = true;
                d.entries = it->entries;
                d.remembered = true;
                return;
            }
        }
        read[f][k] = 1;
        rememberable[f][k] = readDay(folders[f] + u'/' + l.name, l, d);
    };
    // A listed day file gone at the first look may be in the middle of a
    // replace: it is gone only when a second look, a moment later, agrees.
    auto look = [&](qsizetype f, qsizetype k) {
        lookOnce(f, k);
        if (days[f][k].kind != Kind::Gone)
            return;
        DayFile::secondLookWait({folders[f] + u'/' + listed[f][k].name});
        listed[f][k] = {listed[f][k].name, Kind::Gone, {}};
        days[f][k] = Day();
        lookOnce(f, k);
    };

    // The day files this workstation remembers, by folder: one the listing
    // did not give may be in the middle of a replace.
    std::vector<QStringList> rememberedNames(n);
    {
        QHash<QString, qsizetype> folderAt;
        for (qsizetype f = 0; f < n; ++f)
            if (!folders[f].isEmpty())
                folderAt.insert(keyOf(folders[f], QString()), f);
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            const qsizetype slash = it.key().lastIndexOf(u'/');
            if (const auto at = folderAt.constFind(it.key().left(slash + 1)); at != folderAt.cend())
                rememberedNames[*at] << it.key().mid(slash + 1);
        }
    }
    // Those of a folder's remembered day files that its listing lacks and the
    // scan would choose, after one wait for them all: the ones there now.
    auto backAtSecondLook = [&](qsizetype f) {
        const QSet<QString> names(all[f].cbegin(), all[f].cend());
        QStringList lacking;
        for (const QString& name : rememberedNames[f])
            if (!names.contains(name) && choose(name))
                lacking << name;
        if (lacking.isEmpty())
            return;
        QStringList paths;
        for (const QString& name : lacking)
            paths << folders[f] + u'/' + name;
        DayFile::secondLookWait(paths);
        for (const QString& name : lacking) {
            if (!QFileInfo::exists(folders[f] + u'/' + name))
                continue;
            all[f] << name;
            // Asked again when looked at, as every listed file is.
            listed[f].append({name, Kind::Gone, {}});
        }
    };

    // Each folder's files are looked at as soon as its listing is in, while
    // other folders are still being listed.
    {
        FolderWork work(int(n), kRequestsInFlight);
        for (qsizetype f = 0; f < n; ++f)
            work.add(int(f), [&, f] {
                if (trust == Trust::Remembered) {
                    // Not even listed: the files remembered, as they were.
                    for (const QString& name : std::as_const(rememberedNames[f]))
                        if (choose(name))
                            listed[f].append({name, Kind::Gone, {}});
                } else {
                    listedOk[f] = !folders[f].isEmpty() && list(folders[f], choose, listed[f], all[f]);
                    if (listedOk[f])
                        backAtSecondLook(f);
                }
                const qsizetype chosen = listed[f].size();
                days[f].resize(chosen);
                read[f].assign(chosen, 0);
                rememberable[f].assign(chosen, 0);
                for (qsizetype k = 0; k < chosen; ++k)
                    work.add(int(f), [&look, f, k] { look(f, k); });
            });
        work.wait();
    }

    // A write soon after the read could leave the time stamps as they were:
    // such files are read again next time. Their change time (which no
    // program sets) needs a shorter wait than the modification time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    const qint64 settled = now - m_settleNs;
    const qint64 changeSettled = now - std::min<qint64>(m_settleNs, 1000LL * 1000000);
    QList<Folder> result;
    result.reserve(n);
    for (qsizetype f = 0; f < n; ++f) {
        if (listedOk[f])
            m_listed.insert(keyOf(folders[f], QString()), QSet<QString>(all[f].cbegin(), all[f].cend()));
        Folder folder{folders[f], {}};
        folder.days.reserve(qsizetype(days[f].size()));
        for (size_t k = 0; k < days[f].size(); ++k) {
            const Listed& l = listed[f][qsizetype(k)];
            Day& d = days[f][k];
            if (read[f][k] && rememberable[f][k] && d.ok && l.stamp.modified < settled &&
                l.stamp.changed < changeSettled) {
                const QString key = keyOf(folders[f], l.name);
                m_entries.insert(key, {l.stamp, d.entries});
                m_learnt.insert(key, {l.stamp, d.entries});
            }
            folder.days.append(std::move(d));
        }
        result.append(std::move(folder));
    }
    return result;
}

bool DayIndex::isGone(const QString& key) const {
    const qsizetype slash = key.lastIndexOf(u'/');
    const auto folder = m_listed.constFind(key.left(slash + 1));
    return folder != m_listed.cend() && !folder->contains(key.mid(slash + 1));
}

void DayIndex::save() {
    bool forget = false;
    for (auto it = m_entries.cbegin(); it != m_entries.cend() && !forget; ++it)
        forget = isGone(it.key());
    if (m_file.isEmpty() || (m_learnt.isEmpty() && !forget)) {
        m_listed.clear();
        return;
    }
    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return;
    // Another program may have written the index since it was loaded: keep
    // what it learnt, and what this one learnt over it. The lock keeps two
    // merges from crossing, so neither loses what the other learnt; a program
    // that cannot have it soon leaves the index to the other.
    QLockFile lock(m_file + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(2000))
        return;
    Entries merged;
    (void)parse(readIndexFile(m_file), m_root, merged);
    for (auto it = m_learnt.cbegin(); it != m_learnt.cend(); ++it)
        merged.insert(it.key(), it.value());
    // Files no longer in their folder's listing: archived, deleted or renamed.
    merged.removeIf([this](Entries::iterator it) { return isGone(it.key()); });
    const qsizetype learnt = m_learnt.size();
    m_learnt.clear();
    m_listed.clear();
    m_entries = merged;
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    const QByteArray bytes = serialize(m_root, merged);
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return;
    }
    if (f.commit())
        saveShared(merged, learnt);
}

QByteArray DayIndex::serialize(const QString& dataRoot, const Entries& entries) {
    Writer w;
    w.str(dataRoot);
    w.u32(quint32(entries.size()));
    // In key order, so the same summaries always give the same bytes.
    QStringList keys = entries.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        const Entry& e = entries[key];
        w.str(key);
        w.i64(e.stamp.size);
        w.i64(e.stamp.modified);
        w.i64(e.stamp.changed);
        w.u32(quint32(e.entries.size()));
        for (const DayEntry& d : e.entries) {
            w.str(d.holder);
            w.str(d.activity);
        }
    }
    const QByteArray payload = w.bytes();
    QByteArray out(kMagic, sizeof kMagic);
    Writer head;
    head.u32(kVersion);
    out += head.bytes();
    out += QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    out += payload;
    return out;
}

bool DayIndex::parse(const QByteArray& bytes, const QString& dataRoot, Entries& out) {
    out.clear();
    Entries got;
    const qsizetype headSize = qsizetype(sizeof kMagic) + 4 + kHashSize;
    if (bytes.size() < headSize || !bytes.startsWith(QByteArrayView(kMagic, sizeof kMagic)))
        return false;
    Reader head(QByteArrayView(bytes).sliced(sizeof kMagic, 4));
    quint32 version = 0;
    if (!head.u32(version) || version != kVersion)
        return false;
    const QByteArrayView payload = QByteArrayView(bytes).sliced(headSize);
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha1) != bytes.sliced(headSize - kHashSize, kHashSize))
        return false;
    Reader r(payload);
    QString root;
    quint32 count = 0;
    if (!r.str(root) || root != dataRoot || !r.u32(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        Entry e;
        quint32 n = 0;
        if (!r.str(key) || !r.i64(e.stamp.size) || !r.i64(e.stamp.modified) || !r.i64(e.stamp.changed) || !r.u32(n))
            return false;
        // Each block takes at least eight bytes: a count beyond what is left is damage.
        if (quint64(n) * 8 > quint64(r.left()))
            return false;
        e.entries.reserve(n);
        for (quint32 k = 0; k < n; ++k) {
            DayEntry d;
            if (!r.str(d.holder) || !r.str(d.activity))
                return false;
            e.entries.append(d);
        }
        got.insert(key, e);
    }
    if (r.left() != 0)
        return false;
    out = std::move(got);
    return true;
}

}  // namespace kelvo
