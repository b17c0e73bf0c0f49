#include "DaySave.h"

#include <QDir>
#include <QLockFile>

#include "TextFile.h"

namespace kelvo {

namespace {

// A save holds the lock for a read and a write of a few hundred bytes; a lock
// this old belongs to a program that stopped in the middle.
constexpr int kStaleLockMs = 15000;

}  // namespace

struct DayFileLock::Impl {
    explicit Impl(const QString& path) : lock(path) {}
    QLockFile lock;
};

DayFileLock::DayFileLock(const QString& dayFilePath) : m_impl(new Impl(DaySave::lockPathOf(dayFilePath))) {
    m_impl->lock.setStaleLockTime(kStaleLockMs);
}

DayFileLock::~DayFileLock() {
    m_impl->lock.unlock();
    delete m_impl;
}

bool DayFileLock::acquire(int timeoutMs) {
    if (m_impl->lock.tryLock(timeoutMs))
        return true;
    const QString file = QDir::toNativeSeparators(m_impl->lock.fileName());
    switch (m_impl->lock.error()) {
    case QLockFile::LockFailedError:
        m_error = QStringLiteral("Another workstation is saving this day right now. Please try again in a moment.");
        break;
    default:
        m_error = QStringLiteral("Unable to lock %1 for saving.").arg(file);
        break;
    }
    return false;
}

namespace DaySave {

QString lockPathOf(const QString& dayFilePath) {
    return dayFilePath + QStringLiteral(".lock");
}

SaveOutcome save(const QString& path, const QList<SaveBlock>& blocks, int lockTimeoutMs) {
    SaveOutcome out;
    DayFileLock lock(path);
    if (!lock.acquire(lockTimeoutMs)) {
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
