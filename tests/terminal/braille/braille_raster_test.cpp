/*
 * Checks how a raster of one byte per pixel becomes rows of braille text, each cell covering two
 * dot columns and four dot rows. Most tests place ink with ink_at, convert it with draw and
 * compare the rows with characters built from their dot bits. A cell without ink is expected as a
 * plain space, not as the empty pattern U+2800. The later tests cover the size limits and the
 * conversion of a single row of cell bytes.
 */
#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "terminal/braille/braille_raster.hpp"

namespace vt {
namespace {

using Rows = std::vector<std::string>;

// Unicode braille patterns start at U+2800 and the low eight bits are the dots, so 0x09 gives
// U+2809, the two top dots.
std::string braille(char32_t bits) { return utf8_of(0x2800 + bits); }

Rows draw(const Bytes& pixels, std::uint32_t width, std::uint32_t height, std::uint16_t columns, std::uint16_t rows) {
    auto text = braille_raster(pixels, width, height, columns, rows);
    EXPECT_TRUE(text.has_value()) << width << "x" << height << " over " << columns << "x" << rows;
    // A refused raster gives no rows, so the caller's comparison fails as well instead of reading
    // a missing value.
    return text.value_or(Rows{});
}

// A raster with ink (255) at the given pixels.
Bytes ink_at(std::uint32_t width, std::uint32_t height,
             std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> at, std::uint8_t value = 255) {
    // Pixels are stored row by row; widening to size_t before the multiplication keeps it out of
    // 32-bit arithmetic.
    Bytes pixels(std::size_t{width} * height, 0);
    for (const auto& [x, y] : at) pixels[std::size_t{y} * width + x] = value;
    return pixels;
}

TEST(BrailleRaster, EachDotHasItsBit) {
    // Position in a 2 x 4 raster over one cell, and the bit it sets.
    const struct {
        std::uint32_t x, y;
        // The bottom row holds the two highest bits, so the bits don't simply run down one column
        // and then the other.
        char32_t bit;
    } dots[] = {{0, 0, 0x01}, {0, 1, 0x02}, {0, 2, 0x04}, {1, 0, 0x08},
                {1, 1, 0x10}, {1, 2, 0x20}, {0, 3, 0x40}, {1, 3, 0x80}};
    for (const auto& d : dots) {
        EXPECT_EQ(draw(ink_at(2, 4, {{d.x, d.y}}), 2, 4, 1, 1), Rows{braille(d.bit)}) << d.x << "," << d.y;
        // The helper takes the row first, then whether the dot is in the right column.
        EXPECT_EQ(braille_dot_bit(d.y, d.x == 1), d.bit);
    }
}

TEST(BrailleRaster, InkStartsAbove95) {
    EXPECT_EQ(draw(ink_at(2, 4, {{0, 0}}, 96), 2, 4, 1, 1), Rows{braille(0x01)});
    EXPECT_EQ(draw(ink_at(2, 4, {{0, 0}}, 95), 2, 4, 1, 1), Rows{" "});
}

TEST(BrailleRaster, EmptyAndFullRasters) {
    // Three by two cells make 6 x 8 dots, so each dot covers a box of 2 x 1 pixels.
    EXPECT_EQ(draw(Bytes(12 * 8, 0), 12, 8, 3, 2), (Rows{"   ", "   "}));
    const std::string full = braille(0xFF);
    EXPECT_EQ(draw(Bytes(12 * 8, 255), 12, 8, 3, 2), (Rows{full + full + full, full + full + full}));
    // Every box holds the one pixel.
    EXPECT_EQ(draw(Bytes{255}, 1, 1, 1, 1), Rows{full});
    // With more dots than pixels a box still holds a pixel, so one pixel fills all 16 dots.
    EXPECT_EQ(draw(Bytes{255}, 1, 1, 2, 1), Rows{full + full});
}

TEST(BrailleRaster, BoxesShareAPixelLineWhereTheDivisionIsNotExact) {
    // Three pixel columns over two dot columns: [0, 2) and [1, 3).
    EXPECT_EQ(draw(ink_at(3, 4, {{1, 0}}), 3, 4, 1, 1), Rows{braille(0x09)});
    // The outer pixels lie in one box each, while the middle one above lies in both and sets 0x01
    // and 0x08.
    EXPECT_EQ(draw(ink_at(3, 4, {{0, 0}}), 3, 4, 1, 1), Rows{braille(0x01)});
    EXPECT_EQ(draw(ink_at(3, 4, {{2, 0}}), 3, 4, 1, 1), Rows{braille(0x08)});
    // Five pixel rows over four dot rows: [0,2) [1,3) [2,4) [3,5).
    EXPECT_EQ(draw(ink_at(2, 5, {{0, 2}}), 2, 5, 1, 1), Rows{braille(0x02 | 0x04)});
    // Row 4 is only in the last box, [3,5), so only the bottom dot is set.
    EXPECT_EQ(draw(ink_at(2, 5, {{0, 4}}), 2, 5, 1, 1), Rows{braille(0x40)});
}

TEST(BrailleRaster, SplitsIntoRowsOfCells) {
    // An 8 x 8 raster over 2 x 2 cells: ink in the bottom-right pixel only.
    EXPECT_EQ(draw(ink_at(8, 8, {{7, 7}}), 8, 8, 2, 2), (Rows{"  ", " " + braille(0x80)}));
}

// The widest picture: dot boxes computed in 64 bits still reach the last
// pixel column and no further.
TEST(BrailleRaster, WidestRasterOverMostColumns) {
    Bytes pixels(8192 * 8, 0);
    for (std::size_t y = 0; y < 8; ++y) pixels[y * 8192 + 8191] = 255;
    const Rows rows = draw(pixels, 8192, 8, 65535, 1);
    ASSERT_EQ(rows.size(), 1u);
    // Scalars are counted, not bytes: a braille character takes three bytes in UTF-8 and a space
    // one.
    EXPECT_EQ(utf8_scalar_count(rows[0]), 65535u);
    // 131070 dot columns over 8192 pixels give about 16 dots to a pixel, so both dot columns of
    // the last cell fall in the inked one.
    EXPECT_TRUE(rows[0].ends_with(braille(0xFF)));
    EXPECT_TRUE(rows[0].starts_with("    "));
}

TEST(BrailleRaster, Limits) {
    struct Case {
        std::size_t bytes;
        std::uint32_t width, height;
        std::uint16_t columns, rows;
        bool accepted;
    };
    // Each side may be 1 to 8192 pixels, the byte count must equal width times height, and the
    // cells may number 1,000,000 (1000 x 1000) but not 1,001,000.
    const Case cases[] = {
        {8, 2, 4, 0, 1, false},       {8, 2, 4, 1, 0, false},       {8193, 8193, 1, 1, 1, false},
        {8193, 1, 8193, 1, 1, false}, {7, 2, 4, 1, 1, false},       {9, 2, 4, 1, 1, false},
        {0, 0, 0, 1, 1, false},       {1, 1, 1, 1000, 1001, false}, {1, 1, 1, 1000, 1000, true},
        {8192, 8192, 1, 1, 1, true},
    };
    for (const auto& c : cases) {
        auto text = braille_raster(Bytes(c.bytes, 0), c.width, c.height, c.columns, c.rows);
        EXPECT_EQ(text.has_value(), c.accepted) << c.width << "x" << c.height << " " << c.columns << "x" << c.rows;
        if (!text) {
            // Every refusal here carries the same kind and message, whichever limit was broken.
            EXPECT_EQ(text.error().kind, IoErrorKind::Other);
            EXPECT_EQ(text.error().message, kInvalidBrailleText);
        }
    }
}

TEST(BrailleRaster, RowText) {
    EXPECT_EQ(braille_row_text(Bytes{0, 1, 0xFF, 0}), " " + braille(1) + braille(0xFF) + " ");
    EXPECT_EQ(braille_row_text(Bytes{}), "");
}

}  // namespace
}  // namespace vt
