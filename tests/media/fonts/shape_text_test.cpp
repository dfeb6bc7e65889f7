// Shaping runs with the built-in faces: ligatures, kerning, combining marks
// and missing characters, the character positions derived from clusters,
// and the per-face cache of shaped runs.
#include "media/fonts/shape_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/fresh_face.hpp"

namespace vt {
namespace {

using test::fresh_face;
using test::kLatinModernRoman;

const FontFace& roman() { return *builtin_font_faces()[kLatinModernRoman]; }

// Font units to 1/7200 inch at a size in 1/50 point.
double scaled(std::int64_t units, std::uint16_t size, const FontFace& face) {
    return static_cast<double>(units) * size * 2.0 / face.units_per_em;
}

TEST(ShapeText, FfiIsOneLigatureWhoseWidthItsLettersShare) {
    const auto shaped = shape_text(roman(), "ffi");
    ASSERT_EQ(shaped->glyphs.size(), 1u);
    EXPECT_EQ(shaped->glyphs[0].cluster, 0u);
    EXPECT_NE(shaped->glyphs[0].glyph_id, 0);
    EXPECT_FALSE(shaped->has_missing);
    EXPECT_GT(shaped->advance, 0);
    // The ligature is narrower than its three letters set apart.
    EXPECT_LT(shaped->advance, 2 * shape_text(roman(), "f")->advance + shape_text(roman(), "i")->advance);

    for (const std::uint16_t size : {600, 1000, 37}) {
        const double a = scaled(shaped->advance, size, roman());
        const std::vector<double> expected{0, a / 3, 2 * a / 3, a};
        const std::vector<double> positions = cluster_advances(roman(), "ffi", size);
        ASSERT_EQ(positions.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(positions[i], expected[i]) << size << " at " << i;
    }
}

TEST(ShapeText, ALetterAndItsCombiningMarkShareOneCluster) {
    // "e" and U+0301 COMBINING ACUTE ACCENT: two characters, bytes 0 and 1.
    const std::string text = "e\xCC\x81";
    const auto shaped = shape_text(roman(), text);
    ASSERT_FALSE(shaped->glyphs.empty());
    for (const ShapedGlyph& glyph : shaped->glyphs) EXPECT_EQ(glyph.cluster, 0u);
    EXPECT_FALSE(shaped->has_missing);
    const double a = scaled(shaped->advance, 600, roman());
    const std::vector<double> positions = cluster_advances(roman(), text, 600);
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_DOUBLE_EQ(positions[0], 0);
    EXPECT_DOUBLE_EQ(positions[1], a / 2);
    EXPECT_DOUBLE_EQ(positions[2], a);
}

TEST(ShapeText, KerningNarrowsAPair) {
    const FontFace& face = roman();
    EXPECT_LT(shape_text(face, "AV")->advance, shape_text(face, "A")->advance + shape_text(face, "V")->advance);
}

TEST(ShapeText, ACharacterTheFaceLacksIsGlyphZeroAndStillMeasured) {
    // U+4E2D is in none of the Latin faces.
    const std::string text =
        "a\xE4\xB8\xAD"
        "b";
    const auto shaped = shape_text(roman(), text);
    EXPECT_TRUE(shaped->has_missing);
    ASSERT_EQ(shaped->glyphs.size(), 3u);
    EXPECT_EQ(shaped->glyphs[1].glyph_id, 0);
    EXPECT_EQ(shaped->glyphs[1].cluster, 1u);
    EXPECT_EQ(shaped->glyphs[2].cluster, 4u);
    EXPECT_GT(shaped->glyphs[1].x_advance, 0);
    EXPECT_EQ(shaped->advance, shaped->glyphs[0].x_advance + shaped->glyphs[1].x_advance + shaped->glyphs[2].x_advance);
    EXPECT_FALSE(shape_text(roman(), "ab")->has_missing);
}

TEST(ClusterAdvances, OnePositionPerCharacterPlusTheWidth) {
    const FontFace& face = roman();
    struct Case {
        std::string text;
        std::size_t characters;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 1},
        {"word", 4},
        {"a b", 3},
        {"\xC3\xA9t\xC3\xA9", 3},  // é t é, two bytes each for é
        {"a\xFF"
         "b",
         3},  // a byte that is not UTF-8 counts as one character
        {"office", 6},
    };
    for (const Case& c : cases) {
        const std::vector<double> positions = cluster_advances(face, c.text, 600);
        ASSERT_EQ(positions.size(), c.characters + 1) << c.text;
        EXPECT_EQ(positions.front(), 0.0) << c.text;
        EXPECT_DOUBLE_EQ(positions.back(), scaled(shape_text(face, c.text)->advance, 600, face)) << c.text;
        for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]) << c.text;
    }
    // One glyph per letter: each position is the sum of the advances before it.
    const auto word = shape_text(face, "word");
    ASSERT_EQ(word->glyphs.size(), 4u);
    const std::vector<double> positions = cluster_advances(face, "word", 1000);
    std::int64_t pen = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(positions[i], scaled(pen, 1000, face)) << i;
        pen += word->glyphs[i].x_advance;
    }
}

TEST(ShapingCache, ASecondShapingReturnsTheSameRun) {
    const FontFace face = fresh_face(kLatinModernRoman);
    const auto first = shape_text(face, "again");
    const auto second = shape_text(face, "again");
    EXPECT_EQ(first.get(), second.get());
    const FaceCacheStats stats = face.shaping_cache->stats();
    EXPECT_EQ(stats.entries, 1u);
    EXPECT_EQ(stats.lookups, 2u);
    EXPECT_EQ(stats.misses, 1u);
}

TEST(ShapingCache, RunsLongerThan1024BytesAreNeverStored) {
    const FontFace face = fresh_face(kLatinModernRoman);
    const std::string longest(1024, 'x'), too_long(1025, 'x');
    EXPECT_EQ(shape_text(face, longest).get(), shape_text(face, longest).get());
    const auto first = shape_text(face, too_long);
    const auto second = shape_text(face, too_long);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->glyphs, second->glyphs);
    EXPECT_EQ(first->glyphs.size(), 1025u);
    EXPECT_EQ(face.shaping_cache->stats().entries, 1u);
}

TEST(ShapingCache, StoringPastItsLimitEmptiesItFirst) {
    const FontFace face = fresh_face(kLatinModernRoman);
    const auto kept = shape_text(face, "w0");
    for (int i = 1; i < 2048; ++i) shape_text(face, "w" + std::to_string(i));
    EXPECT_EQ(face.shaping_cache->stats().entries, 2048u);
    // A hit stores nothing and so empties nothing.
    EXPECT_EQ(shape_text(face, "w0").get(), kept.get());
    EXPECT_EQ(face.shaping_cache->stats().entries, 2048u);

    const auto fresh = shape_text(face, "new");
    EXPECT_EQ(face.shaping_cache->stats().entries, 1u);
    EXPECT_EQ(shape_text(face, "new").get(), fresh.get());
    // A run handed out before stays valid; shaping it again makes a new one.
    EXPECT_EQ(kept->glyphs.size(), 2u);
    EXPECT_NE(shape_text(face, "w0").get(), kept.get());
}

TEST(ShapingCache, AMovedFaceTakesItsCacheAlong) {
    FontFace face = fresh_face(kLatinModernRoman);
    const auto before = shape_text(face, "moved");
    const FontFace moved = std::move(face);
    EXPECT_EQ(shape_text(moved, "moved").get(), before.get());
}

}  // namespace
}  // namespace vt
