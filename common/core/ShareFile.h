#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kelvo::ShareFile {

// Replacing a file on a network share so that what a save reports is what the
// file server holds. Some clients send a file's data to the server only when
// the file is released, so the rename could reach the server before the new
// content; the new file is therefore flushed to the server and closed before
// the rename, and read back afterwards.

enum class Replaced {
    Done,        // the file holds the bytes, read back
    NotAllowed,  // mayReplace() said no just before the rename: the file is as it was
    Failed,      // error names the file
};

struct ReplaceOutcome {
    Replaced result = Replaced::Failed;
    QString error;
};

// Writes the bytes to a new file beside `path`, sends them to the server,
// asks mayReplace() (when given) and renames the new file over `path`; then
// reads `path` back and compares. A difference is written again, a few times,
// then reported. The new file never stays behind. The read-back reads as many
// bytes as were written, and no more: asking a file server for the file's
// length would be one more round trip for every save, and nobody adds to a
// file its writer replaces under a lock.
[[nodiscard]] ReplaceOutcome replace(const QString& path, const QByteArray& bytes,
                                     const std::function<bool()>& mayReplace = {});

// A file on the same share holding the new bytes, flushed and closed, ready
// to be renamed over the file it replaces.
struct Staged {
    QString path;                      // empty when it could not be made ready
    Replaced result = Replaced::Done;  // why not, when `path` is empty: NotAllowed or Failed (with `error`)
    QString error;
    bool removeIfUnused = false;  // removed again when the replacement stops short of its rename
    // What it means when it is gone before its rename was done, and the file
    // does not hold the bytes either: someone else removed it.
    Replaced goneMeans = Replaced::Failed;
};

// replace(), with the new file made ready by `stage` for each attempt (1, 2,
// ...). A staged file that is gone when its rename reports a failure, while
// `path` holds the bytes, counts as renamed: a client may report a rename
// failed that the server did.
[[nodiscard]] ReplaceOutcome replaceWith(const QString& path, const QByteArray& bytes,
                                         const std::function<Staged(int attempt)>& stage,
                                         const std::function<bool()>& mayReplace = {});

// Failed may pass if tried again (a request the share refused for a moment);
// Refused will not: a read-only share, a full disk, a missing folder.
enum class Created { Yes, Exists, Failed, Refused };

// Makes `path` only where no file of that name exists, with the bytes in it,
// flushed to the server before it is closed. `error` says why on Failed.
[[nodiscard]] Created createNew(const QString& path, const QByteArray& bytes, QString& error);

// Makes the folder `path` only where nothing of that name exists: the file
// server itself refuses a second one, whichever client asks.
[[nodiscard]] Created createFolder(const QString& path, QString& error);

// Removes an empty folder; true when it is gone.
bool removeFolder(const QString& path);

enum class Moved { Yes, TargetExists, No };

// Moves a file, never replacing one that is already there.
[[nodiscard]] Moved moveNoReplace(const QString& from, const QString& to);

// A file server may refuse a request for a moment: a file being removed or
// replaced while another workstation has it open, a handle the client has not
// let go of yet. Such refusals of a file that is there are tried again for
// this long before they are reported.
constexpr int kPassingTroubleMs = 3000;

// Reads a whole file; false when it could not be opened or read.
[[nodiscard]] bool readAll(const QString& path, QByteArray& bytes, QString* error = nullptr);

// Whether the file server has the file now. Listings and a file's details
// may come from the client's cache, seconds old; an open is answered by the
// server. A refusal other than "not found" counts as there.
[[nodiscard]] bool presentOnServer(const QString& path);

// Adds the bytes at the end of a file, made if missing, and sends them to
// the server before the file is closed. Empty on success, else why, naming
// the file. Two writers must not add at once: the caller holds a lock.
[[nodiscard]] QString append(const QString& path, const QByteArray& bytes);

// Removes a file; true when it is gone.
bool remove(const QString& path);

}  // namespace kelvo::ShareFile
