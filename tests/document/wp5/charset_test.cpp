#include <gtest/gtest.h>

#include <optional>

#include "document/wp5/unicode/wp_charset.hpp"

namespace vt {
namespace {

struct PairCase {
    std::uint8_t set;
    std::uint8_t number;
    std::optional<char32_t> scalar;
};

// Both ends of every run of the table, the gaps between runs and the places
// just past them.
TEST(WpCharsetTest, PairsMapToTheirScalars) {
    const PairCase cases[] = {
        {0, 31, std::nullopt},  {0, 32, U' '},          {0, 65, U'A'},         {0, 126, U'~'},
        {0, 127, std::nullopt}, {0, 200, std::nullopt}, {1, 22, std::nullopt}, {1, 23, 0x00DF},
        {1, 24, std::nullopt},  {1, 25, std::nullopt},  {1, 26, 0x00C1},       {1, 29, 0x00E2},
        {1, 30, 0x00C4},        {1, 41, 0x00E9},        {1, 59, 0x00F3},       {1, 60, 0x00D4},
        {1, 74, 0x0178},        {1, 89, 0x00FE},        {1, 90, 0x0100},       {1, 113, 0x0113},
        {1, 114, std::nullopt}, {1, 0, std::nullopt},   {8, 0, 0x0391},        {8, 2, 0x0392},
        {8, 4, 0x0392},         {8, 5, 0x03D0},         {8, 29, 0x03BE},       {8, 30, 0x039F},
        {8, 36, 0x03A3},        {8, 38, 0x03A3},        {8, 39, 0x03C2},       {8, 53, 0x03AD},
        {8, 54, std::nullopt},  {9, 0, 0x05D0},         {9, 24, 0x05E8},       {9, 25, std::nullopt},
        {10, 0, 0x0410},        {10, 12, 0x0401},       {10, 29, 0x043D},      {10, 30, 0x041E},
        {10, 59, 0x044C},       {10, 60, 0x042D},       {10, 65, 0x044F},      {10, 66, std::nullopt},
        {10, 69, std::nullopt}, {10, 70, 0x0403},       {10, 93, 0x045F},      {10, 94, std::nullopt},
        {2, 0, std::nullopt},   {7, 30, std::nullopt},  {11, 0, std::nullopt}, {255, 255, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wp_char_to_unicode(c.set, c.number), c.scalar) << "set " << int(c.set) << " number " << int(c.number);
    }
}

// Every mapped pair outside ASCII maps back to itself, except the second
// occurrences of the two repeated scalars, which map to the first.
TEST(WpCharsetTest, ReverseMappingFindsTheFirstOccurrence) {
    int mapped = 0;
    int ascii = 0;
    for (int set = 0; set < 256; ++set) {
        for (int number = 0; number < 256; ++number) {
            auto scalar = wp_char_to_unicode(static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number));
            if (!scalar) continue;
            if (set == 0) {
                ++ascii;
                EXPECT_EQ(unicode_to_wp_char(*scalar), std::nullopt);
                continue;
            }
            ++mapped;
            auto back = unicode_to_wp_char(*scalar);
            ASSERT_TRUE(back.has_value()) << set << "/" << number;
            WpChar expected{static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(number)};
            if (set == 8 && number == 4) expected.number = 2;
            if (set == 8 && number == 38) expected.number = 36;
            EXPECT_EQ(*back, expected) << set << "/" << number;
        }
    }
    EXPECT_EQ(ascii, 95);
    EXPECT_EQ(mapped, 89 + 54 + 25 + 90);
    EXPECT_EQ(unicode_to_wp_char(0x20AC), std::nullopt);
    EXPECT_EQ(unicode_to_wp_char(0x00E9), (WpChar{1, 41}));
}

TEST(WpCharsetTest, CodeStreamBytes) {
    struct Case {
        char32_t scalar;
        std::optional<Bytes> bytes;
    };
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
        {0x20AC, std::nullopt},
        {0x000A, std::nullopt},
        {0x007F, std::nullopt},
        {0x1F600, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ru51_char_bytes(c.scalar), c.bytes) << std::hex << static_cast<std::uint32_t>(c.scalar);
}

}  // namespace
}  // namespace vt
