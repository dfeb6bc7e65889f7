// Drawing font samples: the layout of lines on the canvas, the missing
// flag, the size refusals, the outline cache, tiles that agree with the
// whole canvas, and drawing from several threads with one face.
#include "media/fonts/font_sample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "media/equation_raster/coverage_view.hpp"
#include "media/equation_raster/tiles/sample_tiles.hpp"
#include "media/fonts/builtin_fonts.hpp"
#include "media/fonts/face_glyph_outline.hpp"
#include "media/fonts/fresh_face.hpp"
#include "media/fonts/shape_text.hpp"

namespace vt {
namespace {

constexpr Rgb kInk{255, 176, 0};

using test::Coverage;
using test::coverage_of;
using test::fresh_face;
using test::ink_box;
using test::kLatinModernRoman;
using test::PixelBox;

// The shared built-in face, whose caches may already hold glyphs drawn by other tests; tests that
// count cache entries take a fresh_face instead.
const FontFace& roman() { return *builtin_font_faces()[kLatinModernRoman]; }

// The rectangle from the canvas origin to its far corner: a render given this returns the whole
// picture rather than a tile of it.
TileRect whole(std::uint32_t width, std::uint32_t height) { return {0, 0, width, height}; }

// Draws a whole canvas in one piece, with 8 x 16 cells and the shared face unless told otherwise.
// Width and height are in pixels, not cells.
IoResult<CellImage> sample(const std::string& text, std::uint32_t width, std::uint32_t height, std::uint16_t cw = 8,
                           std::uint16_t ch = 16, const FontFace& face = roman()) {
    return render_font_sample(face, text, cw, ch, width, height, kInk, whole(width, height));
}

TEST(FontSample, AnEmptyTextDrawsNothing) {
    // Three ways to have no ink: a text with no lines, one line that is empty, and a glyph that
    // has an advance but no outline. None of them has a drawn shape to fit, yet each must give a
    // full-sized picture and no error.
    for (const char* text : {"", "\n", " "}) {
        const auto image = sample(text, 64, 32);
        ASSERT_TRUE(image.has_value()) << image.error().message;
        EXPECT_EQ(image->width, 64u);
        EXPECT_EQ(image->height, 32u);
        // The picture counts cells as well as pixels: 64 / 8 is 8 columns and 32 / 16 is 2 rows.
        EXPECT_EQ(image->columns, 8u);
        EXPECT_EQ(image->rows, 2u);
        EXPECT_FALSE(image->missing);
        EXPECT_TRUE(ink_box(coverage_of(*image)).empty()) << text;
    }
}

TEST(FontSample, FlagsACharacterTheFaceLacks) {
    struct Case {
        std::string text;
        bool missing;
    };
    // In the last case 256 characters come first, so the lacking one is the 257th of its line and
    // is cut off. The flag speaks for the characters drawn, not for the whole text.
    const Case cases[] = {
        {"abc", false},
        {"a\xE4\xB8\xAD", true},                          // U+4E2D
        {"ok\nline \xE4\xB8\xAD", true},                  // on a later line
        {std::string(256, 'x') + "\xE4\xB8\xAD", false},  // past the characters drawn
    };
    for (const Case& c : cases) {
        const auto image = sample(c.text, 200, 60);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->missing, c.missing) << c.text;
    }
}

// The sample's scale and placement as laid out on the canvas, from the face's
// metrics: the oracle for the drawn ink.
struct Expected {
    // scale is in pixels per font unit; top is the pixel row where the first line's box begins.
    float scale, top;
};

// Takes widest, the largest line advance, in font units, and the rest in pixels. widest must not
// be zero, since the scale divides by it. A negative line gap counts as none.
Expected expected_layout(const FontFace& face, std::int64_t widest, std::size_t lines, float cw, float w, float h) {
    const float line_height = static_cast<float>(face.ascender - face.descender + std::max<int>(face.line_gap, 0));
    // For a 400 x 200 canvas with 80-pixel cells this is min(80, 200 / 4) = 50, which leaves 300 x
    // 100 pixels for the text.
    const float margin = std::min(cw, std::min(w, h) / 4);
    const float n = static_cast<float>(lines);
    // The tighter of the two fits wins, so the widest line stays within the side margins and the
    // stack of lines within the upper and lower ones.
    const float scale = std::min((w - 2 * margin) / static_cast<float>(widest), (h - 2 * margin) / (n * line_height));
    // Half of the height left over goes above the text. When the width sets the scale, this is
    // more than the margin.
    return {scale, (h - n * line_height * scale) / 2};
}

TEST(FontSample, TheMarginIsTheCellWidthOrAQuarterOfTheSmallerSide) {
    // "H" sits on the baseline and rises to its own top; its ink shows where
    // the line was put and how large it was drawn.
    const FontFace& face = roman();
    const auto shaped = shape_text(face, "H");
    const SharedGlyphOutline outline = face_glyph_outline(face, shaped->glyphs[0].glyph_id);
    // Stops the test here if there is no outline, because the loop below reads its bounds.
    ASSERT_TRUE(outline);
    struct Case {
        std::uint32_t width, height;
        std::uint16_t cw;
    };
    // 400 x 200 with 80-pixel cells: a margin of 50, not 80. 40 x 20 with
    // 8-pixel cells: 5, not 8. 400 x 300 with 20-pixel cells: 20.
    for (const Case c : {Case{400, 200, 80}, Case{40, 20, 8}, Case{400, 300, 20}}) {
        const auto image = sample("H", c.width, c.height, c.cw, 16);
        ASSERT_TRUE(image.has_value());
        const PixelBox box = ink_box(coverage_of(*image));
        ASSERT_FALSE(box.empty());
        const Expected e =
            expected_layout(face, shaped->advance, 1, c.cw, static_cast<float>(c.width), static_cast<float>(c.height));
        // Pixel rows grow downwards and font units upwards: the baseline lies one ascender below
        // the line's top, and the top of the ink is found by subtracting y_max from it.
        const float baseline = e.top + e.scale * face.ascender;
        const float ink_top = baseline - e.scale * outline->bounds().y_max;
        // y1 is the last row with ink, so its lower edge is one further down. A pixel of slack
        // allows for edges that cover a pixel only in part.
        EXPECT_NEAR(box.y1 + 1, baseline, 1.0) << c.width << "x" << c.height;
        EXPECT_NEAR(box.y0, ink_top, 1.0) << c.width << "x" << c.height;
        const float centre = static_cast<float>(c.width) / 2;
        // The expected centre is that of the canvas, while the box holds ink only; side bearings
        // that differ put the ink slightly off the middle of the advance, hence the wider slack.
        EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0, centre, 1.5) << c.width << "x" << c.height;
    }
}

TEST(FontSample, EveryLineIsCentredOnItsOwn) {
    const auto image = sample("i\nWWWWWW\n\nm", 300, 200);
    ASSERT_TRUE(image.has_value());
    const Coverage c = coverage_of(*image);
    const FontFace& face = roman();
    // The widest line sets the scale for all four, and the empty line counts towards the height
    // like the others.
    const Expected e = expected_layout(face, shape_text(face, "WWWWWW")->advance, 4, 8, 300, 200);
    // The band leaves out the line gap that expected_layout includes, so stepping by it finds the
    // lines only for a face whose gap adds nothing. Keep this in mind when changing the face.
    const float band = e.scale * static_cast<float>(face.ascender - face.descender);
    for (const int line : {0, 1, 3}) {
        const auto from = static_cast<std::uint32_t>(e.top + band * static_cast<float>(line));
        const PixelBox box = ink_box(c, from, from + static_cast<std::uint32_t>(band));
        ASSERT_FALSE(box.empty()) << line;
        EXPECT_NEAR((box.x0 + box.x1 + 1) / 2.0, 150.0, 2.0) << line;
    }
    // The third line is empty and so is its band.
    const auto empty_from = static_cast<std::uint32_t>(e.top + band * 2 + 1);
    // The search starts one row inside the band and ends about one row before its end, so that
    // partly covered edge rows of the neighbouring lines do not count as ink.
    EXPECT_TRUE(ink_box(c, empty_from, empty_from + static_cast<std::uint32_t>(band) - 2).empty());
}

TEST(FontSample, DrawsOnlyTheLinesAndCharactersWithinTheLimits) {
    std::string ten, eight;
    for (int i = 0; i < 10; ++i) (i < 8 ? eight : ten) += "line " + std::to_string(i) + "\n";
    ten = eight + ten;
    const std::string long_line(300, 'x');
    struct Case {
        std::string drawn, same_as;
    };
    // The limits are eight lines and 256 characters a line. The third pair shows that a carriage
    // return before a line feed is dropped and not drawn as a character.
    const Case cases[] = {{ten, eight}, {long_line, long_line.substr(0, 256)}, {"a\r\nb", "a\nb"}};
    for (const Case& c : cases) {
        const auto a = sample(c.drawn, 400, 120);
        const auto b = sample(c.same_as, 400, 120);
        ASSERT_TRUE(a && b);
        // Equal PNG bytes show that the text cut off has no part in the layout either: had all ten
        // lines been measured, the eight would have been drawn smaller.
        EXPECT_EQ(a->png, b->png) << c.drawn;
    }
}

TEST(FontSample, ACanvasTooSmallForAnyScaleDrawsAtTheLeastScale) {
    // A zero-sized canvas leaves no room: the scale is 0.001, so a glyph of
    // about a thousand font units covers about one pixel.
    const auto image = render_font_sample(roman(), "W", 8, 16, 0, 0, kInk, {0, 0, 16, 16});
    ASSERT_TRUE(image.has_value()) << image.error().message;
    const Coverage c = coverage_of(*image);
    unsigned total = 0;
    for (const std::uint8_t v : c.pixels) total += v;
    // A fully covered pixel counts 255, so the sum may reach two full pixels, however the glyph's
    // ink is spread over its neighbours.
    EXPECT_LE(total, 255u * 2);
}

TEST(FontSample, RefusesATileRasterOutsideTheLimitsBeforeAllocating) {
    const std::string too_large = "equation exceeds the local preview budget; source retained";
    struct Case {
        std::uint32_t width, height;
        std::string error;  // empty: accepted
    };
    // 8192 is accepted as a side and 8193 is not. 4096 x 2049 has both sides below that, so there
    // it is the area, 8,392,704 pixels, that is refused. A zero side fails with a message of its
    // own. The tile is the whole canvas in each case.
    const Case cases[] = {
        {100'000, 100'000, too_large},    {8193, 1, too_large},
        {4096, 2049, too_large},          {0, 5, "Font sample allocation"},
        {5, 0, "Font sample allocation"}, {8192, 1, ""},
    };
    for (const Case& c : cases) {
        const auto image =
            render_font_sample(roman(), "Sample", 8, 16, c.width, c.height, kInk, whole(c.width, c.height));
        if (c.error.empty()) {
            EXPECT_TRUE(image.has_value()) << c.width << "x" << c.height;
        } else {
            ASSERT_FALSE(image.has_value()) << c.width << "x" << c.height;
            EXPECT_EQ(image.error().kind, IoErrorKind::Other);
            EXPECT_EQ(image.error().message, c.error) << c.width << "x" << c.height;
        }
    }
}

TEST(FontSample, EachGlyphIsOutlinedOnceAFace) {
    // The counts below are exact, so the face must come with empty caches and be used by nothing
    // else.
    const FontFace face = fresh_face(kLatinModernRoman);
    const std::string text = "abcab ba\ncab";
    ASSERT_TRUE(sample(text, 200, 80, 8, 16, face).has_value());
    // a, b, c and the space (which has no outline, and is cached as such).
    const FaceCacheStats first = face.outline_cache->stats();
    EXPECT_EQ(first.entries, 4u);
    EXPECT_EQ(first.misses, 4u);
    // Eight characters on the first line, the space included, and three on the second make 11
    // lookups. Repeated letters are looked up again but found; the line feed is not looked up.
    EXPECT_EQ(first.lookups, 11u);
    // Another canvas means another scale, yet it adds 11 lookups and no miss: outlines are kept
    // apart from the size they are drawn at.
    ASSERT_TRUE(sample(text, 300, 90, 8, 16, face).has_value());
    const FaceCacheStats second = face.outline_cache->stats();
    EXPECT_EQ(second.misses, 4u);
    EXPECT_EQ(second.lookups, 22u);
}

TEST(FontSample, NoOutlineForASpaceOrAGlyphPastTheFace) {
    const FontFace face = fresh_face(kLatinModernRoman);
    EXPECT_FALSE(face_glyph_outline(face, shape_text(face, " ")->glyphs[0].glyph_id));
    // A font counts its glyphs in 16 bits, so the highest possible id is 65534 and this one is
    // past the end of any face. The answer is a null outline, the same as for a space.
    EXPECT_FALSE(face_glyph_outline(face, 65535));
    EXPECT_TRUE(face_glyph_outline(face, shape_text(face, "a")->glyphs[0].glyph_id));
}

TEST(FontSampleTiles, TilesAtTheirCellOffsetsEqualTheWholeCanvas) {
    struct Case {
        std::string text;
        std::uint16_t cw, ch;
        std::uint32_t width, height;
        std::size_t tiles;
        bool side_by_side;
        std::uint32_t seam;
    };
    // Seams fall on cell edges, because tiles are placed by cell: 4090 is 409 columns of 10
    // pixels, and 4080 is 204 rows of 20. A change of cell size or canvas moves the seam, so the
    // numbers must be changed together.
    const Case cases[] = {
        // Two tiles side by side (4090 pixels, then 1910), the line across the seam.
        {"Sphinx of black quartz, judge my vow; pack my box with five dozen liquor jugs! "
         "How vexingly quick daft zebras jump.",
         10, 20, 6000, 200, 2, true, 4090},
        // Two tiles one above the other (4080 pixels, then 920).
        {"j\nj\nj\nj\nj\nj\nj\nj", 10, 20, 160, 5000, 2, false, 4080},
    };
    for (const Case& c : cases) {
        const auto tiles = split_raster_tiles(roman(), c.text, c.cw, c.ch, c.width, c.height, kInk);
        ASSERT_TRUE(tiles.has_value()) << tiles.error().message;
        ASSERT_EQ(tiles->size(), c.tiles) << c.text;
        // The reference is the same text drawn in one piece, so each case must also stay within
        // the size limits of a single raster.
        const auto image =
            render_font_sample(roman(), c.text, c.cw, c.ch, c.width, c.height, kInk, whole(c.width, c.height));
        ASSERT_TRUE(image.has_value());
        const Coverage expected = coverage_of(*image);
        const Coverage pasted = test::paste_tiles(*tiles, c.width, c.height, c.cw, c.ch);
        EXPECT_TRUE(pasted.pixels == expected.pixels) << c.text;
        // The glyphs cross the seam: ink on both sides of it.
        const bool side_by_side = c.side_by_side;
        const std::uint32_t seam = c.seam;
        bool before = false, after = false;
        // Walks along the seam, down the rows when the tiles are side by side and across the
        // columns when they are stacked, looking at the last pixel before it and the first after
        // it. Without ink on both sides, equal pixels would say nothing about glyphs that are cut
        // in two.
        for (std::uint32_t i = 0; i < (side_by_side ? c.height : c.width); ++i) {
            before = before || (side_by_side ? expected.at(seam - 1, i) : expected.at(i, seam - 1)) != 0;
            after = after || (side_by_side ? expected.at(seam, i) : expected.at(i, seam)) != 0;
        }
        EXPECT_TRUE(before && after) << c.text;
        for (const CellImageTile& tile : *tiles) {
            EXPECT_FALSE(tile.image.missing);
            // Each tile must be smaller than the canvas, so the canvas was really split.
            EXPECT_LT(tile.image.width * tile.image.height, c.width * c.height);
        }
    }
}

TEST(FontSampleTiles, AWholeAreaTileKeepsItsMarginsAndAreaErrorsComeAsIoErrors) {
    const auto tiles = split_raster_tiles(roman(), "Sample", 10, 20, 400, 100, kInk);
    ASSERT_TRUE(tiles.has_value());
    ASSERT_EQ(tiles->size(), 1u);
    // The tile has the full 400 x 100 pixels: it is not cropped to the ink.
    EXPECT_EQ((*tiles)[0].image.width, 400u);
    EXPECT_EQ((*tiles)[0].image.height, 100u);
    EXPECT_EQ((*tiles)[0].column, 0);
    EXPECT_EQ((*tiles)[0].row, 0);

    // A blank text gives an empty list and success, not blank tiles, even on an area wide enough
    // to need two.
    const auto blank = split_raster_tiles(roman(), "", 10, 20, 6000, 100, kInk);
    ASSERT_TRUE(blank.has_value());
    EXPECT_TRUE(blank->empty());

    struct Case {
        std::uint16_t cw, ch;
        std::uint32_t width, height;
        const char* error;
    };
    // The third case has 65536 columns of one pixel, one more than 16 bits can count, and shares
    // the message for a zero size. The last is a single cell 9000 pixels wide: it is over the
    // limit for a side, and there is no cell edge inside it to split at.
    const Case cases[] = {
        {10, 20, 400, 0, "terminal reported a zero-sized cell or preview area"},
        {0, 20, 400, 100, "terminal reported a zero-sized cell or preview area"},
        {1, 20, 65536, 100, "terminal reported a zero-sized cell or preview area"},
        {9000, 16, 9000, 16, "equation exceeds the local preview budget; source retained"},
    };
    for (const Case& c : cases) {
        const auto refused = split_raster_tiles(roman(), "Sample", c.cw, c.ch, c.width, c.height, kInk);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error().kind, IoErrorKind::Other);
        EXPECT_EQ(refused.error().message, c.error);
    }
}

TEST(FontSampleThreads, ShapeAndDrawWithOneFaceAtOnce) {
    const FontFace face = fresh_face(kLatinModernRoman);
    const std::vector<std::string> texts = {"Sample", "office\nfile", "AV WA To", "e\xCC\x81t\xC3\xA9", "Quartz"};
    std::vector<Bytes> expected;
    for (const std::string& text : texts) {
        // Each reference picture is drawn with a face of its own, so the shared face still has
        // empty caches when the threads start and they compete to fill them.
        const FontFace reference = fresh_face(kLatinModernRoman);
        expected.push_back(sample(text, 160, 48, 8, 16, reference).value().png);
    }
    constexpr int kThreads = 6, kRounds = 12;
    // Each thread writes only its own element, so the counters need no lock; the checks are made
    // on the main thread after the joins.
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // The start is shifted by thread, so different texts are drawn at once. With six
                // threads and five texts, threads 0 and 5 go through the same ones, which also
                // sets two threads on the same glyphs.
                const std::size_t which = static_cast<std::size_t>(t + round) % texts.size();
                const auto image = sample(texts[which], 160, 48, 8, 16, face);
                if (!image || image->png != expected[which]) ++wrong[static_cast<std::size_t>(t)];
                // The round number makes a new text each round, so runs are still being added to
                // the shaping cache while other threads read from it.
                const auto positions = cluster_advances(face, texts[which] + std::to_string(round), 600);
                if (positions.size() < 2 || positions.back() <= 0) ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    // The threads hold references to the face, the texts and the counters, so they must all end
    // before the results are read and those go out of scope.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[static_cast<std::size_t>(t)], 0) << t;
}

}  // namespace
}  // namespace vt
