#include "core/ShareFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

#include "core/platform/FileContent.h"
#include "core/platform/FileMove.h"
#include "core/platform/NewEntry.h"
#include "core/platform/Presence.h"

namespace kelvo::ShareFile {

namespace {

// A replacement that reads back different is written again this often before
// the difference is reported.
constexpr int kWriteAttempts = 3;
// A file server may refuse to replace a file that another workstation has
// open this moment (to read it); the rename is tried again for this long.
constexpr int kRenamePatienceMs = 5000;

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QString saveError(const QString& path, const QString& why) {
    return QStringLiteral("Unable to save %1: %2").arg(native(path), why);
}

// Beside the file, so that the rename stays on the same share, and under a
// name no reader lists (readers list "*.sch", "*.res" or fixed names).
QString newFileBeside(const QString& path) {
    return path + QStringLiteral(".%1.kvtmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

}  // namespace

namespace {

// Tries `attempt` until it succeeds, the file is no longer there, or the
// refusals have lasted kPassingTroubleMs.
template <typename Attempt>
bool patiently(const QString& path, Attempt attempt) {
    QElapsedTimer trouble;
    for (unsigned long pauseMs = 2;; pauseMs = std::min(pauseMs * 2, 50UL)) {
        if (attempt())
            return true;
        if (!trouble.isValid())
            trouble.start();
        if (trouble.elapsed() > kPassingTroubleMs || !QFileInfo::exists(path))
            return false;
        QThread::msleep(pauseMs);
    }
}

// Whether the file server now gives `path` as the bytes, read for their
// length: a read that could not be made for a moment is made again.
bool readsBack(const QString& path, const QByteArray& bytes, QString& why) {
    bool same = false;
    patiently(path, [&] {
        same = platform::beginsWith(path, bytes, why);
        return same || why.isEmpty();
    });
    return same;
}

bool readOnce(const QString& path, QByteArray& bytes, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool readAll(const QString& path, QByteArray& bytes, QString* error) {
    return patiently(path, [&] { return readOnce(path, bytes, error); });
}

bool remove(const QString& path) {
    return patiently(path, [&] { return QFile::remove(path); }) || !QFileInfo::exists(path);
}

ReplaceOutcome replaceWith(const QString& path, const QByteArray& bytes, const std::function<Staged(int)>& stage,
                           const std::function<bool()>& mayReplace) {
    ReplaceOutcome out;
    // A folder where the file should be is asked about only once the rename
    // has failed: asking first would be one more round trip for every save.
    const auto folderInTheWay = [&] {
        if (!QFileInfo(path).isDir())
            return false;
        out.result = Replaced::Failed;
        out.error = QStringLiteral("Unable to save %1: a folder stands where the file should be.").arg(native(path));
        return true;
    };
    QString why;
    for (int attempt = 1;; ++attempt) {
        const Staged staged = stage(attempt);
        if (staged.path.isEmpty()) {
            out.result = staged.result;
            out.error = staged.error.isEmpty() ? QString() : saveError(path, staged.error);
            return out;
        }
        const auto giveUp = [&](Replaced result, const QString& error) {
            if (staged.removeIfUnused)
                remove(staged.path);
            out.result = result;
            out.error = error;
            return out;
        };
        if (mayReplace && !mayReplace())
            return giveUp(Replaced::NotAllowed, {});
        QElapsedTimer renaming;
        renaming.start();
        for (unsigned long pauseMs = 5;; pauseMs = std::min(pauseMs * 2, 100UL)) {
            const QString renameWhy = platform::renameOver(staged.path, path);
            if (renameWhy.isEmpty())
                break;
            if (folderInTheWay())
                return giveUp(Replaced::Failed, out.error);
            if (!presentOnServer(staged.path)) {
                // Gone from under the rename: either the client reported
                // failed a rename the server did, or someone else removed it.
                QString readWhy;
                if (platform::beginsWith(path, bytes, readWhy))
                    break;
                return giveUp(staged.goneMeans,
                              staged.goneMeans == Replaced::Failed ? saveError(path, renameWhy) : QString());
            }
            if (renaming.elapsed() > kRenamePatienceMs)
                return giveUp(Replaced::Failed, saveError(path, renameWhy));
            QThread::msleep(pauseMs);
            if (mayReplace && !mayReplace())
                return giveUp(Replaced::NotAllowed, {});
        }
        if (readsBack(path, bytes, why)) {
            out.result = Replaced::Done;
            return out;
        }
        if (attempt == kWriteAttempts) {
            out.result = Replaced::Failed;
            out.error =
                saveError(path, why.isEmpty() ? QStringLiteral("the file server did not keep what was written.") : why);
            return out;
        }
    }
}

ReplaceOutcome replace(const QString& path, const QByteArray& bytes, const std::function<bool()>& mayReplace) {
    return replaceWith(
        path, bytes,
        [&](int) {
            Staged staged;
            const QString fresh = newFileBeside(path);
            if (const QString why = platform::writeNewFile(fresh, bytes); !why.isEmpty()) {
                QFile::remove(fresh);
                staged.result = Replaced::Failed;
                staged.error = why;
                return staged;
            }
            staged.path = fresh;
            staged.removeIfUnused = true;
            staged.goneMeans = Replaced::Failed;
            return staged;
        },
        mayReplace);
}

Created createNew(const QString& path, const QByteArray& bytes, QString& error) {
    bool existed = false;
    error = platform::writeNewFile(path, bytes, &existed);
    if (error.isEmpty())
        return Created::Yes;
    if (existed)
        return Created::Exists;
    return Created::Failed;
}

QString append(const QString& path, const QByteArray& bytes) {
    if (const QString why = platform::appendToFile(path, bytes); !why.isEmpty())
        return QStringLiteral("Unable to write %1: %2").arg(native(path), why);
    return {};
}

Created createFolder(const QString& path, QString& error) {
    return platform::makeFolder(path, error);
}

bool removeFolder(const QString& path) {
    return patiently(path, [&] { return QDir().rmdir(path); }) || !QFileInfo::exists(path);
}

bool presentOnServer(const QString& path) {
    return platform::presentOnServer(path);
}

Moved moveNoReplace(const QString& from, const QString& to) {
    return platform::moveNoReplace(from, to);
}

}  // namespace kelvo::ShareFile
