// The glyph cache: at most 1024 records, emptied whole on the next insert;
// one build per glyph even when threads ask at once.
#include "media/equation_raster/font/glyph_cache.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vt {
namespace {

std::atomic<int> builds{0};

MathGlyph counted(std::uint16_t glyph, bool missing) {
    ++builds;
    MathGlyph g;
    g.advance = glyph;
    g.missing = missing;
    return g;
}

MathGlyph slow(std::uint16_t glyph, bool missing) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return counted(glyph, missing);
}

TEST(GlyphCache, TheInsertAfterAFullCacheEmptiesItFirst) {
    builds = 0;
    MathGlyphCache cache;
    const SharedMathGlyph first = cache.get(0, true, counted);
    for (std::uint16_t id = 1; id < 1024; ++id) cache.get(id, false, counted);
    EXPECT_EQ(cache.stats().entries, 1024u);
    EXPECT_EQ(cache.get(0, false, counted), first);  // still cached; its flag is the one it was built with
    EXPECT_TRUE(first->missing);
    EXPECT_EQ(builds, 1024);

    cache.get(1024, false, counted);
    EXPECT_EQ(cache.stats().entries, 1u);
    const SharedMathGlyph again = cache.get(0, false, counted);
    EXPECT_EQ(builds, 1026);
    EXPECT_NE(again, first);
    EXPECT_FALSE(again->missing);
    EXPECT_EQ(first->advance, 0);  // the dropped record lives on for its holder
    const MathGlyphCacheStats stats = cache.stats();
    EXPECT_EQ(stats.entries, 2u);
    EXPECT_EQ(stats.lookups, 1027u);
    EXPECT_EQ(stats.builds, 1026u);
}

TEST(GlyphCache, TwoThreadsAskingForOneNewGlyphBuildItOnce) {
    builds = 0;
    MathGlyphCache cache;
    SharedMathGlyph a, b;
    std::thread one([&] { a = cache.get(7, false, slow); });
    std::thread two([&] { b = cache.get(7, false, slow); });
    one.join();
    two.join();
    EXPECT_EQ(builds, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
}

TEST(GlyphCache, ProcessCacheSharesOneRecordBetweenThreads) {
    // A character no other test draws, so its glyph is new here.
    const char32_t c = U'\u2A0C';
    const std::uint64_t before = math_glyph_cache().stats().builds;
    SharedMathGlyph a, b;
    std::thread one([&] { a = math_glyph_outline(c, LayoutStyle{}); });
    std::thread two([&] { b = math_glyph_outline(c, LayoutStyle{}); });
    one.join();
    two.join();
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a->missing);
    EXPECT_EQ(math_glyph_cache().stats().builds, before + 1);
}

}  // namespace
}  // namespace vt
