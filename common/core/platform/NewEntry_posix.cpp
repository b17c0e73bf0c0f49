#include "core/platform/FdWrite.h"
#include "core/platform/NewEntry.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvo::platform {

namespace {

// A file this program made but could not fill is never left behind as if complete.
QString madeButNotWritten(const QByteArray& name, int fd, int error) {
    if (fd >= 0)
        ::close(fd);
    ::unlink(name.constData());
    return qt_error_string(error);
}

}  // namespace

QString writeNewFile(const QString& path, const QByteArray& bytes, bool* existed) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int why = errno;
        if (existed)
            *existed = why == EEXIST;
        return qt_error_string(why);
    }
    if (const int why = writeAll(fd, bytes); why != 0)
        return madeButNotWritten(name, fd, why);
    if (const int why = flushThrough(fd); why != 0)
        return madeButNotWritten(name, fd, why);
    if (::close(fd) != 0)
        return madeButNotWritten(name, -1, errno);
    return {};
}

// Not O_APPEND: an SMB client over FUSE (libsmbclient) refuses to open an
// existing file for appending, and then refuses every file for seconds. The
// end is asked of the file server itself rather than of the client's cached
// details, which another workstation's addition may have left behind; the
// caller's lock keeps the end from moving meanwhile.
QString appendToFile(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return qt_error_string(errno);
    const auto fail = [fd](int why) {
        ::close(fd);
        return qt_error_string(why);
    };
    off_t end = 0;
    struct statx now {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &now) == 0) {
        end = static_cast<off_t>(now.stx_size);
    } else {
        struct stat st {};
        if (::fstat(fd, &st) != 0)
            return fail(errno);
        end = st.st_size;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), end + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (const int why = flushThrough(fd); why != 0)
        return fail(why);
    if (::close(fd) != 0)
        return qt_error_string(errno);
    return {};
}

ShareFile::Created makeFolder(const QString& path, QString& error) {
    using ShareFile::Created;
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return Created::Yes;
    const int why = errno;
    error = qt_error_string(why);
    if (why == EEXIST)
        return Created::Exists;
    const bool lasting = why == EROFS || why == EACCES || why == EPERM || why == ENOSPC || why == EDQUOT ||
                         why == ENOENT || why == ENOTDIR;
    return lasting ? Created::Refused : Created::Failed;
}

}  // namespace kelvo::platform
