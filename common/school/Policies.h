#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

class DataDir;

// The policy lists in resource/: the resources the pending limit leaves out
// (pending.res), the resources activity reporting leaves out (usage.res), and
// the activity choices offered when reserving (usage.lst).
namespace Policies {

// The non-blank lines of a list file; a missing file is an empty list.
// Returns an error text naming the file, or empty.
[[nodiscard]] QString readList(const QString& path, QStringList& lines);

// Whether a resource is on an exclusion list; names compare trimmed.
bool listed(const QStringList& exclusions, const QString& bareName);

// Replaces a list file with the given lines.
[[nodiscard]] QString writeList(const QString& path, const QStringList& lines);

}  // namespace Policies

}  // namespace kelvo
