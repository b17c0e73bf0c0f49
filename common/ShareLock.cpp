#include "ShareLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

#include "ShareFile.h"

namespace kelvo {

namespace {

// Waiting for another program's turn. The lock is tried again after a pause
// drawn at random, so that programs waiting together do not try in step. The
// pause follows the share's own speed (the time a try took): on a slow share,
// tries in quick succession only queue up behind the holder's own requests.
// It never grows with the wait: a wait that has lasted long must have at
// least the chance of one that just began. It shrinks instead, after a while,
// so that the longest waiters try most often.
constexpr qint64 kShortestPauseUs = 200;
constexpr qint64 kLongestPauseUs = 100'000;
constexpr int kPatientMs = 250;
// Whether the holder is gone is looked at now and then, not at every try:
// each look is one more round trip to the file server. Its text is read only
// once the lock has stayed unchanged a while, since reading holds the file
// open, and a lock file held open cannot be removed by its holder at once.
constexpr int kLookEveryMs = 100;
constexpr int kReadHolderAfterMs = 200;
// The server's clock is asked only about a lock seen unchanged for this long
// on this program's own timer: a live holder changes it every kRefreshMs.
constexpr int kAskServerAfterMs = 2 * LockRules::kRefreshMs + 1000;
// A holder stuck for this long stops refreshing, so that a program hung with
// a lock does not keep everyone else out for good.
constexpr qint64 kLongestHoldMs = 10 * 60 * 1000;

unsigned long pauseUs(qint64 waitedMs, qint64 tryUs) {
    const qint64 base = std::clamp(tryUs, kShortestPauseUs, kLongestPauseUs / 4);
    const qint64 longest = waitedMs < kPatientMs ? 4 * base : 2 * base;
    return static_cast<unsigned long>(QRandomGenerator::global()->bounded(base, longest + 1));
}

const QString& thisMachine() {
    static const QString name = QSysInfo::machineHostName();
    return name;
}

bool processRuns(qint64 pid) {
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

const LockRules::Here& here() {
    static const LockRules::Here h{thisMachine(), QCoreApplication::applicationPid(), processRuns};
    return h;
}

QByteArray newToken() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

// A lock is a folder. Making a folder is refused by the file server itself
// when one of that name exists, whichever client asks; making a file "only
// if new" is not: some SMB clients create over an existing file. Inside it,
// the holder's file, named by its token, holds its text and is rewritten to
// show the holder is alive. A lock left as a plain file (by an older version)
// is judged by the same rules from its text.
QString holderFileOf(const QString& lockPath, const QByteArray& token) {
    return lockPath + u'/' + QString::fromLatin1(token) + QStringLiteral(".holder");
}

struct LockSeen {
    bool present = false;  // the lock was there at this look
    bool read = true;      // its holder's text, if any, could be read
    QByteArray text;
    qint64 modifiedMs = 0;  // of the holder's file, or of the lock when it shows no holder yet
    qint64 size = -1;
};

LockSeen readHolder(const QString& path, qint64 modifiedMs) {
    LockSeen seen;
    seen.present = true;
    seen.modifiedMs = modifiedMs;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        seen.read = false;
        return seen;
    }
    seen.text = f.read(512);
    seen.size = seen.text.size();
    return seen;
}

// `withText`: the holder's text is read too, which holds its file open for a
// moment; otherwise only names, sizes and times are looked at.
LockSeen look(const QString& lockPath, bool withText) {
    const QFileInfo lock(lockPath);
    if (!lock.exists())
        return {};
    if (!lock.isDir()) {
        if (withText)
            return readHolder(lockPath, lock.lastModified().toMSecsSinceEpoch());
        LockSeen seen;
        seen.present = true;
        seen.modifiedMs = lock.lastModified().toMSecsSinceEpoch();
        seen.size = lock.size();
        return seen;
    }
    const QFileInfoList holders = QDir(lockPath).entryInfoList({QStringLiteral("*.holder")}, QDir::Files | QDir::Hidden);
    if (holders.isEmpty()) {
        LockSeen seen;
        seen.present = true;
        seen.modifiedMs = lock.lastModified().toMSecsSinceEpoch();
        return seen;
    }
    const QFileInfo& holder = holders.first();
    if (withText)
        return readHolder(holder.filePath(), holder.lastModified().toMSecsSinceEpoch());
    LockSeen seen;
    seen.present = true;
    seen.modifiedMs = holder.lastModified().toMSecsSinceEpoch();
    seen.size = holder.size() + holders.size();
    return seen;
}

// Whether the holder's file, known by the token, still carries it. One that
// exists but cannot be read this moment is read again.
bool carriesToken(const QString& holderFile, const QByteArray& token) {
    QByteArray text;
    if (!ShareFile::readAll(holderFile, text))
        return false;
    return LockRules::parse(text).token == token;
}

// Removes a lock folder and what is in it; true when it is gone.
bool removeLock(const QString& path) {
    if (!QFileInfo(path).isDir())
        return ShareFile::remove(path);
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden))
        ShareFile::remove(path + u'/' + name);
    return ShareFile::removeFolder(path);
}

}  // namespace

KeepWaiting waitAtMost(qint64 ms) {
    if (ms < 0)
        return {};
    return [ms](qint64 waitedMs) { return waitedMs < ms; };
}

namespace LockRules {

Holder parse(const QByteArray& text) {
    Holder h;
    const QList<QByteArray> lines = text.split('\n');
    // A line still to come has no line break after it yet.
    if (lines.size() < 3)
        return h;
    bool ok = false;
    h.pid = lines[0].toLongLong(&ok);
    h.machine = QString::fromUtf8(lines[1]);
    h.named = ok && !h.machine.isEmpty();
    // Older versions wrote no token.
    if (h.named && lines.size() >= 4)
        h.token = lines[2];
    return h;
}

QByteArray textOf(qint64 pid, const QString& machine, const QByteArray& token) {
    return QByteArray::number(pid) + '\n' + machine.toUtf8() + '\n' + token + '\n';
}

bool holderGone(const Sight& seen, const Here& here) {
    const Holder h = parse(seen.text);
    if (h.named && h.machine == here.machine && h.pid != here.pid && !here.processRuns(h.pid))
        return true;
    // A process number of this machine may have been given to another
    // program since, so even a running one is judged by its refreshes too.
    return seen.serverNowMs >= 0 && seen.serverNowMs - seen.modifiedMs > kGoneAfterMs;
}

}  // namespace LockRules

// Rewrites the lock every kRefreshMs while it is held, from a thread of its
// own, so that a holder busy with slow work on the share is never taken for
// one that is gone.
class ShareLock::Refresher {
public:
    Refresher(QString path, QByteArray text)
        : m_path(std::move(path)), m_text(std::move(text)), m_thread([this] { run(); }) {}
    ~Refresher() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    void run() {
        const auto started = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> g(m_mutex);
        while (!m_wake.wait_for(g, std::chrono::milliseconds(LockRules::kRefreshMs), [this] { return m_stop; })) {
            if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(kLongestHoldMs))
                return;
            g.unlock();
            const bool mine = refresh();
            g.lock();
            if (!mine)
                return;
        }
    }

    // Written again only while it still carries this holder's token: a lock
    // taken over meanwhile belongs to its new holder.
    bool refresh() {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            return QFileInfo::exists(m_path);  // tried again at the next refresh
        if (LockRules::parse(f.read(512)).token != LockRules::parse(m_text).token)
            return false;
        f.seek(0);
        f.write(m_text);
        return true;
    }

    const QString m_path;
    const QByteArray m_text;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

ShareLock::ShareLock(QString lockPath, QString guarded) : m_path(std::move(lockPath)), m_guarded(std::move(guarded)) {}

ShareLock::~ShareLock() {
    release();
    unstage();
}

QString ShareLock::holderFile() const {
    return holderFileOf(m_path, LockRules::parse(m_text).token);
}

void ShareLock::release() {
    if (!m_held)
        return;
    m_refresher.reset();
    m_held = false;
    // Removed only while it is still this holder's: a lock seen as its own a
    // moment ago cannot have been taken over since, one older is looked at.
    // A lock left behind would keep every other program waiting until it
    // counts as gone, so a removal the share refuses for a moment is retried.
    if ((m_confirmed.isValid() && m_confirmed.elapsed() < LockRules::kRefreshMs) ||
        carriesToken(holderFile(), LockRules::parse(m_text).token)) {
        ShareFile::remove(holderFile());
        ShareFile::removeFolder(m_path);
    }
}

bool ShareLock::stillMine() {
    if (!m_held)
        return false;
    if (!carriesToken(holderFile(), LockRules::parse(m_text).token)) {
        m_confirmed.invalidate();
        return false;
    }
    m_confirmed.start();
    return true;
}

// Names what the user was saving, then the lock and why it failed (a
// read-only share, a full disk), so the message says what to look at.
QString ShareLock::lockError(const QString& why) const {
    return QStringLiteral("Unable to save %1: its lock %2 could not be made (%3).")
        .arg(QDir::toNativeSeparators(m_guarded), QDir::toNativeSeparators(m_path), why);
}

QString ShareLock::stagingFolder() const {
    return m_path + u'.' + QString::fromLatin1(LockRules::parse(m_text).token.left(12)) + QStringLiteral(".new");
}

// The lock is made complete beside its place, then renamed into it: a folder
// of this program's own with the holder's file in it. The rename is refused
// while a lock stands in that place, whichever client asks, and nobody ever
// sees a lock without its holder's text. The folder is made once per wait,
// so a try while the lock is busy is the one rename.
ShareLock::Attempt ShareLock::tryOnce() {
    QString why;
    if (!m_staged) {
        const ShareFile::Created made = ShareFile::createFolder(stagingFolder(), why);
        if (made == ShareFile::Created::Yes || made == ShareFile::Created::Exists) {
            // Flushed to the server before anyone can be told the lock is taken.
            if (ShareFile::createNew(stagingFolder() + u'/' + QFileInfo(holderFile()).fileName(), m_text, why) ==
                ShareFile::Created::Yes)
                m_staged = true;
            else
                ShareFile::removeFolder(stagingFolder());
        } else if (made == ShareFile::Created::Refused) {
            m_error = lockError(why);
            return Attempt::Failed;
        }
    }
    if (m_staged) {
        switch (ShareFile::moveFolderNoReplace(stagingFolder(), m_path, why)) {
        case ShareFile::Moved::Yes:
            m_staged = false;
            m_trouble.invalidate();
            return Attempt::Taken;
        case ShareFile::Moved::TargetExists:
            m_trouble.invalidate();
            return Attempt::Busy;
        case ShareFile::Moved::No:
            break;
        }
    }
    // Neither taken nor busy: a lock being removed while another workstation
    // looks into it, or a request the share refused for a moment, is tried
    // again; a share that refuses for good (read-only, full) is reported.
    if (!m_trouble.isValid())
        m_trouble.start();
    if (m_trouble.elapsed() < ShareFile::kPassingTroubleMs)
        return Attempt::Busy;
    m_error = lockError(why);
    return Attempt::Failed;
}

void ShareLock::unstage() {
    if (!m_staged)
        return;
    m_staged = false;
    ShareFile::remove(stagingFolder() + u'/' + QFileInfo(holderFile()).fileName());
    ShareFile::removeFolder(stagingFolder());
}

// A file touched now on the same share: its modification time is the
// server's clock, whatever this workstation's clock says.
qint64 ShareLock::serverNowMs() {
    // Named for this program alone, and removed again: asked rarely, only
    // about a lock that has stopped changing.
    const QString clock = m_path + QStringLiteral(".%1.time").arg(QString::fromLatin1(newToken().left(12)));
    QFile f(clock);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write("t", 1) != 1) {
        f.remove();
        return -1;
    }
    f.close();
    const QDateTime t = QFileInfo(clock).lastModified();
    ShareFile::remove(clock);
    return t.isValid() ? t.toMSecsSinceEpoch() : -1;
}

bool ShareLock::takeOverIfGone() {
    const LockSeen now = look(m_path, false);
    if (!now.present)
        return true;  // freed meanwhile: try again at once
    if (!m_seenUnchanged.isValid() || now.modifiedMs != m_seenModifiedMs || now.size != m_seenSize) {
        m_seenModifiedMs = now.modifiedMs;
        m_seenSize = now.size;
        m_seenUnchanged.start();
        return false;
    }
    const qint64 unchangedMs = m_seenUnchanged.elapsed();
    if (unchangedMs < kReadHolderAfterMs)
        return false;
    const LockSeen seen = look(m_path, true);
    if (!seen.present)
        return true;
    if (!seen.read)
        return false;
    LockRules::Sight sight{seen.text, seen.modifiedMs, -1};
    if (unchangedMs >= kAskServerAfterMs)
        sight.serverNowMs = serverNowMs();
    if (!LockRules::holderGone(sight, here()))
        return false;
    // Moved aside first, then checked: of two programs taking over the same
    // lock, only one can move it, and a fresh lock that replaced it in the
    // meantime is put back rather than removed.
    const QString aside = m_path + QStringLiteral(".%1.gone").arg(QString::fromLatin1(newToken().left(12)));
    if (!QDir().rename(m_path, aside))
        return !QFileInfo::exists(m_path);
    const LockSeen moved = look(aside, true);
    if (moved.present && moved.text == seen.text && moved.modifiedMs == seen.modifiedMs) {
        removeLock(aside);
        m_seenUnchanged.invalidate();
        return true;
    }
    // Never over a lock made since: its holder must keep it.
    if (QFileInfo::exists(m_path) || !QDir().rename(aside, m_path))
        removeLock(aside);
    return false;
}

bool ShareLock::acquire(const KeepWaiting& keepWaiting) {
    if (m_held)
        return true;
    m_error.clear();
    m_cancelled = false;
    m_waitedMs = 0;
    m_seenUnchanged.invalidate();
    m_text = LockRules::textOf(QCoreApplication::applicationPid(), thisMachine(), newToken());
    QElapsedTimer waited;
    waited.start();
    qint64 lookedAtMs = -kLookEveryMs;
    m_trouble.invalidate();
    for (;;) {
        const qint64 triedAtUs = waited.nsecsElapsed() / 1000;
        const Attempt attempt = tryOnce();
        const qint64 tryUs = waited.nsecsElapsed() / 1000 - triedAtUs;
        m_waitedMs = waited.elapsed();
        if (attempt == Attempt::Taken) {
            m_held = true;
            m_confirmed.start();
            m_refresher = std::make_unique<Refresher>(holderFile(), m_text);
            return true;
        }
        if (attempt == Attempt::Failed) {
            unstage();
            return false;
        }
        if (m_waitedMs - lookedAtMs >= kLookEveryMs) {
            lookedAtMs = m_waitedMs;
            if (takeOverIfGone())
                continue;  // freed: try at once
        }
        if (keepWaiting && !keepWaiting(m_waitedMs)) {
            unstage();
            m_cancelled = true;
            m_error = QStringLiteral("Another workstation is saving %1 right now. Please try again in a moment.")
                          .arg(QDir::toNativeSeparators(m_guarded));
            return false;
        }
        QThread::usleep(pauseUs(m_waitedMs, tryUs));
    }
}

}  // namespace kelvo
