/*
 * Shifts a modification time into the past by reading the present one and writing it back less the
 * age. Windows works through a file handle, other systems through std::filesystem, and a step that
 * fails gives false.
 */
#include "FileAge.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <filesystem>
#include <system_error>
#endif

namespace kelvo::test {

bool ageBy(const QString& path, std::chrono::seconds age) {
#ifdef Q_OS_WIN
    // The C library's time setting refuses folders there; the file system's own does not.
    const auto* name = reinterpret_cast<const wchar_t*>(path.utf16());
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE h = CreateFileW(name, FILE_WRITE_ATTRIBUTES | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FILETIME written{};
    bool ok = GetFileTime(h, nullptr, nullptr, &written);
    if (ok) {
        // FILETIME holds two 32-bit halves; joined into 64 bits, the subtraction can borrow across
        // them. An age of 2 s takes off 20,000,000 units.
        ULARGE_INTEGER t;
        t.LowPart = written.dwLowDateTime;
        t.HighPart = written.dwHighDateTime;
        t.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10'000'000ULL;  // 100 ns units
        written.dwLowDateTime = t.LowPart;
        written.dwHighDateTime = t.HighPart;
        ok = SetFileTime(h, nullptr, nullptr, &written);
    }
    CloseHandle(h);
    return ok;
#else
    const std::filesystem::path p = path.toStdU16String();
    std::error_code error;
    const auto before = std::filesystem::last_write_time(p, error);
    if (error)
        return false;
    std::filesystem::last_write_time(p, before - age, error);
    return !error;
#endif
}

}  // namespace kelvo::test
