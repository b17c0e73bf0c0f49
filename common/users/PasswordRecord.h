#pragma once

#include <QString>

namespace kelvo {

// The one-way form of a password:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// The password is lower-cased first, because passwords compare without regard
// to case. Each record gets a fresh random salt.
namespace PasswordRecord {

constexpr int kDefaultIterations = 600000;
// A record asking for more than this is treated as garbage rather than letting
// a damaged file stall the program.
constexpr int kMaxIterations = 10000000;

// Returns an empty string only if the random source fails.
[[nodiscard]] QString make(const QString& password, int iterations = kDefaultIterations);

// False for a record that does not parse; never throws.
bool verify(const QString& record, const QString& typed);

bool isWellFormed(const QString& record);

}  // namespace PasswordRecord

}  // namespace kelvo
