#pragma once

#include <QByteArray>
#include <QString>

// Writing over, and reading, a file's bytes with no request to the file server
// beyond the open, the data and the close: no question about the file's
// details (its size, its times), which a network client may answer only by
// asking the server once more. The choice is made once, by the build.
namespace kelvo::platform {

// Writes the bytes over the start of `path`, which must be there already (it
// is never made), flushes them through to the file server and closes the
// file. `heldAtMost` is the most the file may have held before: where that is
// more than the bytes, the rest is cut away (one more request; none where the
// file was known empty). Empty on success, else why; `missing` (when given)
// says whether the refusal was for a file no longer there.
[[nodiscard]] QString rewriteFile(const QString& path, const QByteArray& bytes, qint64 heldAtMost,
                                  bool* missing = nullptr);

// Whether `path` begins with exactly `bytes`: the file is read for that many
// bytes and no further, so a file longer than them also answers yes. Empty
// `why` on a file that could be read; else why not.
[[nodiscard]] bool beginsWith(const QString& path, const QByteArray& bytes, QString& why);

}  // namespace kelvo::platform
