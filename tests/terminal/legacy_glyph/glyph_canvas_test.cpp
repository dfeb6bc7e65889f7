#include <gtest/gtest.h>

#include "terminal/legacy_glyph/glyph_canvas.hpp"

namespace vt {
namespace {

const GlyphBitmap kTall{1, 2, {1, 1}};  // one column, two rows
const GlyphBitmap kWide{2, 1, {1, 1}};

TEST(GlyphCanvas, BoxesWithoutScale) {
    struct Case {
        GlyphBitmap bitmap;
        std::uint32_t width, height;
        GlyphBox box;
    };
    const Case cases[] = {
        // bitmap width x box height = 20 equals bitmap height x box width = 20
        {kTall, 10, 20, {0, 0, 10, 20}},
        {kWide, 10, 20, {0, 15, 10, 5}},
        {kTall, 20, 10, {7, 0, 5, 10}},
        {GlyphBitmap{3, 1, {1, 1, 1}}, 2, 9, {0, 8, 2, 1}},  // height rounds down to 0, kept at 1
        {GlyphBitmap{1, 3, {1, 1, 1}}, 9, 2, {4, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glyph_box(c.bitmap, c.width, c.height, std::nullopt), c.box)
            << c.bitmap.width << "x" << c.bitmap.height;
    }
}

TEST(GlyphCanvas, BoxesWithScale) {
    const GlyphBitmap square{2, 2, {1, 1, 1, 1}};
    struct Case {
        TextScale scale;
        GlyphBox box;
    };
    const Case cases[] = {
        // 3/5 of 10 x 20 is 6 x 12, fitted square 6 x 6, at the bottom.
        {{1, 3, 5, 1}, {2, 14, 6, 6}},
        {{1, 3, 5, 0}, {2, 0, 6, 6}},  // superscript: at the top
        // 5/14: 10 * 5 + 7 = 57 / 14 = 4, 20 * 5 + 7 = 107 / 14 = 7.
        {{1, 5, 14, 1}, {3, 16, 4, 4}},
        {{2, 0, 0, 1}, {0, 10, 10, 10}},  // no fraction: the whole canvas
        {{2, 7, 0, 1}, {0, 10, 10, 10}},  // denominator 0: numerator counts as 1
        {{2, 0, 1, 1}, {4, 19, 1, 1}},    // 0/1: at least 1
        {{2, 9, 4, 1}, {0, 10, 10, 10}},  // more than the canvas: kept to it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(glyph_box(square, 10, 20, c.scale), c.box)
            << int(c.scale.numerator) << "/" << int(c.scale.denominator) << " v" << int(c.scale.vertical);
    }
}

TEST(GlyphCanvas, FillsTheBoxByNearestNeighbour) {
    // A 2 x 1 bitmap at the bottom of a 10 x 20 canvas: rows 15 to 19, all
    // ten columns.
    const auto wide = draw_glyph_canvas(kWide, 10, 20, std::nullopt);
    ASSERT_TRUE(wide.has_value());
    for (std::uint32_t y = 0; y < 20; ++y) {
        for (std::uint32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(wide->coverage[y * 10 + x], y >= 15 ? 255 : 0) << x << "," << y;
        }
    }
    // A checker 2 x 2 over 4 x 4: each bitmap pixel becomes a 2 x 2 block.
    const auto checker = draw_glyph_canvas(GlyphBitmap{2, 2, {1, 0, 0, 1}}, 4, 4, std::nullopt);
    ASSERT_TRUE(checker.has_value());
    EXPECT_EQ(checker->coverage, (Bytes{255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255}));
    // Shrinking: 3 x 1 into a 2 x 1 box takes columns 0 and 1.
    const auto shrunk = draw_glyph_canvas(GlyphBitmap{3, 1, {0, 1, 1}}, 2, 1, std::nullopt);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_EQ(shrunk->coverage, (Bytes{0, 255}));
}

TEST(GlyphCanvas, CanvasLimits) {
    EXPECT_TRUE(draw_glyph_canvas(kTall, 512, 512, std::nullopt).has_value());
    EXPECT_TRUE(draw_glyph_canvas(kTall, 1, 1, std::nullopt).has_value());
    EXPECT_FALSE(draw_glyph_canvas(kTall, 600, 20, std::nullopt).has_value());
    EXPECT_FALSE(draw_glyph_canvas(kTall, 10, 513, std::nullopt).has_value());
    EXPECT_FALSE(draw_glyph_canvas(kTall, 0, 10, std::nullopt).has_value());
}

}  // namespace
}  // namespace vt
