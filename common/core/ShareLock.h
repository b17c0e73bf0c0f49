#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include "core/ShareFile.h"

#include <functional>
#include <memory>

namespace kelvo {

// Asked between tries while another program holds a lock, with the time
// waited so far: false stops the wait. The schedule screen asks the person
// (a Cancel button); background work may set a limit of its own.
using KeepWaiting = std::function<bool(qint64 waitedMs)>;

// Gives up once the wait has lasted `ms`; a negative `ms` never gives up.
KeepWaiting waitAtMost(qint64 ms);
constexpr int kWaitAsLongAsItTakes = -1;

// The rules for taking over a lock whose holder may be gone, kept apart from
// the files so that a test can put every case to them.
namespace LockRules {

// A holder rewrites its lock this often, whatever it is doing, so that others
// can tell a slow holder from a gone one.
constexpr int kRefreshMs = 2000;
// A lock unrefreshed this long, measured on the file server's clock, belongs
// to a program that is gone: ten refreshes missed.
constexpr qint64 kGoneAfterMs = 20000;

// The two times in force. They are kRefreshMs and kGoneAfterMs in every
// program; a test that kills lock holders on purpose may shorten both in its
// own process, so that each lock left behind is taken over in seconds rather
// than twenty. Shortened, the gone time must stay well above the refresh.
struct Times {
    int refreshMs = kRefreshMs;
    qint64 goneAfterMs = kGoneAfterMs;
};
Times times();
void setTimes(const Times& times);

// The holder's text: its process id, machine and a token of its own, each on
// a line (older versions wrote no token). A lock just made may show no text
// yet on a busy share.
struct Holder {
    bool named = false;
    qint64 pid = 0;
    QString machine;
    QByteArray token;
};
Holder parse(const QByteArray& text);
QByteArray textOf(qint64 pid, const QString& machine, const QByteArray& token);
// "process_machine_token": the holder's text as the names of its lock file
// and its ticket give it, so that a look at a lock or a queue opens no file.
// Names only of letters, digits, "_", "-" and ".": some SMB clients list
// other signs (such as "@") escaped.
QString stemOf(const QByteArray& text);

// What a look at a lock showed. Times are on the file server's clock: the
// lock's modification time, and that of a file just touched on the same
// share (-1 when the server was not asked). The local clock is never one of
// them: a workstation's clock may be minutes away from the server's.
struct Sight {
    QByteArray text;
    qint64 modifiedMs = 0;
    qint64 serverNowMs = -1;
};

// Where the looking program runs, and how it tells whether a process there runs.
struct Here {
    QString machine;
    qint64 pid = 0;
    std::function<bool(qint64 pid)> processRuns;
};

// True only when the holder is provably gone: a process of this machine that
// has ended, or a lock unrefreshed for the gone time on the server's clock.
bool holderGone(const Sight& seen, const Here& here);

}  // namespace LockRules

// An exclusive lock on a network share: a folder made only where none exists,
// holding a small file that names its holder, kept fresh by its holder and
// removed on release.
// Waiting has no limit of its own: a lock is taken over only when its holder
// is provably gone, so a save waits as long as the saves ahead of it take.
// Waiters take their turns in the order they came: each puts a numbered ticket
// in a queue folder beside the lock, and only the lowest ticket tries it.
class ShareLock {
public:
    // `lockPath` is the lock; `guarded` names what it guards in messages.
    ShareLock(QString lockPath, QString guarded);
    virtual ~ShareLock();
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;

    // False when the wait was stopped by keepWaiting, or the lock file could
    // not be made or taken over; error() then says which.
    [[nodiscard]] bool acquire(const KeepWaiting& keepWaiting = {});
    [[nodiscard]] bool acquire(int timeoutMs) { return acquire(waitAtMost(timeoutMs)); }
    // Whether the lock file still carries this holder's token: asked right
    // before replacing what it guards.
    [[nodiscard]] bool stillMine();
    // Replaces `target` (a file the lock guards) with the bytes by way of the
    // holder's own file: the bytes are written into it, and it is renamed
    // over `target`, then `target` is read back (ShareFile::replace). A lock
    // taken over has lost that file, so the rename itself is the check that
    // the lock is still this holder's (NotAllowed when it is not), and the
    // save makes no file of its own. The lock then stands without a holder's
    // file until release(). Once per hold.
    [[nodiscard]] ShareFile::ReplaceOutcome replaceThrough(const QString& target, const QByteArray& bytes);
    // Gives the lock up before the end of the object's life, so that a long
    // run of moves can let a waiting save in between; acquire() takes it again.
    void release();
    bool isHeld() const { return m_held; }
    // True when the last acquire() ended because keepWaiting said stop.
    bool cancelled() const { return m_cancelled; }
    QString error() const { return m_error; }
    // How long the last acquire() waited, taken or not.
    qint64 waitedMs() const { return m_waitedMs; }
    QString path() const { return m_path; }
    // The folder where waiters queue, beside the lock.
    static QString queuePathOf(const QString& lockPath);

private:
    enum class Attempt { Taken, Busy, Failed };
    Attempt tryOnce();
    bool takeOverIfGone();
    qint64 serverNowMs();
    QString holderFile() const;
    QString lockError(const QString& why) const;
    Attempt passingTrouble(const QString& why);
    // The queue: whether it is this program's turn to try the lock (the queue
    // is empty, or this program's ticket is its first), taking a ticket,
    // keeping it fresh, and leaving.
    bool myTurn();
    Attempt takeTicket(const QStringList& tickets);
    void refreshTicket();
    void leaveQueue();
    bool frontGone(const QString& front);

    class Refresher;

    QString m_path;
    QString m_guarded;
    QByteArray m_text;
    bool m_held = false;
    bool m_cancelled = false;
    QString m_error;
    qint64 m_waitedMs = 0;
    std::unique_ptr<Refresher> m_refresher;
    // The holder's file was renamed over what the lock guards: the lock is
    // this holder's, without a file in it, until it is released.
    bool m_spent = false;
    // When the lock was last seen to be this holder's, to spare a look at release.
    QElapsedTimer m_confirmed;
    // The holder's lock as last seen while waiting, and for how long it has
    // stayed exactly so: its text is read, and the server's clock asked, only
    // about a lock that has stayed unchanged a while.
    qint64 m_seenModifiedMs = -1;
    qint64 m_seenSize = -1;
    QElapsedTimer m_seenUnchanged;
    // Since when the lock has been neither made nor seen.
    QElapsedTimer m_trouble;
    QString m_queuePath;
    // This program's ticket's name in the queue; empty while it has none.
    QString m_ticket;
    QElapsedTimer m_ticketRefreshed;
    // Whether the queue showed this program's ticket alone at the last look.
    bool m_alone = false;
    // The first ticket of the queue, another's, as last seen, and for how
    // long it has stayed unchanged: a waiter that is gone leaves it behind.
    QString m_frontSeen;
    qint64 m_frontModifiedMs = -1;
    QElapsedTimer m_frontUnchanged;
};

}  // namespace kelvo
