#pragma once

#include <QString>

#include <chrono>

namespace kelvo::test {

// Moves the modification time of a file or a folder back by `age`, as if it
// had stood unchanged that long. False when the time could not be changed.
[[nodiscard]] bool ageBy(const QString& path, std::chrono::seconds age);

}  // namespace kelvo::test
