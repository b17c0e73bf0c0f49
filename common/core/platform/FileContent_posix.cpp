#include "core/platform/FdWrite.h"
#include "core/platform/FileContent.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kelvo::platform {

QString rewriteFile(const QString& path, const QByteArray& bytes, qint64 heldAtMost, bool* missing) {
    // Not O_TRUNC: some clients send that as a request of its own.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        if (missing)
            *missing = why == ENOENT || why == ENOTDIR;
        return qt_error_string(why);
    }
    if (missing)
        *missing = false;
    const auto fail = [fd](int why) {
        ::close(fd);
        return qt_error_string(why);
    };
    if (const int why = writeAll(fd, bytes); why != 0)
        return fail(why);
    if (heldAtMost > bytes.size() && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        return fail(errno);
    if (const int why = flushThrough(fd); why != 0)
        return fail(why);
    if (::close(fd) != 0)
        return qt_error_string(errno);
    return {};
}

bool beginsWith(const QString& path, const QByteArray& bytes, QString& why) {
    why.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = qt_error_string(errno);
        return false;
    }
    // Read up to the length expected and no further: a read past what the
    // client last knew of the file's end makes it ask the server for the
    // file's details first.
    QByteArray got(bytes.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < got.size()) {
        const ssize_t n = ::read(fd, got.data() + done, static_cast<size_t>(got.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = qt_error_string(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    return done == bytes.size() && got == bytes;
}

}  // namespace kelvo::platform
