#include "core/platform/Presence.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>

namespace kelvo::platform {

bool presentOnServer(const QString& path) {
    // Its details, not an open: an SMB client opens without leave to
    // delete, and its owner could not remove it meanwhile.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

bool processRuns(qint64 pid) {
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace kelvo::platform
