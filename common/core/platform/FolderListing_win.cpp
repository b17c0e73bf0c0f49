#include "core/platform/FolderListing.h"

#include <windows.h>

#include "core/platform/WinPath.h"

namespace kelvo::platform {

namespace {

// 100-nanosecond ticks since 1601 to nanoseconds since 1970.
qint64 nanoseconds(const FILETIME& t) {
    constexpr qint64 kTicksTo1970 = 116444736000000000LL;
    const qint64 ticks = (qint64(t.dwHighDateTime) << 32) | qint64(t.dwLowDateTime);
    return (ticks - kTicksTo1970) * 100;
}

void describe(FolderEntry& entry, DWORD attributes, DWORD sizeHigh, DWORD sizeLow, const FILETIME& written,
              const FILETIME& created) {
    entry.described = true;
    entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FolderEntry::Kind::Folder : FolderEntry::Kind::File;
    entry.size = (qint64(sizeHigh) << 32) | qint64(sizeLow);
    entry.modifiedNs = nanoseconds(written);
    // Windows keeps no change time a program cannot set; the creation time
    // is what a file put in place by a rename brings with it.
    entry.changedNs = nanoseconds(created);
}

}  // namespace

bool listFolder(const QString& folder, QList<FolderEntry>& entries) {
    WIN32_FIND_DATAW found{};
    // Without the short names, and in large batches: on a share the whole
    // listing, attributes included, comes in one or a few round trips.
    HANDLE h = FindFirstFileExW(WinPath(folder + QStringLiteral("/*")).get(), FindExInfoBasic, &found,
                                FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        // A folder with no entry at all (a drive's empty root) lists nothing.
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        const DWORD attributes = GetFileAttributesW(WinPath(folder).get());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name == u"." || name == u"..")
            continue;
        FolderEntry entry{name};
        describe(entry, found.dwFileAttributes, found.nFileSizeHigh, found.nFileSizeLow, found.ftLastWriteTime,
                 found.ftCreationTime);
        entries.append(entry);
    } while (FindNextFileW(h, &found));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(h);
    return complete;
}

bool describeEntry(const QString& path, FolderEntry& entry) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(WinPath(path).get(), GetFileExInfoStandard, &data))
        return false;
    describe(entry, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime,
             data.ftCreationTime);
    return true;
}

}  // namespace kelvo::platform
