// A libFuzzer target around one property check; FUZZ_CHECK names the check.
#include "fuzz/property_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString failed = FUZZ_CHECK(input);
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "property failed: %s\n", qPrintable(failed));
        std::abort();
    }
    return 0;
}
