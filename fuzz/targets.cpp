/*
 * Pairs each fuzz target's name with its check function. The table is static, so the span returned
 * stays valid for the whole run.
 */
#include "fuzz/property_checks.h"

#include <array>

std::span<const FuzzTarget> fuzzTargets()
{
    static constexpr std::array targets = {
        FuzzTarget{"line_reader", checkLineReader},
        FuzzTarget{"name_codec", checkNameCodec},
        FuzzTarget{"about_text", checkAboutText},
        FuzzTarget{"display_order", checkDisplayOrder},
        FuzzTarget{"composed_file", checkComposedFile},
    };
    return targets;
}
