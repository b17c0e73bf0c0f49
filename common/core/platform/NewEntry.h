#pragma once

#include <QByteArray>
#include <QString>

#include "core/ShareFile.h"

// Making a file or a folder only where nothing of that name exists, on the
// platform's own terms. The choice is made once, by the build.
namespace kelvo::platform {

// Makes `path` new (never an old file reused), writes the bytes, flushes them
// through to the file server and closes the file: closing is where some
// clients send what they kept back. Empty on success, else why; `existed`
// (when given) says whether the refusal was for a file already there. A file
// made but not filled is removed again.
[[nodiscard]] QString writeNewFile(const QString& path, const QByteArray& bytes, bool* existed = nullptr);

// Adds the bytes at the end of `path`, made if missing, flushed through to the
// file server before the file is closed. Empty on success, else why. The
// caller holds whatever lock keeps two writers from adding at once: a network
// client may not add atomically.
[[nodiscard]] QString appendToFile(const QString& path, const QByteArray& bytes);

// Makes the folder `path` only where nothing of that name exists.
[[nodiscard]] ShareFile::Created makeFolder(const QString& path, QString& error);

}  // namespace kelvo::platform
