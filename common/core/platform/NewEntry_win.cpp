/*
 * Creates files and folders and appends to files through Win32, reporting failures as text and,
 * for folders, as a ShareFile::Created value too. Both file writers loop over pieces of at most 1
 * MiB, flush and then close, and a failure at one step ends the call. They differ afterwards: a
 * new file that could not be completed is deleted, while a failed append leaves the file with
 * whatever was already added.
 */
#include "core/platform/NewEntry.h"

#include <windows.h>

#include <algorithm>

#include "core/platform/WinPath.h"

namespace kelvo::platform {

namespace {

QString lastError() {
    return qt_error_string(static_cast<int>(GetLastError()));
}

// A file this program made but could not fill is never left behind as if complete.
QString madeButNotWritten(const QString& path, HANDLE h, const QString& why) {
    // Closed before the delete: writeNewFile opens with no sharing, so DeleteFileW would be
    // refused while the handle is open. INVALID_HANDLE_VALUE says the caller has already tried the
    // close.
    if (h != INVALID_HANDLE_VALUE)
        CloseHandle(h);
    DeleteFileW(WinPath(path).get());
    return why;
}

}  // namespace

QString writeNewFile(const QString& path, const QByteArray& bytes, bool* existed) {
    // CREATE_NEW makes the check for an existing name and the creation one step; share mode 0
    // keeps others from opening the file until it is closed.
    HANDLE h = CreateFileW(WinPath(path).get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (existed)
            *existed = why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS;
        return qt_error_string(static_cast<int>(why));
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        // lastError() is evaluated as an argument, before madeButNotWritten() closes and deletes,
        // which could replace the code.
        if (!WriteFile(h, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0)
            return madeButNotWritten(path, h, lastError());
        done += wrote;
    }
    if (!FlushFileBuffers(h))
        return madeButNotWritten(path, h, lastError());
    if (!CloseHandle(h))
        return madeButNotWritten(path, INVALID_HANDLE_VALUE, lastError());
    return {};
}

QString appendToFile(const QString& path, const QByteArray& bytes) {
    // With FILE_APPEND_DATA and no general write access, writes land at the end of the file, so no
    // seek is needed. FILE_SHARE_READ lets readers in but refuses a second writer while the handle
    // is open.
    HANDLE h = CreateFileW(WinPath(path).get(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return lastError();
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0) {
            const QString why = lastError();
            CloseHandle(h);
            return why;
        }
        done += wrote;
    }
    if (!FlushFileBuffers(h)) {
        const QString why = lastError();
        CloseHandle(h);
        return why;
    }
    if (!CloseHandle(h))
        return lastError();
    return {};
}

ShareFile::Created makeFolder(const QString& path, QString& error) {
    using ShareFile::Created;
    if (CreateDirectoryW(WinPath(path).get(), nullptr))
        return Created::Yes;
    const DWORD why = GetLastError();
    error = qt_error_string(static_cast<int>(why));
    if (why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS)
        return Created::Exists;
    // Access denied is also what a name still being removed gives: passing.
    const bool lasting = why == ERROR_WRITE_PROTECT || why == ERROR_DISK_FULL || why == ERROR_PATH_NOT_FOUND;
    // A missing parent folder gives Refused, for example, while access denied gives Failed.
    return lasting ? Created::Refused : Created::Failed;
}

}  // namespace kelvo::platform
