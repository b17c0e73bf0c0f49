#pragma once

#include <QString>
#include <QtGlobal>

// Whether a file or a program is still there, asked of the platform itself.
namespace kelvo::platform {

// Whether the file server has the file now, asked so that the server answers
// rather than the client's cache. A refusal other than "not found" counts as there.
[[nodiscard]] bool presentOnServer(const QString& path);

// Whether a process of this machine with that id runs.
[[nodiscard]] bool processRuns(qint64 pid);

}  // namespace kelvo::platform
