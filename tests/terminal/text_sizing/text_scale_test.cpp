/*
 * Checks the table of 36 text scales in two independent ways: against a written list, and against
 * a full search of the fractions that could have been chosen. An index combines six sizes, small
 * capitals or not, and three script positions. The last test has several threads ask for the table
 * at once and expects one shared object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "terminal/text_sizing/text_scale.hpp"

namespace vt {
namespace {

struct Row {
    int s, n, d, v;
};

// The 36 steps, in index order.
constexpr std::array<Row, kTextScaleCount> kExpected{{
    {1, 3, 5, 1}, {1, 5, 14, 0}, {1, 5, 14, 1}, {1, 7, 15, 1}, {1, 2, 7, 0},  {1, 2, 7, 1},
    {1, 4, 5, 1}, {1, 7, 15, 0}, {1, 7, 15, 1}, {1, 9, 14, 1}, {1, 5, 13, 0}, {1, 5, 13, 1},
    {1, 0, 0, 1}, {1, 3, 5, 0},  {1, 3, 5, 1},  {1, 4, 5, 1},  {1, 7, 15, 0}, {1, 7, 15, 1},
    {2, 3, 5, 1}, {2, 5, 14, 0}, {2, 5, 14, 1}, {2, 7, 15, 1}, {2, 2, 7, 0},  {2, 2, 7, 1},
    {2, 3, 4, 1}, {2, 5, 11, 0}, {2, 5, 11, 1}, {2, 3, 5, 1},  {2, 5, 14, 0}, {2, 5, 14, 1},
    {2, 0, 0, 1}, {2, 3, 5, 0},  {2, 3, 5, 1},  {2, 4, 5, 1},  {2, 7, 15, 0}, {2, 7, 15, 1},
}};

TEST(TextScaleTable, HoldsTheThirtySixSteps) {
    const TextScaleTable& table = text_scale_table();
    for (std::size_t i = 0; i < kTextScaleCount; ++i) {
        const Row& r = kExpected[i];
        EXPECT_EQ(table[i], (TextScale{std::uint8_t(r.s), std::uint8_t(r.n), std::uint8_t(r.d), std::uint8_t(r.v)}))
            << "entry " << i;
    }
    // The index is size * 6 + small capital * 3 + script: 2 * 6 + 0 + 1 = 13 and 5 * 6 + 3 + 2 =
    // 35.
    EXPECT_EQ(text_scale_index(SizeClass::Normal, false, ScriptPosition::Superscript), 13u);
    EXPECT_EQ(text_scale_index(SizeClass::ExtraLarge, true, ScriptPosition::Subscript), 35u);
    // Scale fills the lowest byte, followed by numerator, denominator and vertical.
    EXPECT_EQ((TextScale{2, 3, 4, 1}.packed()), 0x01040302u);
}

// The rule worked out again, independently: every fraction is compared with
// the printed size (factor x small capital x script) divided by the
// whole-number scale, and the first nearest wins.
TEST(TextScaleTable, FollowsTheRule) {
    const double factors[6] = {0.6, 0.8, 1.0, 1.2, 1.5, 2.0};
    const TextScaleTable& table = text_scale_table();
    for (std::size_t i = 0; i < kTextScaleCount; ++i) {
        const int scale = i / 6 < 3 ? 1 : 2;
        // For entry 25 the target is 1.5 / 2 * 0.6 = 0.45. The nearest fraction is 5/11, off by
        // 0.0045, ahead of 4/9, off by 0.0056.
        double target = factors[i / 6] / scale;
        if ((i / 3) % 2 == 1) target *= 0.8;
        if (i % 3 != 0) target *= 0.6;
        EXPECT_EQ(table[i].scale, scale) << i;
        EXPECT_EQ(table[i].vertical, i % 3 == 1 ? 0 : 1) << i;
        // Exact comparison works here because only 1.0 / 1 and 2.0 / 2, with no further factor,
        // reach 1.0. Such entries carry 0/0 instead of a fraction.
        if (target == 1.0) {
            EXPECT_EQ(table[i].numerator, 0) << i;
            EXPECT_EQ(table[i].denominator, 0) << i;
            continue;
        }
        ASSERT_GE(table[i].denominator, 2) << i;
        ASSERT_LT(table[i].numerator, table[i].denominator) << i;
        ASSERT_GE(table[i].numerator, 1) << i;
        const double chosen = std::fabs(double(table[i].numerator) / table[i].denominator - target);
        for (int d = 2; d <= 15; ++d) {
            for (int n = 1; n < d; ++n) {
                const double distance = std::fabs(double(n) / d - target);
                // Candidates are ordered by denominator, then numerator. For 0.6 the fractions
                // 3/5, 6/10 and 9/15 are equally near, and 3/5 must be the one kept.
                const bool earlier = d < table[i].denominator || (d == table[i].denominator && n < table[i].numerator);
                // Nothing nearer anywhere, and nothing as near before it.
                EXPECT_GE(distance, chosen) << i << ": " << n << "/" << d;
                if (earlier) {
                    EXPECT_GT(distance, chosen) << i << ": " << n << "/" << d;
                }
            }
        }
    }
}

TEST(TextScaleTable, ConcurrentFirstUsersShareOneTable) {
    std::vector<const TextScaleTable*> seen(8);
    std::vector<std::thread> threads;
    // Each thread takes its own copy of t and writes only its own slot; the slots are read after
    // every thread has been joined.
    for (std::size_t t = 0; t < seen.size(); ++t) threads.emplace_back([&, t] { seen[t] = &text_scale_table(); });
    for (auto& thread : threads) thread.join();
    for (const auto* table : seen) EXPECT_EQ(table, seen[0]);
    EXPECT_EQ(*seen[0], build_text_scale_table());
}

}  // namespace
}  // namespace vt
