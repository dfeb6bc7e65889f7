/*
 * Checks two sixel encoders, one for RGB pixels and one for coverage bytes, against output spelled
 * out by hand. Expected strings are built from the same parts the encoders emit: header, palette,
 * body and terminator. rgb_body() verifies and cuts off the fixed parts, so that the band and run
 * cases compare the body alone. Other tests pin the palette arithmetic, the size limits with their
 * error texts, and the cursor sequence placed around a payload.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "terminal/sixel/sixel_image.hpp"
#include "terminal/sixel/sixel_palette.hpp"

namespace vt {
namespace {

// ESC and backslash, the string terminator that closes the control string opened in header().
const std::string kEnd = "\x1b\\";

// Gives width before height and ends without a separator, because the "#" of the first palette
// entry starts the next command.
std::string header(int width, int height) {
    return "\x1bP7;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
}

// The 256 definitions written out from the cube and ramp rules.
std::string rgb_palette_text() {
    std::string text;
    for (int i = 0; i < 216; ++i) {
        // Red steps every 36 entries, green every 6 and blue every entry, each in steps of 20
        // percent. Entry 180 has 180 / 36 = 5 for red and 0 for the others, so it reads
        // "#180;2;100;0;0".
        text += "#" + std::to_string(i) + ";2;" + std::to_string(i / 36 * 20) + ";" + std::to_string(i / 6 % 6 * 20) +
                ";" + std::to_string(i % 6 * 20);
    }
    for (int i = 216; i < 256; ++i) {
        // The ramp runs from 0 to 100 percent in 39 steps: entry 217 is 2.56, written as 3, and
        // entry 236 is 51.28, written as 51.
        const std::string grey = std::to_string(std::lround(100.0 * (i - 216) / 39));
        text += "#" + std::to_string(i) + ";2;" + grey + ";" + grey + ";" + grey;
    }
    return text;
}

// The body of an RGB image, after the header and the palette.
std::string rgb_body(const Bytes& rgb, std::uint32_t width, std::uint32_t height) {
    auto text = encode_rgb_sixel(rgb, width, height);
    // EXPECT and an early return are used here because ASSERT macros need a function that returns
    // void.
    EXPECT_TRUE(text.has_value());
    if (!text) return "";
    const std::string start = header(int(width), int(height)) + rgb_palette_text();
    EXPECT_TRUE(text->starts_with(start));
    EXPECT_TRUE(text->ends_with(kEnd));
    return text->substr(start.size(), text->size() - start.size() - kEnd.size());
}

Bytes pixels(std::initializer_list<std::array<std::uint8_t, 3>> list) {
    Bytes out;
    for (const auto& p : list) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes repeat(std::array<std::uint8_t, 3> pixel, std::size_t count) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), pixel.begin(), pixel.end());
    return out;
}

constexpr std::array<std::uint8_t, 3> kBlack{0, 0, 0};
constexpr std::array<std::uint8_t, 3> kWhite{255, 255, 255};

TEST(SixelImage, OneBlackPixel) {
    // A sixel character is 63 plus the bits of its six rows. Row 0 alone is bit value 1, and 63 +
    // 1 is "@".
    EXPECT_EQ(encode_rgb_sixel(repeat(kBlack, 1), 1, 1).value(), header(1, 1) + rgb_palette_text() + "#216@" + kEnd);
}

TEST(SixelImage, PaletteEntries) {
    struct Case {
        std::array<std::uint8_t, 3> rgb;
        int entry;
    };
    // The cube cases fit rounding each channel to 0..5 and taking 36r + 6g + b: 128 gives 2.51, so
    // 3, and 127 gives 2.49, so 2, hence 108 + 18 + 2 = 128. The greys fit 216 plus the value
    // scaled to 0..39: 128 gives 19.6, so entry 236.
    const Case cases[] = {
        {{0, 0, 0}, 216},       {{255, 255, 255}, 255}, {{255, 0, 0}, 180}, {{128, 128, 127}, 128},
        {{128, 128, 128}, 236}, {{6, 6, 6}, 217},       {{0, 0, 1}, 0},     {{0, 0, 26}, 1},
        {{0, 0, 25}, 0},        {{3, 3, 3}, 216},       {{4, 4, 4}, 217},   {{0, 255, 255}, 35},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgb_palette_entry(c.rgb[0], c.rgb[1], c.rgb[2]), c.entry)
            << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
    }
    EXPECT_EQ(sixel_palette_index(pixels({kBlack, kWhite, {255, 0, 0}})), (Bytes{216, 255, 180}));
    // Greys never land in the cube, other colours never on the ramp.
    for (int v = 0; v < 256; ++v) {
        const auto g = std::uint8_t(v);
        EXPECT_GE(rgb_palette_entry(g, g, g), 216) << v;
        // Flipping the lowest bit changes blue by exactly one and stays within a byte at both
        // ends: 0 becomes 1 and 255 becomes 254.
        EXPECT_LT(rgb_palette_entry(g, g, std::uint8_t(v ^ 1)), 216) << v;
    }
    // Sixteen levels over 0..255 lie 17 apart, so the pairs sit on both sides of a rounding point:
    // 8 / 17 is 0.47 and gives 0, 9 / 17 is 0.53 and gives 1.
    for (const auto& [v, entry] :
         std::vector<std::pair<int, int>>{{0, 0}, {8, 0}, {9, 1}, {25, 1}, {246, 14}, {247, 15}, {255, 15}}) {
        EXPECT_EQ(coverage_palette_entry(std::uint8_t(v)), entry) << v;
    }
}

TEST(SixelImage, BandsColoursAndRuns) {
    struct Case {
        const char* name;
        Bytes rgb;
        std::uint32_t width, height;
        std::string body;
    };
    // A repeat is written as a run from four characters on, where "!4@" is shorter than "@@@@"; at
    // three it would gain nothing. In "rows to bits" black holds rows 0, 3 and 4, so 1 + 8 + 16 =
    // 25 and 63 + 25 is "X"; white holds rows 1, 2 and 5, so 38 and "e".
    const Case cases[] = {
        // Seven rows: a full band, "-", and a band of row 0 alone.
        {"seven rows", repeat(kBlack, 7), 1, 7, "#216~-#216@"},
        {"run of ten", repeat(kBlack, 10), 10, 1, "#216!10@"},
        {"three alike", repeat(kBlack, 3), 3, 1, "#216@@@"},
        {"four alike", repeat(kBlack, 4), 4, 1, "#216!4@"},
        // Colours in increasing order with "$" between; trailing empty
        // columns left out, leading ones written as "?" or a run.
        {"two colours", pixels({kWhite, kBlack, kBlack, kWhite}), 4, 1, "#216?@@$#255@??@"},
        {"leading run", pixels({kWhite, kWhite, kWhite, kWhite, kWhite, kBlack}), 6, 1, "#216!5?@$#255!5@"},
        // Row n of a band is bit n; a colour is written in each band it occurs in.
        {"rows to bits", pixels({kBlack, kWhite, kWhite, kBlack, kBlack, kWhite, kWhite}), 1, 7, "#216X$#255e-#255@"},
    };
    for (const auto& c : cases) EXPECT_EQ(rgb_body(c.rgb, c.width, c.height), c.body) << c.name;
}

TEST(SixelImage, CoverageImages) {
    const Rgb ink{0, 0, 0};
    const Rgb paper{255, 255, 255};
    std::string palette;
    append_coverage_palette(palette, ink, paper);
    // Entry 0 is the paper and entry 15 the ink. Entry 1 is therefore 14/15 of white, 93.3
    // percent, written as 93.
    EXPECT_TRUE(palette.starts_with("#0;2;100;100;100#1;2;93;93;93#"));
    EXPECT_TRUE(
        palette.ends_with("#7;2;53;53;53#8;2;47;47;47#9;2;40;40;40#10;2;33;33;33#11;2;27;27;27#12;2;20;20;"
                          "20#13;2;13;13;13#14;2;7;7;7#15;2;0;0;0"));

    // All 0: colour 0 alone in each band, a full band one run of "~".
    EXPECT_EQ(encode_coverage_sixel(Bytes(5 * 8, 0), 5, 8, ink, paper).value(),
              header(5, 8) + palette + "#0!5~-#0!5B" + kEnd);
    // Coverage 128 is 128 / 17 = 7.53, so entry 8. The colours come in palette order, not in pixel
    // order, which puts the third pixel before the second.
    EXPECT_EQ(encode_coverage_sixel(Bytes{0, 255, 128}, 3, 1, ink, paper).value(),
              header(3, 1) + palette + "#0@$#8??@$#15?@" + kEnd);
}

// Each shade is the straight blend, rounded, also for dark ink on a light
// background (foreground below background).
TEST(SixelImage, CoveragePaletteIsTheRoundedBlend) {
    const std::pair<Rgb, Rgb> pairs[] = {{{0, 0, 0}, {255, 255, 255}},
                                         {{255, 255, 255}, {0, 0, 0}},
                                         {{255, 176, 0}, {40, 20, 10}},
                                         {{12, 34, 200}, {250, 240, 230}}};
    for (const auto& [fg, bg] : pairs) {
        for (std::size_t k = 0; k < 16; ++k) {
            const auto blend = [&](int b, int f) {
                // The blend stays in floating point and is rounded once, after the change to
                // percent. For 40 to 255 at k = 8 it is 154.67, then 60.65, so 61.
                return int(std::lround(100.0 * (b + (f - b) * int(k) / 15.0) / 255));
            };
            EXPECT_EQ(coverage_palette_colour(k, fg, bg),
                      (PercentColour{blend(bg.red, fg.red), blend(bg.green, fg.green), blend(bg.blue, fg.blue)}))
                << k;
        }
    }
}

TEST(SixelImage, DimensionChecks) {
    const Rgb c{};
    struct Case {
        IoResult<std::string> result;
        std::string_view error;
    };
    // Each limit is passed by one: 2048 for either side of an RGB image, 8192 by 1024 for
    // coverage. The byte count must match exactly, so 1 by 2 RGB pixels need 6 bytes and both 5
    // and 7 are refused.
    const Case refused[] = {
        {encode_rgb_sixel({}, 0, 1), kInvalidRgbSixelText},
        {encode_rgb_sixel(Bytes(3 * 2049), 1, 2049), kInvalidRgbSixelText},
        {encode_rgb_sixel(Bytes(3 * 2049), 2049, 1), kInvalidRgbSixelText},
        {encode_rgb_sixel(Bytes(5), 1, 2), kInvalidRgbSixelText},
        {encode_rgb_sixel(Bytes(7), 1, 2), kInvalidRgbSixelText},
        {encode_coverage_sixel(Bytes(8192 * 1025), 8192, 1025, c, c), kInvalidSixelRasterText},
        {encode_coverage_sixel({}, 1, 0, c, c), kInvalidSixelRasterText},
        {encode_coverage_sixel(Bytes(8193), 8193, 1, c, c), kInvalidSixelRasterText},
        {encode_coverage_sixel(Bytes(3), 2, 2, c, c), kInvalidSixelRasterText},
        // The product of the sides wraps in 32 bits to the byte count.
        {encode_coverage_sixel(Bytes(0), 65536, 65536, c, c), kInvalidSixelRasterText},
    };
    for (const auto& r : refused) {
        ASSERT_FALSE(r.result.has_value());
        EXPECT_EQ(r.result.error().kind, IoErrorKind::Other);
        EXPECT_EQ(r.result.error().message, r.error);
    }
    // The largest sizes themselves are accepted, which fixes the limits from the other side.
    EXPECT_TRUE(encode_rgb_sixel(Bytes(3 * 2048 * 2048), 2048, 2048).has_value());
    EXPECT_TRUE(encode_coverage_sixel(Bytes(8192 * 1024), 8192, 1024, c, c).has_value());
}

TEST(SixelImage, CursorPayload) {
    // The arguments are zero-based, column first, while the sequence is one-based, row first: 0
    // and 4 become "5;1". The literal is split after the ESC because a hex escape would otherwise
    // take the digit 7 or 8 into itself.
    EXPECT_EQ(cursor_payload("P", 0, 4),
              "\x1b"
              "7\x1b[?80s\x1b[?80l\x1b[5;1HP\x1b[?80r\x1b"
              "8");
    // The largest 16-bit position must come out as 65536, so adding one may not wrap to 0.
    EXPECT_EQ(cursor_payload("", 65535, 65535),
              "\x1b"
              "7\x1b[?80s\x1b[?80l\x1b[65536;65536H\x1b[?80r\x1b"
              "8");
}

}  // namespace
}  // namespace vt
