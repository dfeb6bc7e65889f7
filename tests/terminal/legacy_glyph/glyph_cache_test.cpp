// The glyph cache over a temporary RU51_GLYPH_DIR.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "media/equation_raster/png/coverage_image.hpp"
#include "support/test_support.hpp"
#include "terminal/legacy_glyph/glyph_cache.hpp"
#include "terminal/legacy_glyph/glyph_canvas.hpp"
#include "terminal/legacy_glyph/glyph_file.hpp"
#include "terminal/sixel/sixel_image.hpp"

namespace vt {
namespace {

const std::string kDiagonal = "P1\n# hand drawn\n2 2\n1 0\n0 1\n";
const Rgb kInk{10, 20, 30};
const Rgb kPaper{240, 230, 220};

// The numbers are cell width, cell height, columns and rows, so this asks for one unscaled cell of
// 8 x 16 pixels.
GlyphRequest request_for(std::uint8_t charset, std::uint8_t character) {
    return GlyphRequest{8, 16, 1, 1, charset, character, kInk, kPaper, std::nullopt};
}

// Points the glyph folder variable at a temporary folder before each test. new_glyph_cache takes
// the variable's value when it runs, so a test that wants another value must change it before
// making the cache. Members are destroyed in reverse order, so environment_ goes before the folder
// it names.
class GlyphCacheTest : public testing::Test {
  protected:
    void SetUp() override { environment_.set(std::string(kGlyphDirVariable), dir_.path()); }
    void write_glyph(const std::string& name, const std::string& text) {
        test::write_file(dir_.file(name), Bytes(text.begin(), text.end()));
    }
    // The image, or none; an encoder error fails the test.
    std::optional<SharedGlyphImage> image(GlyphCache& cache, const GlyphRequest& request) {
        // The result has two layers: an error from encoding, and inside a success an optional that
        // is empty when there is no glyph to show. Checking the outer layer here means that an
        // EXPECT_FALSE on the return value cannot hide an error.
        auto result = legacy_glyph_image(cache, request);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message);
        return result ? *result : std::nullopt;
    }
    test::TempDir dir_;
    test::ScopedEnvironment environment_;
};

TEST_F(GlyphCacheTest, WithoutTheVariableNothingIsRead) {
    write_glyph("4-12.pbm", kDiagonal);
    environment_.unset(std::string(kGlyphDirVariable));
    GlyphCache cache = new_glyph_cache();
    EXPECT_FALSE(cache.glyph_dir);
    EXPECT_FALSE(image(cache, request_for(4, 12)));
    // With no folder not even a failed lookup is recorded, unlike a missing file, which leaves an
    // empty entry.
    EXPECT_TRUE(cache.bitmaps.empty());
}

TEST_F(GlyphCacheTest, TheFolderIsReadOnceAtCreation) {
    GlyphCache cache = new_glyph_cache();
    environment_.unset(std::string(kGlyphDirVariable));
    // Written after the cache was made and still found: creation fixes the folder, while a glyph's
    // file is opened at its first request.
    write_glyph("4-12.pbm", kDiagonal);
    EXPECT_EQ(cache.glyph_dir, std::filesystem::path(dir_.path()));
    EXPECT_TRUE(image(cache, request_for(4, 12)));
}

TEST_F(GlyphCacheTest, DrawsBothFormsAndSharesThem) {
    write_glyph("4-12.pbm", kDiagonal);
    GlyphCache cache = new_glyph_cache();
    const GlyphRequest request{8, 16, 2, 1, 4, 12, kInk, kPaper, std::nullopt};
    const auto first = image(cache, request);
    ASSERT_TRUE(first);
    const GlyphBitmap bitmap{2, 2, {1, 0, 0, 1}};
    // The expected pixels come from drawing the same bitmap directly on 2 x 8 by 1 x 16, that is
    // 16 x 16 pixels; both encoded forms are compared with it.
    const auto canvas = draw_glyph_canvas(bitmap, 16, 16, std::nullopt);
    ASSERT_TRUE(canvas);
    const CellImage& png = (*first)->png;
    EXPECT_EQ(png.width, 16u);
    EXPECT_EQ(png.height, 16u);
    EXPECT_EQ(png.columns, 2);
    EXPECT_EQ(png.rows, 1);
    EXPECT_FALSE(png.missing);
    EXPECT_EQ(decode_coverage_image(png).value(), canvas->coverage);
    EXPECT_EQ((*first)->sixel, encode_coverage_sixel(canvas->coverage, 16, 16, kInk, kPaper).value());

    const auto again = image(cache, request);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), first->get());
    // Every field counts: another colour or a scale is another image.
    GlyphRequest other_colour = request;
    other_colour.background = kInk;
    GlyphRequest scaled = request;
    scaled.scale = text_scale_table()[13];
    for (const auto& different : {other_colour, scaled}) {
        const auto got = image(cache, different);
        ASSERT_TRUE(got);
        EXPECT_NE(got->get(), first->get());
    }
    // The first request and its two variants make three images, but all name character 4-12, so
    // its file gives one bitmap.
    EXPECT_EQ(cache.images.size(), 3u);
    EXPECT_EQ(cache.bitmaps.size(), 1u);
}

TEST_F(GlyphCacheTest, UnusableFilesGiveNothingAndAreNotReadAgain) {
    write_glyph("4-1.pbm", "P1\n2 2\n1 0\n0 1\n1\n");  // a fifth pixel
    write_glyph("4-2.pbm", "P4\n2 2\n1 0\n0 1\n");
    std::string too_wide = "P1 257 1";
    for (int i = 0; i < 257; ++i) too_wide += " 1";
    write_glyph("4-3.pbm", too_wide);
    write_glyph("4-4.pbm", "P1 1 1 1\n#" + std::string(kGlyphFileMaxBytes, 'x'));  // over the limit
    // Opening a FIFO for reading waits for a writer, so a reader that did not check the kind of
    // file would hang here.
    ASSERT_EQ(::mkfifo(dir_.file("4-5.pbm").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir_.file("4-6.pbm").c_str(), 0700), 0);
    GlyphCache cache = new_glyph_cache();
    // Number 7 has no file at all; a missing file is recorded like an unusable one, which makes
    // seven entries.
    for (std::uint8_t number = 1; number <= 7; ++number) {
        EXPECT_FALSE(image(cache, request_for(4, number))) << int(number);
    }
    EXPECT_EQ(cache.bitmaps.size(), 7u);
    for (const auto& [key, bitmap] : cache.bitmaps) EXPECT_FALSE(bitmap) << int(key.second);

    // Good files now: the run still remembers what they held.
    for (int number = 1; number <= 7; ++number) {
        // The old entry has to go first: writing to the FIFO would wait for a reader, and a folder
        // cannot be opened for writing. For number 7 there is nothing to remove, which
        // std::filesystem::remove reports as false without an error.
        std::filesystem::remove(dir_.file("4-" + std::to_string(number) + ".pbm"));
        write_glyph("4-" + std::to_string(number) + ".pbm", kDiagonal);
    }
    for (std::uint8_t number = 1; number <= 7; ++number) EXPECT_FALSE(image(cache, request_for(4, number)));
    GlyphCache next_run = new_glyph_cache();
    EXPECT_TRUE(image(next_run, request_for(4, 1)));
}

TEST_F(GlyphCacheTest, CanvasLimits) {
    write_glyph("4-12.pbm", kDiagonal);
    GlyphCache cache = new_glyph_cache();
    // 600 pixels wide: nothing, though the bitmap is recorded.
    EXPECT_FALSE(image(cache, GlyphRequest{60, 16, 10, 1, 4, 12, kInk, kPaper, std::nullopt}));
    EXPECT_TRUE(cache.bitmaps.at({4, 12}));
    EXPECT_FALSE(image(cache, GlyphRequest{0, 16, 1, 1, 4, 12, kInk, kPaper, std::nullopt}));
    EXPECT_FALSE(image(cache, GlyphRequest{8, 16, 1, 0, 4, 12, kInk, kPaper, std::nullopt}));
    // 64 x 8 and 128 x 4 are both 512, the largest side accepted.
    EXPECT_TRUE(image(cache, GlyphRequest{64, 128, 8, 4, 4, 12, kInk, kPaper, std::nullopt}));
    // 65535 x 65535 is 4,294,836,225, too large for a signed 32-bit integer; the size must be
    // refused, not wrapped to a small one.
    EXPECT_FALSE(image(cache, GlyphRequest{65535, 65535, 65535, 65535, 4, 12, kInk, kPaper, std::nullopt}));
}

TEST_F(GlyphCacheTest, At256CharactersNoMoreAreLookedUp) {
    GlyphCache cache = new_glyph_cache();
    for (int i = 0; i < 256; ++i) {
        // i / 256 is 0 throughout, so this asks for characters 0 to 255 of set 1. None has a file,
        // yet each takes one of the 256 places.
        EXPECT_FALSE(image(cache, request_for(std::uint8_t(1 + i / 256), std::uint8_t(i))));
    }
    ASSERT_EQ(cache.bitmaps.size(), 256u);
    write_glyph("7-7.pbm", kDiagonal);
    EXPECT_FALSE(image(cache, request_for(7, 7)));
    EXPECT_EQ(cache.bitmaps.size(), 256u);
    EXPECT_FALSE(cache.bitmaps.contains({7, 7}));
    // A character already recorded keeps its record, file or not.
    write_glyph("1-0.pbm", kDiagonal);
    EXPECT_FALSE(image(cache, request_for(1, 0)));
}

TEST_F(GlyphCacheTest, The33rdImageEmptiesTheMapFirst) {
    write_glyph("4-12.pbm", kDiagonal);
    GlyphCache cache = new_glyph_cache();
    std::vector<GlyphRequest> requests;
    for (std::uint8_t shade = 0; shade < 33; ++shade) {
        GlyphRequest request = request_for(4, 12);
        request.foreground = Rgb{shade, 0, 0};
        requests.push_back(request);
    }
    for (std::size_t i = 0; i < 32; ++i) ASSERT_TRUE(image(cache, requests[i]));
    EXPECT_EQ(cache.images.size(), 32u);
    // A request already stored does not empty it.
    ASSERT_TRUE(image(cache, requests[5]));
    EXPECT_EQ(cache.images.size(), 32u);
    // Image 33 finds the map full with 32, so the map is cleared and only the new image remains:
    // size 1, not 33 or 32.
    ASSERT_TRUE(image(cache, requests[32]));
    EXPECT_EQ(cache.images.size(), 1u);
    EXPECT_TRUE(cache.images.contains(requests[32]));
}

TEST(GlyphCacheFolder, AnyBytesNameTheFolder) {
    test::TempDir parent;
    // 0xFF occurs in no UTF-8 text, so the glyph is found only if the folder's name is passed on
    // as plain bytes, without conversion.
    const std::string folder = parent.file("glyphs\xff");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    test::write_file(folder + "/4-12.pbm", Bytes(kDiagonal.begin(), kDiagonal.end()));
    test::ScopedEnvironment environment;
    environment.set(std::string(kGlyphDirVariable), folder);
    GlyphCache cache = new_glyph_cache();
    auto result = legacy_glyph_image(cache, request_for(4, 12));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value());
}

}  // namespace
}  // namespace vt
