#pragma once

#include <QTest>

namespace kelvo::test {

// Whether the tests run under Wine rather than on Windows itself. Where Wine
// behaves differently from Windows, the test that meets it skips under Wine
// alone, naming the behaviour; on Windows and Linux it runs.
bool underWine();

}  // namespace kelvo::test

#define KELVO_SKIP_UNDER_WINE(behaviour)                    \
    do {                                                    \
        if (kelvo::test::underWine())                       \
            QSKIP("Wine differs from Windows: " behaviour); \
    } while (false)
