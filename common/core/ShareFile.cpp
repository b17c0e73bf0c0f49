#include "core/ShareFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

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

ReplaceOutcome replace(const QString& path, const QByteArray& bytes, const std::function<bool()>& mayReplace) {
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
    for (int attempt = 1;; ++attempt) {
        const QString fresh = newFileBeside(path);
        if (const QString why = platform::writeNewFile(fresh, bytes); !why.isEmpty()) {
            QFile::remove(fresh);
            out.error = saveError(path, why);
            return out;
        }
        if (mayReplace && !mayReplace()) {
            remove(fresh);
            out.result = Replaced::NotAllowed;
            return out;
        }
        QElapsedTimer renaming;
        renaming.start();
        for (unsigned long pauseMs = 5;; pauseMs = std::min(pauseMs * 2, 100UL)) {
            const QString why = platform::renameOver(fresh, path);
            if (why.isEmpty())
                break;
            if (folderInTheWay()) {
                remove(fresh);
                return out;
            }
            if (renaming.elapsed() > kRenamePatienceMs || !QFileInfo::exists(fresh)) {
                remove(fresh);
                out.error = saveError(path, why);
                return out;
            }
            QThread::msleep(pauseMs);
            if (mayReplace && !mayReplace()) {
                remove(fresh);
                out.result = Replaced::NotAllowed;
                return out;
            }
        }
        QByteArray back;
        QString why;
        if (readAll(path, back, &why) && back == bytes) {
            out.result = Replaced::Done;
            return out;
        }
        if (attempt == kWriteAttempts) {
            out.error =
                saveError(path, why.isEmpty() ? QStringLiteral("the file server did not keep what was written.") : why);
            return out;
        }
    }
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
