#pragma once

#include <QByteArray>

#include <unistd.h>

#include <cerrno>

// Writing through a POSIX file descriptor, for the POSIX halves of the
// platform files.
namespace kelvo::platform {

// Writes all the bytes from where `fd` stands. 0, or the error number.
inline int writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

// Sends what was written through to the file system, or the file server.
// One that cannot flush on demand says so; closing still sends the data, and
// its error is the caller's to report. 0, or the error number.
inline int flushThrough(int fd) {
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    return 0;
}

}  // namespace kelvo::platform
