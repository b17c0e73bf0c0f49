#include "Unprivileged.h"

#include <QDir>
#include <QtGlobal>

#ifndef Q_OS_WIN
#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace kelvo::test {

QString becomeUnprivileged() {
#ifdef Q_OS_WIN
    // Folders there have no write bits: a read-only share needs rights this
    // test cannot take away.
    return QStringLiteral("a read-only share is made here with permission bits, which Windows folders lack");
#else
    if (geteuid() != 0)
        return {};
    constexpr uid_t kNobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        return QStringLiteral("running as root and unable to become an unprivileged user");
    // Changing user clears the flag that lets the leak checker inspect the
    // process; keep it, so sanitizer builds run this test as well.
    prctl(PR_SET_DUMPABLE, 1);
    // Root's folders are not this user's; Qt's per-user folders go elsewhere.
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("HOME", QDir::tempPath().toLocal8Bit());
    return {};
#endif
}

}  // namespace kelvo::test
