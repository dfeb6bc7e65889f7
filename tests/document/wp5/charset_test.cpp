/*
 * Checks the WP 5.1 character tables in both directions, and the bytes a character takes in the
 * code stream. Several pairs can share one scalar, so the reverse direction is tested by reading
 * its answer back and by pinning the preferred pair for some common characters.
 */
#include <gtest/gtest.h>

#include <optional>

#include "document/wp5/unicode/wp_charset.hpp"

namespace vt {
namespace {

// An empty scalar means that the pair must have no mapping, which is different from mapping to a
// space or a replacement character.
struct PairCase {
    std::uint8_t set;
    std::uint8_t number;
    std::optional<char32_t> scalar;
};

// Both ends of the rows this program has always had (which keep their
// scalars), pairs of the full sets around them and past their ends.
TEST(WpCharsetTest, PairsMapToTheirScalars) {
    // The forward table is not one to one: {8, 2} and {8, 4} both give 0x0392. Gaps and ends are
    // listed next to mapped pairs, such as {1, 241} with a scalar and {1, 242} without.
    const PairCase cases[] = {
        {0, 31, std::nullopt},  {0, 32, U' '},          {0, 65, U'A'},          {0, 126, U'~'},
        {0, 127, std::nullopt}, {0, 200, std::nullopt}, {1, 0, 0x0300},         {1, 23, 0x00DF},
        {1, 24, 0x0138},        {1, 26, 0x00C1},        {1, 29, 0x00E2},        {1, 30, 0x00C4},
        {1, 41, 0x00E9},        {1, 42, 0x00CA},        {1, 46, 0x00C8},        {1, 59, 0x00F3},
        {1, 74, 0x0178},        {1, 89, 0x00FE},        {1, 90, 0x0102},        {1, 113, 0x0119},
        {1, 114, 0x01F4},       {1, 156, std::nullopt}, {1, 241, 0x014F},       {1, 242, std::nullopt},
        {2, 0, 0x0323},         {4, 0, 0x25CF},         {4, 28, 0x2019},        {4, 89, std::nullopt},
        {5, 0, 0x2665},         {7, 30, std::nullopt},  {8, 0, 0x0391},         {8, 2, 0x0392},
        {8, 4, 0x0392},         {8, 5, 0x03D0},         {8, 36, 0x03A3},        {8, 38, 0x03A3},
        {8, 39, 0x03C2},        {8, 53, 0x03AD},        {8, 54, 0x03AE},        {9, 0, 0x05D0},
        {9, 24, 0x05E8},        {9, 25, 0x05E9},        {10, 0, 0x0410},        {10, 65, 0x044F},
        {10, 66, 0x0490},       {10, 70, 0x0403},       {10, 93, 0x045F},       {10, 94, 0x0462},
        {10, 110, std::nullopt}, {11, 0, 0x3041},       {12, 0, std::nullopt},  {255, 255, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wp_char_to_unicode(c.set, c.number), c.scalar) << "set " << int(c.set) << " number " << int(c.number);
    }
}

// Every mapped pair outside ASCII maps back to a pair that reads as the
// same scalar: itself unless an earlier one does.
TEST(WpCharsetTest, ReverseMappingReadsBack) {
    for (int set = 1; set < 256; ++set) {
        for (int number = 0; number < 256; ++number) {
            auto scalar = wp_char_to_unicode(static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number));
            if (!scalar || *scalar < 0x80) continue;
            auto back = unicode_to_wp_char(*scalar);
            ASSERT_TRUE(back.has_value()) << set << "/" << number;
            // Scalars are compared, not pairs, because of the shared ones: {8, 4} gives 0x0392,
            // which maps back to {8, 2}, and that reads as 0x0392 again.
            EXPECT_EQ(wp_char_to_unicode(back->set, back->number), scalar) << set << "/" << number;
        }
    }
    // The loop above would accept whichever pair reads back, so these cases fix which one is
    // chosen.
    const std::pair<char32_t, WpChar> cases[] = {
        {0x00E9, {1, 41}}, {0x0392, {8, 2}},  {0x03A3, {8, 36}}, {0x2019, {4, 28}}, {0x201C, {4, 32}},
        {0x2014, {4, 34}}, {0x2013, {4, 33}}, {0x20AC, {4, 72}}, {0x2022, {4, 3}},  {0x00A7, {4, 6}},
    };
    for (const auto& [scalar, wp] : cases) EXPECT_EQ(unicode_to_wp_char(scalar), wp) << std::hex << int(scalar);
    EXPECT_EQ(unicode_to_wp_char(0x1F600), std::nullopt);
}

TEST(WpCharsetTest, CodeStreamBytes) {
    struct Case {
        char32_t scalar;
        std::optional<Bytes> bytes;
    };
    // A character outside the single-byte ones takes four bytes, with the number before the set
    // between two 0xC0 gates. 0x00E9 is pair {1, 41}, hence C0 29 01 C0. Control characters and
    // scalars without a pair give no bytes.
    const Case cases[] = {
        {0x0041, Bytes{0x41}},
        {0x0020, Bytes{0x20}},
        {0x007E, Bytes{0x7E}},
        {0x00A0, Bytes{0xA0}},  // hard space
        {0x00AD, Bytes{0xAC}},  // soft hyphen
        {0x2010, Bytes{0xA9}},  // hard hyphen
        {0x00E9, Bytes{0xC0, 0x29, 0x01, 0xC0}},
        {0x05D0, Bytes{0xC0, 0x00, 0x09, 0xC0}},
        {0x03A3, Bytes{0xC0, 36, 0x08, 0xC0}},
        {0x045F, Bytes{0xC0, 93, 0x0A, 0xC0}},
        {0x20AC, Bytes{0xC0, 72, 0x04, 0xC0}},
        {0x000A, std::nullopt},
        {0x007F, std::nullopt},
        {0x1F600, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ru51_char_bytes(c.scalar), c.bytes) << std::hex << static_cast<std::uint32_t>(c.scalar);
}

}  // namespace
}  // namespace vt
