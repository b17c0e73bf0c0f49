/*
 * Overwrites an existing file in place and compares a file's opening bytes, through Win32 handles
 * opened and closed within each call. Both functions move data in pieces of at most 1 MiB and turn
 * Windows error codes into text. rewriteFile writes, cuts, flushes and closes in that order, and a
 * failure at one step ends the sequence.
 */
#include "core/platform/FileContent.h"

#include <windows.h>

#include <algorithm>

#include "core/platform/WinPath.h"

namespace kelvo::platform {

namespace {

QString errorOf(DWORD why) {
    return qt_error_string(static_cast<int>(why));
}

}  // namespace

QString rewriteFile(const QString& path, const QByteArray& bytes, qint64 heldAtMost, bool* missing) {
    // Shared for reading and removal, as the lock's look-ups and take-overs
    // expect of a holder's file.
    HANDLE h = CreateFileW(WinPath(path).get(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (missing)
            *missing = why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND;
        return errorOf(why);
    }
    if (missing)
        *missing = false;
    const auto fail = [h] {
        // Read before CloseHandle, which may replace the thread's last error.
        const DWORD why = GetLastError();
        CloseHandle(h);
        return errorOf(why);
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // WriteFile counts in a DWORD, so larger content goes in pieces: 2,500,000 bytes take two
        // of 1,048,576 and one of 402,848.
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(h, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0)
            return fail();
        done += wrote;
    }
    // The file pointer stands just after the last byte written, so the cut falls there: 10 bytes
    // written over a file that held up to 25 leave 10.
    if (heldAtMost > bytes.size() && !SetEndOfFile(h))
        return fail();
    if (!FlushFileBuffers(h))
        return fail();
    if (!CloseHandle(h))
        return errorOf(GetLastError());
    return {};
}

bool beginsWith(const QString& path, const QByteArray& bytes, QString& why) {
    why.clear();
    HANDLE h = CreateFileW(WinPath(path).get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = errorOf(GetLastError());
        return false;
    }
    QByteArray got(bytes.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < got.size()) {
        DWORD read = 0;
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(got.size() - done, 1 << 20));
        if (!ReadFile(h, got.data() + done, chunk, &read, nullptr)) {
            why = errorOf(GetLastError());
            CloseHandle(h);
            return false;
        }
        // The file ended before the expected length: the answer is no, with `why` left empty.
        if (read == 0)
            break;
        done += read;
    }
    CloseHandle(h);
    // The count is checked first because after a short read the tail of `got` was never filled.
    return done == bytes.size() && got == bytes;
}

}  // namespace kelvo::platform
