#include "DaySave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

#include "TextFile.h"

namespace kelvo {

namespace {

const QString kLockName = QStringLiteral("day files.lock");

// Waiting for a save on another workstation, which holds the lock for a read
// and a write of a few hundred bytes. The lock is tried again after a short
// pause drawn at random, so that workstations waiting together do not try in
// step. The pause never grows: a save that has waited long must have at least
// the chance of one that just arrived, or under steady load a few saves wait
// out the whole timeout while the others come and go. It shrinks instead,
// after a while, so that the longest waiters try most often.
constexpr int kShortestPauseUs = 200;
constexpr int kLongestPauseUs = 2000;
constexpr int kPatientMs = 250;
constexpr int kPatientLongestPauseUs = 600;
// Whether the holder has stopped is looked at now and then, not at every try:
// each look is one more round trip to the file server.
constexpr int kStaleLookEveryMs = 100;
// A lock that names no holder is taken over once it has stayed so this long:
// a program writes its one line within moments of making the file.
constexpr int kUnwrittenLockMs = 1500;

unsigned long pauseUs(qint64 waitedMs) {
    const int longest = waitedMs < kPatientMs ? kLongestPauseUs : kPatientLongestPauseUs;
    return static_cast<unsigned long>(QRandomGenerator::global()->bounded(kShortestPauseUs, longest + 1));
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

QByteArray holderText() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + thisMachine().toUtf8() + '\n';
}

struct LockSeen {
    bool read = false;
    QByteArray text;
    qint64 modifiedMs = 0;
};

LockSeen look(const QString& path) {
    LockSeen seen;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return seen;
    seen.text = f.read(512);
    seen.modifiedMs = f.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
    seen.read = true;
    return seen;
}

// The holder writes its text at once after making the lock file. A lock without
// it was left by a program that stopped between the two steps, or belongs to
// one between them right now.
bool namesHolder(const LockSeen& seen) {
    const QList<QByteArray> lines = seen.text.split('\n');
    bool ok = false;
    lines[0].toLongLong(&ok);
    return ok && lines.size() >= 2;
}

// Left behind: by a program of this machine that has ended, or too old to
// belong to a save still under way. A holder on another machine can be judged
// by age alone.
bool isStale(const LockSeen& seen) {
    if (QDateTime::currentMSecsSinceEpoch() - seen.modifiedMs > DaySave::kStaleLockMs)
        return true;
    const QList<QByteArray> lines = seen.text.split('\n');
    if (lines.size() < 2 || QString::fromUtf8(lines[1]) != thisMachine())
        return false;
    bool ok = false;
    const qint64 pid = lines[0].toLongLong(&ok);
    return ok && pid != QCoreApplication::applicationPid() && !processRuns(pid);
}

}  // namespace

DayFileLock::DayFileLock(const QString& dayFilePath)
    : m_dayFile(dayFilePath), m_path(DaySave::lockPathOf(dayFilePath)) {}

DayFileLock::~DayFileLock() {
    release();
}

void DayFileLock::release() {
    if (!m_held)
        return;
    QFile::remove(m_path);
    m_held = false;
}

// Names the day file the user was saving, then the lock and why it failed
// (a read-only share, a full disk), so the message says what to look at.
QString DayFileLock::lockError(const QString& why) const {
    return QStringLiteral("Unable to save %1: its lock %2 could not be made (%3).")
        .arg(QDir::toNativeSeparators(m_dayFile), QDir::toNativeSeparators(m_path), why);
}

DayFileLock::Attempt DayFileLock::tryOnce() {
    // Twice: a lock released between the refused create and the look that
    // follows it is no reason to give up.
    for (int i = 0; i < 2; ++i) {
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            const QByteArray text = holderText();
            const bool written = f.write(text) == text.size() && f.flush();
            const QString why = f.errorString();
            f.close();
            if (written)
                return Attempt::Taken;
            QFile::remove(m_path);
            m_error = lockError(why);
            return Attempt::Failed;
        }
        if (QFileInfo::exists(m_path))
            return Attempt::Busy;
        if (i == 1)
            m_error = lockError(f.errorString());
    }
    return Attempt::Failed;
}

bool DayFileLock::takeOverIfStale() {
    const LockSeen seen = look(m_path);
    if (!seen.read)
        return !QFileInfo::exists(m_path);  // gone meanwhile: try again at once
    if (!isStale(seen) && !leftUnwritten(seen.text, seen.modifiedMs))
        return false;
    // Moved aside first, then checked: of two programs taking over the same
    // stale lock, only one can move it, and a fresh lock that replaced it in
    // the meantime is put back rather than deleted.
    const QString aside = m_path + QStringLiteral(".%1.%2.stale")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!QFile::rename(m_path, aside))
        return !QFileInfo::exists(m_path);
    const LockSeen moved = look(aside);
    if (moved.read && moved.text == seen.text && moved.modifiedMs == seen.modifiedMs) {
        QFile::remove(aside);
        return true;
    }
    if (!QFile::rename(aside, m_path))
        QFile::remove(aside);
    return false;
}

bool DayFileLock::leftUnwritten(const QByteArray& text, qint64 modifiedMs) {
    if (namesHolder(LockSeen{true, text, modifiedMs})) {
        m_unwrittenFor.invalidate();
        return false;
    }
    // Timed by this program's own clock, from the first look at exactly this
    // file: the clocks of a file server and a workstation may disagree by more.
    if (!m_unwrittenFor.isValid() || text != m_unwrittenText || modifiedMs != m_unwrittenModifiedMs) {
        m_unwrittenFor.start();
        m_unwrittenText = text;
        m_unwrittenModifiedMs = modifiedMs;
        return false;
    }
    return m_unwrittenFor.elapsed() >= kUnwrittenLockMs;
}

bool DayFileLock::acquire(int timeoutMs) {
    if (m_held)
        return true;
    m_error.clear();
    m_waitedMs = 0;
    QElapsedTimer waited;
    waited.start();
    qint64 lookedAtMs = -kStaleLookEveryMs;
    bool lastTry = false;
    for (;;) {
        const Attempt attempt = tryOnce();
        m_waitedMs = waited.elapsed();
        switch (attempt) {
        case Attempt::Taken:
            m_held = true;
            return true;
        case Attempt::Failed:
            return false;
        case Attempt::Busy:
            break;
        }
        if (m_waitedMs - lookedAtMs >= kStaleLookEveryMs) {
            lookedAtMs = m_waitedMs;
            // A lock just freed is worth a try at once, even when the time is up.
            if (takeOverIfStale() && !lastTry) {
                lastTry = m_waitedMs >= timeoutMs;
                continue;
            }
        }
        if (m_waitedMs >= timeoutMs) {
            m_error =
                QStringLiteral("Another workstation is saving this day right now. Please try again in a moment.");
            return false;
        }
        QThread::usleep(pauseUs(m_waitedMs));
    }
}

namespace DaySave {

QString lockPathOf(const QString& dayFilePath) {
    return QFileInfo(dayFilePath).path() + u'/' + kLockName;
}

SaveOutcome save(const QString& path, const QList<SaveBlock>& blocks, int lockTimeoutMs) {
    SaveOutcome out;
    DayFileLock lock(path);
    const bool locked = lock.acquire(lockTimeoutMs);
    out.lockWaitMs = lock.waitedMs();
    if (!locked) {
        out.error = lock.error();
        return out;
    }
    QList<DayEntry> now;
    if (QString err = DayFile::read(path, now); !err.isEmpty()) {
        out.error = err;
        return out;
    }
    out.written.reserve(blocks.size());
    for (int i = 0; i < blocks.size(); ++i) {
        const SaveBlock& b = blocks[i];
        const DayEntry current = i < now.size() ? now[i] : DayEntry();
        if (b.recurring) {
            // Recurring entries are never stored in day files.
            out.written.append(DayEntry());
        } else if (b.onScreen == b.shown) {
            out.written.append(current);
        } else if (current == b.shown || current == b.onScreen) {
            out.written.append(b.onScreen);
        } else {
            out.written.append(current);
            out.conflicts.append(i);
        }
    }
    if (QString err = writeLines(path, DayFile::compose(out.written)); !err.isEmpty()) {
        out.error = err;
        out.written.clear();
        out.conflicts.clear();
    }
    return out;
}

}  // namespace DaySave

}  // namespace kelvo
