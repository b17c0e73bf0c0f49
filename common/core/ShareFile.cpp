#include "core/ShareFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#endif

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

#ifdef Q_OS_WIN

const wchar_t* wide(const QString& path) {
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

// A file this program made but could not fill is never left behind as if complete.
QString madeButNotWritten(const QString& path, HANDLE h, const QString& why) {
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    DeleteFileW(wide(native(path)));
    return why;
}

// Made new (never an old file reused), written, flushed through to the file
// server and closed: closing is where some clients send what they kept back.
QString writeFlushed(const QString& path, const QByteArray& bytes, bool* existed = nullptr) {
    const QString nat = native(path);
    HANDLE h = CreateFileW(wide(nat), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (existed)
            *existed = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS;
        return qt_error_string(int(why));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0)
            return madeButNotWritten(path, h, qt_error_string(int(GetLastError())));
        done += wrote;
    }
    if (!FlushFileBuffers(h))
        return madeButNotWritten(path, h, qt_error_string(int(GetLastError())));
    if (!CloseHandle(h))
        return madeButNotWritten(path, INVALID_HANDLE_VALUE, qt_error_string(int(GetLastError())));
    return {};
}

QString renameOver(const QString& from, const QString& to) {
    if (MoveFileExW(wide(native(from)), wide(native(to)), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return qt_error_string(int(GetLastError()));
}

#else

// A file this program made but could not fill is never left behind as if complete.
QString madeButNotWritten(const QByteArray& name, int fd, int error) {
    if (fd >= 0)
        ::close(fd);
    ::unlink(name.constData());
    return qt_error_string(error);
}

QString writeFlushed(const QString& path, const QByteArray& bytes, bool* existed = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int why = errno;
        if (existed)
            *existed = why == EEXIST;
        return qt_error_string(why);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return madeButNotWritten(name, fd, n < 0 ? errno : ENOSPC);
        done += n;
    }
    // A file system that cannot flush on demand says so; closing still sends
    // the data, and its error is reported below.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return madeButNotWritten(name, fd, errno);
    if (::close(fd) != 0)
        return madeButNotWritten(name, -1, errno);
    return {};
}

QString renameOver(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return qt_error_string(errno);
}

#endif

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
    if (QFileInfo(path).isDir()) {
        out.error = QStringLiteral("Unable to save %1: a folder stands where the file should be.").arg(native(path));
        return out;
    }
    for (int attempt = 1;; ++attempt) {
        const QString fresh = newFileBeside(path);
        if (const QString why = writeFlushed(fresh, bytes); !why.isEmpty()) {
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
            const QString why = renameOver(fresh, path);
            if (why.isEmpty())
                break;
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
    error = writeFlushed(path, bytes, &existed);
    if (error.isEmpty())
        return Created::Yes;
    if (existed)
        return Created::Exists;
    return Created::Failed;
}

Created createFolder(const QString& path, QString& error) {
#ifdef Q_OS_WIN
    if (CreateDirectoryW(wide(native(path)), nullptr))
        return Created::Yes;
    const DWORD why = GetLastError();
    error = qt_error_string(int(why));
    if (why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS)
        return Created::Exists;
    // Access denied is also what a name still being removed gives: passing.
    const bool lasting = why == ERROR_WRITE_PROTECT || why == ERROR_DISK_FULL || why == ERROR_PATH_NOT_FOUND;
    return lasting ? Created::Refused : Created::Failed;
#else
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return Created::Yes;
    const int why = errno;
    error = qt_error_string(why);
    if (why == EEXIST)
        return Created::Exists;
    const bool lasting = why == EROFS || why == EACCES || why == EPERM || why == ENOSPC || why == EDQUOT ||
                         why == ENOENT || why == ENOTDIR;
    return lasting ? Created::Refused : Created::Failed;
#endif
}

bool removeFolder(const QString& path) {
    return patiently(path, [&] { return QDir().rmdir(path); }) || !QFileInfo::exists(path);
}

bool presentOnServer(const QString& path) {
#ifdef Q_OS_WIN
    // Opened for its attributes only, sharing everything: the open reaches
    // the server, and never stands in the way of its owner removing it.
    HANDLE h =
        CreateFileW(wide(native(path)), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    const DWORD why = GetLastError();
    return why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND;
#else
    // Its details, not an open: an SMB client opens without leave to
    // delete, and its owner could not remove it meanwhile.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
#endif
}

Moved moveNoReplace(const QString& from, const QString& to) {
#ifdef Q_OS_LINUX
    // Remembered for the run of the program: a network file system that does
    // not offer the refusal says so for every file.
    static bool noReplaceOffered = true;
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (noReplaceOffered) {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
            return Moved::Yes;
        if (errno == EEXIST)
            return Moved::TargetExists;
        if (errno != EINVAL && errno != ENOSYS)
            return Moved::No;
        noReplaceOffered = false;
    }
    // A second name made where none exists, then the first removed: two round
    // trips on a file server, and still never a replacement.
    if (::link(a.constData(), b.constData()) == 0) {
        if (::unlink(a.constData()) == 0)
            return Moved::Yes;
        ::unlink(b.constData());
        return Moved::No;
    }
    if (errno == EEXIST)
        return Moved::TargetExists;
#elif defined(Q_OS_WIN)
    // Without MOVEFILE_REPLACE_EXISTING the move itself refuses an existing target.
    if (MoveFileExW(wide(native(from)), wide(native(to)), MOVEFILE_WRITE_THROUGH))
        return Moved::Yes;
    const DWORD why = GetLastError();
    return why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? Moved::TargetExists : Moved::No;
#endif
    // QFile::rename never replaces an existing file, but it looks first.
    if (QFile::rename(from, to))
        return Moved::Yes;
    return QFileInfo::exists(to) ? Moved::TargetExists : Moved::No;
}

}  // namespace kelvo::ShareFile
