#pragma once

#include <QString>

#include "core/ShareFile.h"

// Renaming files on the platform's own terms. The choice is made once, by the build.
namespace kelvo::platform {

// Renames `from` over `to`, replacing it in one step. Empty on success, else why.
[[nodiscard]] QString renameOver(const QString& from, const QString& to);

// Moves a file, never replacing one that is already there.
[[nodiscard]] ShareFile::Moved moveNoReplace(const QString& from, const QString& to);

}  // namespace kelvo::platform
