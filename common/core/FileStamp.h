#pragma once

#include <QDateTime>
#include <QString>

namespace kelvo {

// A file's size and times as one look at it gives them: on a file server one
// request, answered without reading the file. Two equal stamps say the file
// was not replaced or written in between, as far as the server's clock can
// tell.
struct FileStamp {
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    QDateTime changed;  // the change time where the platform keeps one, else the creation time

    bool operator==(const FileStamp&) const = default;
    static FileStamp of(const QString& path);
};

}  // namespace kelvo
