/*
 * Checks that a number is rounded to a given count of decimals and then loses its trailing zeros,
 * along with a bare point and the sign of a zero.
 */
#include <gtest/gtest.h>

#include "base/format_trimmed.hpp"

namespace vt {
namespace {

TEST(FormatTrimmed, RoundsThenDropsTrailingZeros) {
    struct Case {
        double value;
        unsigned decimals;
        const char* text;
    };
    // 0.125 lies exactly halfway and goes to the even digit, "0.12"; the double nearest 0.0005
    // lies just above half, so it gives "0.001". -0.004 rounds to zero and drops its minus.
    for (const Case& c : {Case{1.5, 5, "1.5"}, Case{1.0, 5, "1"}, Case{0.00000001, 5, "0"}, Case{-0.000001, 5, "0"},
                          Case{0.3333333, 5, "0.33333"}, Case{2.0 / 3.0, 5, "0.66667"}, Case{-0.1, 5, "-0.1"},
                          Case{14.4, 3, "14.4"}, Case{0.0005, 3, "0.001"}, Case{0.125, 2, "0.12"}, Case{-0.004, 2, "0"},
                          Case{10, 1, "10"}, Case{1200, 5, "1200"},
                          // Reveal Codes: inches, points and spacings.
                          Case{1.0, 3, "1"}, Case{1.25, 3, "1.25"}, Case{100 / 1200.0, 3, "0.083"}, Case{0.0, 2, "0"},
                          Case{1.999, 2, "2"}, Case{120.0, 3, "120"}}) {
        EXPECT_EQ(format_trimmed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
    }
}

}  // namespace
}  // namespace vt
