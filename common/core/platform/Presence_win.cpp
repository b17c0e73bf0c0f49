#include "core/platform/Presence.h"

#include <windows.h>

#include "core/platform/WinPath.h"

namespace kelvo::platform {

bool presentOnServer(const QString& path) {
    // Opened for its attributes only, sharing everything: the open reaches
    // the server, and never stands in the way of its owner removing it.
    HANDLE h =
        CreateFileW(WinPath(path).get(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return true;
    }
    const DWORD why = GetLastError();
    return why != ERROR_FILE_NOT_FOUND && why != ERROR_PATH_NOT_FOUND;
}

bool processRuns(qint64 pid) {
    if (pid <= 0)
        return false;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
}

}  // namespace kelvo::platform
