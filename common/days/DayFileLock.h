#pragma once

#include <QString>

#include "core/ShareLock.h"

namespace kelvo {

// The short exclusive lock on the day files of one resource folder, taken
// while one of them is rewritten, moved or deleted: one lock per folder, so
// that moving a whole year of day files takes it once, not once per file.
// The lock is our own small folder rather than a general-purpose lock,
// because it is taken for every save and every archived file on a network
// folder, where each extra round trip is felt.
class DayFileLock : public ShareLock {
public:
    explicit DayFileLock(const QString& dayFilePath) : ShareLock(pathFor(dayFilePath), dayFilePath) {}

    // The lock that guards a day file: "day files.lock" in its folder.
    static QString pathFor(const QString& dayFilePath);
};

}  // namespace kelvo
