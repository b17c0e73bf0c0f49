#include "core/platform/FolderListing.h"

#include <windows.h>

#include <vector>

#include "core/platform/WinPath.h"

namespace kelvo::platform {

namespace {

// 100-nanosecond ticks since 1601 to nanoseconds since 1970.
qint64 nanoseconds(const LARGE_INTEGER& t) {
    constexpr qint64 kTicksTo1970 = 116444736000000000LL;
    return (qint64(t.QuadPart) - kTicksTo1970) * 100;
}

// The change time, not the creation time: a file put in place by a rename
// keeps its creation time, and a file made under a name just freed may even
// inherit the old file's (the file system's tunnelling), so only the change
// time tells a replaced day file of the same size and write time from the
// one read before. It is also what a Samba server reports from the POSIX
// change time, so Windows and Linux workstations describe one file alike.
void describe(FolderEntry& entry, DWORD attributes, const LARGE_INTEGER& size, const LARGE_INTEGER& written,
              const LARGE_INTEGER& changed) {
    entry.described = true;
    entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FolderEntry::Kind::Folder : FolderEntry::Kind::File;
    entry.size = qint64(size.QuadPart);
    entry.modifiedNs = nanoseconds(written);
    entry.changedNs = nanoseconds(changed);
}

class Handle {
public:
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_h;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

bool listFolder(const QString& folder, QList<FolderEntry>& entries) {
    // The folder's full directory information, in large batches: on a share
    // the whole listing, every entry's times included, comes in one or a few
    // round trips, and without the short names the server would make up.
    const Handle dir(CreateFileW(WinPath(folder).get(), FILE_LIST_DIRECTORY, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!dir.valid())
        return false;
    std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));
    const auto bytes = DWORD(buffer.size() * sizeof(LONGLONG));
    FILE_INFO_BY_HANDLE_CLASS batch = FileFullDirectoryRestartInfo;
    for (;;) {
        if (!GetFileInformationByHandleEx(dir.get(), batch, buffer.data(), bytes))
            return GetLastError() == ERROR_NO_MORE_FILES;
        batch = FileFullDirectoryInfo;
        const char* at = reinterpret_cast<const char*>(buffer.data());
        for (;;) {
            const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
            const QString name =
                QString::fromWCharArray(info->FileName, int(info->FileNameLength / sizeof(WCHAR)));
            if (name != u"." && name != u"..") {
                FolderEntry entry{name};
                describe(entry, info->FileAttributes, info->EndOfFile, info->LastWriteTime, info->ChangeTime);
                entries.append(entry);
            }
            if (info->NextEntryOffset == 0)
                break;
            at += info->NextEntryOffset;
        }
    }
}

bool describeEntry(const QString& path, FolderEntry& entry) {
    // Only the attributes are asked for, so a file open elsewhere, even for
    // writing, is described all the same.
    const Handle file(CreateFileW(WinPath(path).get(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        return false;
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof standard))
        return false;
    describe(entry, basic.FileAttributes, standard.EndOfFile, basic.LastWriteTime, basic.ChangeTime);
    return true;
}

}  // namespace kelvo::platform
