// One libFuzzer target: the reader named at build time, fed every generated input.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzReaders.h"

// Looks the reader up once, on the first input, and aborts if the name is unknown. A non-empty
// answer also aborts after printing it, because libFuzzer records an input as failing only when
// the process fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kelvo::fuzz::Reader read = kelvo::fuzz::readerNamed(QStringLiteral(KELVO_FUZZ_READER));
    if (!read) {
        std::fputs("no reader named " KELVO_FUZZ_READER "\n", stderr);
        std::abort();
    }
    const QString wrong = read(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!wrong.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", KELVO_FUZZ_READER, qPrintable(wrong));
        std::abort();
    }
    return 0;
}
