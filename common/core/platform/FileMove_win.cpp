/*
 * Renames files through MoveFileExW, once with replacement and once without, and reports the
 * outcome as error text or as a ShareFile::Moved value.
 */
#include "core/platform/FileMove.h"

#include <windows.h>

#include "core/platform/WinPath.h"

namespace kelvo::platform {

QString renameOver(const QString& from, const QString& to) {
    if (MoveFileExW(WinPath(from).get(), WinPath(to).get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return qt_error_string(static_cast<int>(GetLastError()));
}

ShareFile::Moved moveNoReplace(const QString& from, const QString& to) {
    using ShareFile::Moved;
    // Without MOVEFILE_REPLACE_EXISTING the move itself refuses an existing target.
    if (MoveFileExW(WinPath(from).get(), WinPath(to).get(), MOVEFILE_WRITE_THROUGH))
        return Moved::Yes;
    const DWORD why = GetLastError();
    // Only these two codes mean the name was taken; another failure, such as a missing source,
    // gives No.
    return why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? Moved::TargetExists : Moved::No;
}

}  // namespace kelvo::platform
