/*
 * Fills a stamp from one file's details, without opening it.
 */
#include "core/FileStamp.h"

#include <QFileInfo>

namespace kelvo {

FileStamp FileStamp::of(const QString& path) {
    FileStamp s;
    if (path.isEmpty())
        return s;
    const QFileInfo info(path);
    s.exists = info.exists();
    // A missing file leaves size at -1, the same stamp as an empty path.
    if (!s.exists)
        return s;
    s.size = info.size();
    s.modified = info.lastModified();
    s.changed = info.metadataChangeTime();
    return s;
}

}  // namespace kelvo
