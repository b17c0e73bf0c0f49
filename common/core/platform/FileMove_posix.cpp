#include "core/platform/FileMove.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kelvo::platform {

QString renameOver(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return qt_error_string(errno);
}

ShareFile::Moved moveNoReplace(const QString& from, const QString& to) {
    using ShareFile::Moved;
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
#ifdef Q_OS_LINUX
    // Remembered for the run of the program: a network file system that does
    // not offer the refusal says so for every file.
    static bool noReplaceOffered = true;
    if (noReplaceOffered) {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
            return Moved::Yes;
        if (errno == EEXIST)
            return Moved::TargetExists;
        if (errno != EINVAL && errno != ENOSYS)
            return Moved::No;
        noReplaceOffered = false;
    }
#endif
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
    // QFile::rename never replaces an existing file, but it looks first.
    if (QFile::rename(from, to))
        return Moved::Yes;
    return QFileInfo::exists(to) ? Moved::TargetExists : Moved::No;
}

}  // namespace kelvo::platform
