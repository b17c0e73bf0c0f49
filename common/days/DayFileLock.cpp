/*
 * Dropping the file name gives a folder's day files one lock.
 */
#include "days/DayFileLock.h"

#include <QFileInfo>

namespace kelvo {

QString DayFileLock::pathFor(const QString& dayFilePath) {
    return QFileInfo(dayFilePath).path() + QStringLiteral("/day files.lock");
}

}  // namespace kelvo
