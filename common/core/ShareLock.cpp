#include "core/ShareLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "core/ShareFile.h"
#include "core/WorkerThread.h"
#include "core/platform/FileContent.h"
#include "core/platform/NewEntry.h"
#include "core/platform/Presence.h"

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
// on this program's own timer: a live holder changes it every refresh.
qint64 askServerAfterMs() {
    return 2 * qint64(LockRules::times().refreshMs) + 1000;
}
// A lock folder still being removed can refuse to be made again for a while
// on some clients; a refusal that is not for good is tried again this long.
constexpr qint64 kLockTroubleMs = LockRules::kGoneAfterMs;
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

const LockRules::Here& here() {
    static const LockRules::Here h{thisMachine(), QCoreApplication::applicationPid(), platform::processRuns};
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
// the holder's file is named by the holder itself (process, machine and
// token), so that looking at a lock never opens a file, and a holder's file
// never shows without saying whose it is. The holder rewrites it to show it is
// alive. A lock left as a plain file (by an older version) is judged by the
// same rules from its text.
constexpr QLatin1Char kNameSeparator('_');
const QString kHolderSuffix = QStringLiteral(".holder");

using LockRules::stemOf;

QByteArray textOfStem(const QString& stem) {
    // The machine's name is what lies between the first and the last separator.
    const qsizetype first = stem.indexOf(kNameSeparator);
    const qsizetype last = stem.lastIndexOf(kNameSeparator);
    if (first <= 0 || last <= first + 1)
        return {};
    bool ok = false;
    const qint64 pid = stem.left(first).toLongLong(&ok);
    if (!ok)
        return {};
    return LockRules::textOf(pid, stem.mid(first + 1, last - first - 1), stem.mid(last + 1).toLatin1());
}

QString holderNameOf(const QByteArray& text) {
    return stemOf(text) + kHolderSuffix;
}

// The holder's text as its file's name gives it.
QByteArray textOfName(const QString& name) {
    return textOfStem(name.chopped(kHolderSuffix.size()));
}

// A ticket is a file in the queue named by its number, then by its waiter:
// "0000000007@process@machine@token.ticket". Names sort as numbers, so every
// program sees the same order. Two waiters that came at the same moment may
// draw the same number; their tokens then order them.
const QString kTicketSuffix = QStringLiteral(".ticket");
constexpr int kTicketDigits = 10;

QString ticketName(qint64 number, const QByteArray& text) {
    return QStringLiteral("%1").arg(number, kTicketDigits, 10, QLatin1Char('0')) + kNameSeparator + stemOf(text) +
           kTicketSuffix;
}

qint64 ticketNumber(const QString& name) {
    return name.left(kTicketDigits).toLongLong();
}

QByteArray textOfTicket(const QString& name) {
    return textOfStem(name.mid(kTicketDigits + 1).chopped(kTicketSuffix.size()));
}

// The tickets in the queue, first first; none where there is no queue.
QStringList ticketsIn(const QString& queuePath) {
    QStringList tickets = QDir(queuePath).entryList({QStringLiteral("*") + kTicketSuffix}, QDir::Files | QDir::Hidden);
    std::sort(tickets.begin(), tickets.end());
    return tickets;
}

struct LockSeen {
    bool present = false;  // the lock was there at this look
    bool folder = false;
    QByteArray text;        // the holder's text; empty while it shows none
    QString holderPath;     // the holder's file, in a lock folder
    qint64 modifiedMs = 0;  // of the holder's file, or of the lock when it shows no holder
    qint64 size = -1;       // of a plain lock file, or how many holders a folder shows
};

// Names, sizes and times only: `withText` reads a plain lock file's text too.
LockSeen look(const QString& lockPath, bool withText) {
    LockSeen seen;
    const QFileInfo lock(lockPath);
    if (!lock.exists())
        return seen;
    seen.present = true;
    seen.modifiedMs = lock.lastModified().toMSecsSinceEpoch();
    if (!lock.isDir()) {
        seen.size = lock.size();
        if (withText) {
            QFile f(lockPath);
            if (f.open(QIODevice::ReadOnly))
                seen.text = f.read(512);
        }
        return seen;
    }
    seen.folder = true;
    const QFileInfoList holders =
        QDir(lockPath).entryInfoList({QStringLiteral("*") + kHolderSuffix}, QDir::Files | QDir::Hidden);
    seen.size = holders.size();
    if (!holders.isEmpty()) {
        seen.holderPath = holders.first().filePath();
        seen.text = textOfName(holders.first().fileName());
        seen.modifiedMs = holders.first().lastModified().toMSecsSinceEpoch();
    }
    return seen;
}

// Whether the holder's file is still there: it is named by the holder's
// token, and goes with the folder when the lock is taken over. A share that
// cannot answer this moment is asked again.
bool stillThere(const QString& holderFile) {
    QElapsedTimer trouble;
    trouble.start();
    for (;;) {
        if (ShareFile::presentOnServer(holderFile))
            return true;
        if (trouble.elapsed() > 50)
            return false;
        QThread::msleep(10);
    }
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

QString stemOf(const QByteArray& text) {
    const Holder h = parse(text);
    return QString::number(h.pid) + kNameSeparator + h.machine + kNameSeparator + QString::fromLatin1(h.token);
}

QByteArray textOf(qint64 pid, const QString& machine, const QByteArray& token) {
    return QByteArray::number(pid) + '\n' + machine.toUtf8() + '\n' + token + '\n';
}

namespace {
std::atomic<int> g_refreshMs{kRefreshMs};
std::atomic<qint64> g_goneAfterMs{kGoneAfterMs};
}  // namespace

Times times() {
    return Times{g_refreshMs.load(), g_goneAfterMs.load()};
}

void setTimes(const Times& t) {
    g_refreshMs = t.refreshMs;
    g_goneAfterMs = t.goneAfterMs;
}

bool holderGone(const Sight& seen, const Here& here) {
    const Holder h = parse(seen.text);
    if (h.named && h.machine == here.machine && h.pid != here.pid && !here.processRuns(h.pid))
        return true;
    // A process number of this machine may have been given to another
    // program since, so even a running one is judged by its refreshes too.
    return seen.serverNowMs >= 0 && seen.serverNowMs - seen.modifiedMs > times().goneAfterMs;
}

}  // namespace LockRules

// Rewrites the lock every refresh while it is held, from a thread of its
// own, so that a holder busy with slow work on the share is never taken for
// one that is gone.
class ShareLock::Refresher {
public:
    Refresher(QString path, QByteArray text)
        : m_path(std::move(path)), m_text(std::move(text)), m_thread([this] { run(); }) {}
    ~Refresher() { stop(); }
    // Ends the refreshing; no write of the holder's text follows.
    void stop() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Whether the holder's text was ever written into the file, which is
    // made empty.
    bool hasWritten() const { return m_written; }

private:
    void run() {
        const auto started = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> g(m_mutex);
        while (
            !m_wake.wait_for(g, std::chrono::milliseconds(LockRules::times().refreshMs), [this] { return m_stop; })) {
            if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(kLongestHoldMs))
                return;
            g.unlock();
            const bool mine = refresh();
            g.lock();
            if (!mine)
                return;
        }
    }

    // Written again only while it is there: gone, the lock was taken over
    // and belongs to its new holder.
    bool refresh() {
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
            return QFileInfo::exists(m_path);  // tried again at the next refresh
        m_written = true;
        f.write(m_text);
        return true;
    }

    const QString m_path;
    const QByteArray m_text;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_written{false};
    WorkerThread m_thread;
};

ShareLock::ShareLock(QString lockPath, QString guarded)
    : m_path(std::move(lockPath)), m_guarded(std::move(guarded)), m_queuePath(queuePathOf(m_path)) {}

QString ShareLock::queuePathOf(const QString& lockPath) {
    static const QString lockSuffix = QStringLiteral(".lock");
    const QString stem = lockPath.endsWith(lockSuffix) ? lockPath.chopped(lockSuffix.size()) : lockPath;
    return stem + QStringLiteral(".queue");
}

ShareLock::~ShareLock() {
    release();
}

QString ShareLock::holderFile() const {
    return m_path + u'/' + holderNameOf(m_text);
}

void ShareLock::release() {
    if (!m_held)
        return;
    m_refresher.reset();
    m_held = false;
    if (m_spent) {
        m_spent = false;
        ShareFile::removeFolder(m_path);
        return;
    }
    // Removed only while it is still this holder's: a lock seen as its own a
    // moment ago cannot have been taken over since, one older is looked at.
    // A lock left behind would keep every other program waiting until it
    // counts as gone, so a removal the share refuses for a moment is retried.
    if ((m_confirmed.isValid() && m_confirmed.elapsed() < LockRules::times().refreshMs) || stillThere(holderFile())) {
        ShareFile::remove(holderFile());
        ShareFile::removeFolder(m_path);
    }
}

ShareFile::ReplaceOutcome ShareLock::replaceThrough(const QString& target, const QByteArray& bytes) {
    using ShareFile::Replaced;
    if (!m_held || m_spent)
        return {Replaced::NotAllowed, {}};
    // The refresher writes the holder's text into the same file: it stops
    // first, so that the file renamed holds the bytes alone. The bytes
    // written are fresh news of the holder in its stead.
    qint64 heldAtMost = m_text.size();
    if (m_refresher) {
        m_refresher->stop();
        if (!m_refresher->hasWritten())
            heldAtMost = 0;
        m_refresher.reset();
    }
    const QString holder = holderFile();
    const ShareFile::ReplaceOutcome out = ShareFile::replaceWith(target, bytes, [&](int attempt) {
        ShareFile::Staged staged;
        staged.goneMeans = Replaced::NotAllowed;
        bool missing = false;
        // After a first attempt whose read-back differed, the holder's file is
        // gone with the rename, and is made again in the lock, still this
        // holder's.
        const QString why = attempt == 1 ? platform::rewriteFile(holder, bytes, heldAtMost, &missing)
                                         : platform::writeNewFile(holder, bytes);
        if (why.isEmpty()) {
            staged.path = holder;
        } else if (missing) {
            staged.result = Replaced::NotAllowed;  // taken over while this holder was slow
        } else {
            staged.result = Replaced::Failed;
            staged.error = why;
        }
        return staged;
    });
    // Renamed, the holder's file is gone from the lock, which is still this
    // holder's: release() then removes the folder alone. Taken over, the lock
    // is another's, and release() leaves it be.
    if (out.result == Replaced::Done)
        m_spent = true;
    else if (out.result == Replaced::Failed)
        m_spent = !ShareFile::presentOnServer(holder);
    return out;
}

bool ShareLock::stillMine() {
    if (!m_held)
        return false;
    if (!stillThere(holderFile())) {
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

ShareLock::Attempt ShareLock::tryOnce() {
    QString why;
    const ShareFile::Created made = ShareFile::createFolder(m_path, why);
    if (made == ShareFile::Created::Exists) {
        m_trouble.invalidate();
        return Attempt::Busy;
    }
    if (made == ShareFile::Created::Yes) {
        // Made empty: its name says whose it is, and a write would be one
        // more round trip for every save. Only the refreshes write into it.
        QFile holder(holderFile());
        if (holder.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            holder.close();
            m_trouble.invalidate();
            return Attempt::Taken;
        }
        why = holder.errorString();
        holder.close();
        ShareFile::remove(holderFile());
        ShareFile::removeFolder(m_path);
    }
    // Not made: a lock being removed while another workstation looks into
    // it, or a request the share refused for a moment, is tried again; a
    // share that refuses for good (read-only, full) is reported at once.
    if (made == ShareFile::Created::Refused) {
        m_error = lockError(why);
        return Attempt::Failed;
    }
    return passingTrouble(why);
}

// A refusal that may pass is tried again for a while, then reported.
ShareLock::Attempt ShareLock::passingTrouble(const QString& why) {
    if (!m_trouble.isValid())
        m_trouble.start();
    if (m_trouble.elapsed() < kLockTroubleMs)
        return Attempt::Busy;
    m_error = lockError(why);
    return Attempt::Failed;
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
    const LockSeen seen = now.folder ? now : look(m_path, true);
    LockRules::Sight sight{seen.text, seen.modifiedMs, -1};
    if (unchangedMs >= askServerAfterMs())
        sight.serverNowMs = serverNowMs();
    if (!LockRules::holderGone(sight, here()))
        return false;
    m_seenUnchanged.invalidate();
    // The gone holder's own file is removed, by its name: of several programs
    // taking over at once, one removes it; the folder goes only while empty,
    // so a lock made meanwhile by another stays.
    if (!seen.folder)
        return ShareFile::remove(m_path);
    if (!seen.holderPath.isEmpty())
        QFile::remove(seen.holderPath);
    return QDir().rmdir(m_path);
}

// The listing says who came before this program, but a client may give it
// from its cache, seconds old: a ticket it shows is asked of the server
// before it is waited for, and this program's own ticket may not show yet.
// The queue only orders the waiters: the lock alone keeps them apart, so an
// order seen wrong for a moment is unfair, never unsafe.
bool ShareLock::myTurn() {
    QStringList tickets = ticketsIn(m_queuePath);
    if (m_ticket.isEmpty())
        return tickets.isEmpty();
    if (!tickets.contains(m_ticket)) {
        tickets << m_ticket;
        std::sort(tickets.begin(), tickets.end());
    }
    qsizetype passed = 0;
    for (const QString& ticket : std::as_const(tickets)) {
        if (ticket == m_ticket) {
            m_alone = tickets.size() - passed == 1;
            return true;
        }
        const QString path = m_queuePath + u'/' + ticket;
        ++passed;
        if (!ShareFile::presentOnServer(path))
            continue;
        // A waiter that is gone would hold up the queue for good: its ticket
        // goes, by its name, so that of several programs removing it at once
        // one does.
        if (!frontGone(ticket))
            return false;
        QFile::remove(path);
    }
    return true;
}

bool ShareLock::frontGone(const QString& front) {
    const QFileInfo ticket(m_queuePath + u'/' + front);
    if (!ticket.exists())
        return false;
    const qint64 modifiedMs = ticket.lastModified().toMSecsSinceEpoch();
    if (front != m_frontSeen || modifiedMs != m_frontModifiedMs || !m_frontUnchanged.isValid()) {
        m_frontSeen = front;
        m_frontModifiedMs = modifiedMs;
        m_frontUnchanged.start();
    }
    LockRules::Sight sight{textOfTicket(front), modifiedMs, -1};
    if (m_frontUnchanged.elapsed() >= askServerAfterMs())
        sight.serverNowMs = serverNowMs();
    if (!LockRules::holderGone(sight, here()))
        return false;
    m_frontUnchanged.invalidate();
    return true;
}

ShareLock::Attempt ShareLock::takeTicket(const QStringList& tickets) {
    QString why;
    const ShareFile::Created queue = ShareFile::createFolder(m_queuePath, why);
    if (queue == ShareFile::Created::Refused) {
        m_error = lockError(why);
        return Attempt::Failed;
    }
    const qint64 number = tickets.isEmpty() ? 1 : ticketNumber(tickets.last()) + 1;
    const QString name = ticketName(number, m_text);
    if (ShareFile::createNew(m_queuePath + u'/' + name, m_text, why) == ShareFile::Created::Yes) {
        m_ticket = name;
        m_alone = tickets.isEmpty();
        m_ticketRefreshed.start();
        return Attempt::Busy;
    }
    // The queue removed by the last waiter as this one came, or a request the
    // share refused for a moment: tried again at the next turn.
    return passingTrouble(why);
}

// A waiter's ticket shows it is alive as a holder's file does.
void ShareLock::refreshTicket() {
    if (m_ticket.isEmpty() || m_ticketRefreshed.elapsed() < LockRules::times().refreshMs)
        return;
    QFile f(m_queuePath + u'/' + m_ticket);
    if (f.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        f.write(m_text);
    else if (!ShareFile::presentOnServer(f.fileName()))
        m_ticket.clear();  // taken for a gone waiter's while this one was stuck: it queues again
    m_ticketRefreshed.start();
}

void ShareLock::leaveQueue() {
    if (m_ticket.isEmpty())
        return;
    ShareFile::remove(m_queuePath + u'/' + m_ticket);
    m_ticket.clear();
    // The last to leave takes the queue away; with tickets in it, the file
    // server refuses, and it stays. Asked only by one that saw no other.
    if (m_alone)
        QDir().rmdir(m_queuePath);
}

bool ShareLock::acquire(const KeepWaiting& keepWaiting) {
    if (m_held)
        return true;
    m_error.clear();
    m_cancelled = false;
    m_waitedMs = 0;
    m_seenUnchanged.invalidate();
    m_frontUnchanged.invalidate();
    m_alone = false;
    m_text = LockRules::textOf(QCoreApplication::applicationPid(), thisMachine(), newToken());
    QElapsedTimer waited;
    waited.start();
    qint64 lookedAtMs = -kLookEveryMs;
    m_trouble.invalidate();
    for (;;) {
        const qint64 triedAtUs = waited.nsecsElapsed() / 1000;
        // The lock is tried only in turn: by a program that came to an empty
        // queue, or by the first of the queue. The ticket is given up only
        // once the lock is held, so that no one comes in between.
        const bool turn = myTurn();
        Attempt attempt = turn ? tryOnce() : Attempt::Busy;
        const qint64 tryUs = waited.nsecsElapsed() / 1000 - triedAtUs;
        m_waitedMs = waited.elapsed();
        if (attempt == Attempt::Taken) {
            leaveQueue();
            m_held = true;
            m_confirmed.start();
            m_refresher = std::make_unique<Refresher>(holderFile(), m_text);
            return true;
        }
        if (attempt == Attempt::Busy && m_ticket.isEmpty())
            attempt = takeTicket(ticketsIn(m_queuePath));
        else if (attempt == Attempt::Busy)
            refreshTicket();
        if (attempt == Attempt::Failed) {
            leaveQueue();
            return false;
        }
        if (turn && m_waitedMs - lookedAtMs >= kLookEveryMs) {
            lookedAtMs = m_waitedMs;
            if (takeOverIfGone())
                continue;  // freed: try at once
        }
        if (keepWaiting && !keepWaiting(m_waitedMs)) {
            leaveQueue();
            m_cancelled = true;
            m_error = QStringLiteral("Another workstation is saving %1 right now. Please try again in a moment.")
                          .arg(QDir::toNativeSeparators(m_guarded));
            return false;
        }
        // Only the first of the queue needs to be quick; the others look now
        // and then whether their turn has come, sparing the share.
        QThread::usleep(turn ? pauseUs(m_waitedMs, tryUs)
                             : static_cast<unsigned long>(
                                   QRandomGenerator::global()->bounded(kLookEveryMs * 500, kLookEveryMs * 1000 + 1)));
    }
}

}  // namespace kelvo
