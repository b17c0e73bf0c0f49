#pragma once

#include <QString>

namespace kelvo::test {

// Root writes through permission bits, so a test of a read-only folder first
// makes the test program an unprivileged user when it runs as root (as in CI).
// Empty when the program now runs as a user that permission bits bind, else
// why not, for QSKIP. Call it once, in initTestCase().
QString becomeUnprivileged();

}  // namespace kelvo::test
