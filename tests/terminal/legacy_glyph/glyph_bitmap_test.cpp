#include <gtest/gtest.h>

#include "terminal/legacy_glyph/glyph_bitmap.hpp"

namespace vt {
namespace {

using Tokens = std::vector<std::string_view>;

TEST(GlyphBitmap, Tokens) {
    EXPECT_EQ(pbm_tokens("P1\n# a comment 1 1\n2 2\n1 0\n0 1\n"), (Tokens{"P1", "2", "2", "1", "0", "0", "1"}));
    EXPECT_EQ(pbm_tokens("P1 2#x\n1\t\r\n  3"), (Tokens{"P1", "2", "1", "3"}));
    // A comment ends at the line feed only; Unicode white space separates.
    EXPECT_EQ(pbm_tokens("a#b\rc\nd\u00a0e\u2003f"), (Tokens{"a", "d", "e", "f"}));
    EXPECT_EQ(pbm_tokens(""), Tokens{});
    EXPECT_EQ(pbm_tokens("\n\n#\n"), Tokens{});
    EXPECT_EQ(pbm_tokens("0110"), Tokens{"0110"});
}

TEST(GlyphBitmap, ParsesStrictPlainPbm) {
    EXPECT_EQ(parse_pbm("P1\n# drawn by hand\n2 2\n1 0\n0 1\n"), (GlyphBitmap{2, 2, {1, 0, 0, 1}}));
    EXPECT_EQ(parse_pbm("P1 3 1 0 1 1"), (GlyphBitmap{3, 1, {0, 1, 1}}));
    std::string largest = "P1 256 256";
    for (int i = 0; i < 256 * 256; ++i) largest += i % 3 ? " 0" : " 1";
    const auto big = parse_pbm(largest);
    ASSERT_TRUE(big.has_value());
    EXPECT_EQ(big->pixels.size(), 65536u);
    EXPECT_EQ(big->pixels[3], 1);
    EXPECT_EQ(big->pixels[4], 0);
}

TEST(GlyphBitmap, RefusesEveryDeviation) {
    const char* refused[] = {
        "P1\n2 2\n1 0\n0 1\n1",  // a fifth pixel
        "P1\n2 2\n1 0\n0",       // one short
        "P4\n2 2\n1 0\n0 1",     // another kind
        "p1 1 1 1",              //
        "P1 257 1",              // too wide (and too few pixels)
        "P1 0 1",                //
        "P1 1 0",                //
        "P1 2 1 0110",           // pixels run together
        "P1 1 1 2",              //
        "P1 1 1 01",             //
        "P1 1 1 -1",             //
        "P1 x 1 1",              //
        "P1 1",                  //
        "",                      //
        "# only a comment",      //
        "P1 1 1 1 # fine\nP1",   // something after the pixels
    };
    for (const char* text : refused) EXPECT_FALSE(parse_pbm(text).has_value()) << text;
    // The width is checked itself, not only through the pixel count.
    std::string wide = "P1 257 1";
    for (int i = 0; i < 257; ++i) wide += " 1";
    EXPECT_FALSE(parse_pbm(wide).has_value());
}

TEST(GlyphBitmap, FileBytesMustBeUtf8) {
    const std::string good = "P1 1 1 1 # caf\u00e9";
    EXPECT_TRUE(glyph_bitmap_from_bytes(byte_view(good)).has_value());
    const std::string bad = "P1 1 1 1 # caf\xe9";
    EXPECT_FALSE(glyph_bitmap_from_bytes(byte_view(bad)).has_value());
}

}  // namespace
}  // namespace vt
