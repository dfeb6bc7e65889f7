#include "media/graphic/wpg1/wpg1_writer.hpp"

#include <gtest/gtest.h>

#include <set>

#include "media/graphic/wpg1/palette.hpp"
#include "media/graphic/wpg1/wpg1_reader.hpp"
#include "wpg_test_files.hpp"

namespace vt {
namespace {

using test::bytes_of;
using test::concat;

TEST(Wpg1WriterTest, WritesTheTwoPixelExampleExactly) {
    const Bytes pixels = bytes_of({255, 0, 0, 0, 0, 255});
    auto file = encode_wpg1(pixels, 2, 1, 25, 13);
    ASSERT_TRUE(file.has_value()) << file.error().message;
    const Bytes expected = bytes_of({0xFF, 0x57, 0x50, 0x43, 0x10, 0x00, 0x00, 0x00, 0x01, 0x16, 0x01, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x0F, 0x06, 0x01, 0x00, 0x19, 0x00, 0x0D, 0x00, 0x0E, 0x0A, 0x00, 0x00,
                                     0x02, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x0B, 0x0D, 0x02, 0x00, 0x01, 0x00,
                                     0x08, 0x00, 0x60, 0x00, 0x60, 0x00, 0x02, 0x00, 0x01, 0x10, 0x00});
    ASSERT_EQ(expected.size(), 53u);
    EXPECT_EQ(*file, expected);
    auto back = decode_wpg(*file);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->pixels, pixels);
}

TEST(Wpg1WriterTest, RowCodingRunsAndLiterals) {
    struct Case {
        const char* name;
        Bytes row;
        Bytes code;
    };
    std::vector<Case> cases = {
        {"300 equal bytes", Bytes(300, 7), bytes_of({0xFF, 7, 0xFF, 7, 0xAE, 7})},
        {"literal then run", bytes_of({0, 1, 2, 2, 2}), bytes_of({0x02, 0, 1, 0x83, 2})},
        {"two equal bytes stay literal", bytes_of({4, 4, 5}), bytes_of({0x03, 4, 4, 5})},
        {"run of three at the end", bytes_of({1, 2, 2, 2}), bytes_of({0x01, 1, 0x83, 2})},
        {"pair at the end stays literal", bytes_of({1, 2, 2}), bytes_of({0x03, 1, 2, 2})},
        {"run of 0xFF is a plain run", bytes_of({0xFF, 0xFF, 0xFF}), bytes_of({0x83, 0xFF})},
    };
    // A literal stops at 127 bytes.
    Bytes long_literal;
    for (int i = 0; i < 130; ++i) long_literal.push_back(static_cast<std::uint8_t>(i % 2));
    Bytes long_code = concat({bytes_of({127}), Bytes(long_literal.begin(), long_literal.begin() + 127), bytes_of({3}),
                              Bytes(long_literal.begin() + 127, long_literal.end())});
    cases.push_back({"literal split at 127", long_literal, long_code});
    for (const Case& c : cases) {
        Bytes out;
        encode_wpg1_row(out, c.row);
        EXPECT_EQ(out, c.code) << c.name;
    }
}

TEST(Wpg1WriterTest, RefusesRastersOutsideTheLimits) {
    const Bytes pixel = bytes_of({1, 2, 3});
    for (auto [w, h] : {std::pair<std::uint32_t, std::uint32_t>{0, 1}, {1, 0}, {8193, 1}, {4096, 4096}}) {
        auto result = encode_wpg1(pixel, w, h, 1, 1);
        ASSERT_FALSE(result.has_value()) << w << "x" << h;
        EXPECT_EQ(result.error().message, "Image exceeds the 8192-side / 8-megapixel limit");
        EXPECT_EQ(result.error().kind, IoErrorKind::InvalidData);
    }
    auto short_pixels = encode_wpg1(bytes_of({1, 2, 3, 4, 5}), 2, 1, 1, 1);
    ASSERT_FALSE(short_pixels.has_value());
    EXPECT_EQ(short_pixels.error().kind, IoErrorKind::InvalidData);
}

Bytes pixels_of_colours(std::size_t count) {
    Bytes pixels;
    for (std::size_t i = 0; i < count; ++i)
        pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8), 7});
    return pixels;
}

TEST(Wpg1PaletteTest, ExactPaletteInOrderOfFirstAppearance) {
    // 256 colours, each twice, the second time in reverse order.
    Bytes pixels = pixels_of_colours(256);
    Bytes reversed;
    for (std::size_t i = 256; i-- > 0;)
        reversed.insert(reversed.end(), pixels.begin() + static_cast<std::ptrdiff_t>(3 * i),
                        pixels.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    pixels.insert(pixels.end(), reversed.begin(), reversed.end());
    const IndexedPixels indexed = choose_palette(pixels);
    ASSERT_EQ(indexed.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(indexed.palette[i][0], i);
        EXPECT_EQ(indexed.indices[i], i);
        EXPECT_EQ(indexed.indices[511 - i], i);
    }
    // Through the writer, the picture comes back exactly.
    auto file = encode_wpg1(pixels, 32, 16, 100, 100);
    ASSERT_TRUE(file.has_value());
    auto back = decode_wpg(*file);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->pixels, pixels);
}

TEST(Wpg1PaletteTest, A257thColourSwitchesToMedianCut) {
    const Bytes pixels = pixels_of_colours(257);
    const IndexedPixels indexed = choose_palette(pixels);
    EXPECT_LE(indexed.palette.size(), 256u);
    EXPECT_EQ(indexed.palette, median_cut_palette(pixels).palette);
    auto file = encode_wpg1(pixels, 257, 1, 100, 100);
    ASSERT_TRUE(file.has_value());
    auto back = decode_wpg(*file);
    ASSERT_TRUE(back.has_value()) << back.error().message;
    EXPECT_EQ(back->width, 257u);
}

using Palette = std::vector<std::array<std::uint8_t, 3>>;

TEST(Wpg1PaletteTest, MedianCutTieRules) {
    // Red and blue spread equally: the later channel (blue) is cut first, and
    // cells with equal blue keep their cell order.
    const Bytes channel_tie = bytes_of({0, 0, 200, 200, 0, 0, 0, 0, 0});
    EXPECT_EQ(median_cut_palette(channel_tie).palette, (Palette{{0, 0, 0}, {200, 0, 0}, {0, 0, 200}}));

    // Two boxes of equal weight: the later box is split first.
    const Bytes box_tie = bytes_of({0, 0, 0, 0, 0, 40, 200, 0, 0, 200, 0, 40});
    const IndexedPixels boxes = median_cut_palette(box_tie);
    EXPECT_EQ(boxes.palette, (Palette{{0, 0, 0}, {200, 0, 0}, {200, 0, 40}, {0, 0, 40}}));
    EXPECT_EQ(boxes.indices, bytes_of({0, 3, 1, 2}));

    // The split comes where the running count first reaches half, but leaves
    // the new box one cell: a heavy last cell stands alone first.
    Bytes heavy = bytes_of({0, 0, 0, 100, 0, 0});
    for (int i = 0; i < 5; ++i) heavy.insert(heavy.end(), {200, 0, 0});
    EXPECT_EQ(median_cut_palette(heavy).palette, (Palette{{0, 0, 0}, {200, 0, 0}, {100, 0, 0}}));
}

TEST(Wpg1PaletteTest, MedianCutEntriesAreRoundedMeansOfTheirPixels) {
    // Two colours in one histogram cell: one box, mean (1 + 2) / 2 rounded half up.
    const IndexedPixels one = median_cut_palette(bytes_of({1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(one.palette, (Palette{{2, 2, 2}}));
    // A box of several cells averages their pixel sums, weighted by count.
    Bytes pixels;
    for (int i = 0; i < 3; ++i) pixels.insert(pixels.end(), {8, 0, 0});
    pixels.insert(pixels.end(), {16, 0, 0});
    // Cells 8 and 16 differ only in red; one split gives two single-cell boxes.
    EXPECT_EQ(median_cut_palette(pixels).palette, (Palette{{8, 0, 0}, {16, 0, 0}}));
}

TEST(Wpg1PaletteTest, ManyColoursGiveAtMost256Entries) {
    // 4096 colours spread over the cube: every box ends up with one cell or
    // the 256-box limit is reached; every index points into the palette.
    Bytes pixels;
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b)
                pixels.insert(pixels.end(), {static_cast<std::uint8_t>(r * 16), static_cast<std::uint8_t>(g * 16),
                                             static_cast<std::uint8_t>(b * 16)});
    const IndexedPixels indexed = choose_palette(pixels);
    ASSERT_EQ(indexed.palette.size(), 256u);
    std::set<int> used(indexed.indices.begin(), indexed.indices.end());
    EXPECT_EQ(used.size(), 256u);
    // Each pixel's entry is close to it: 4096 colours in 256 boxes of 16 cells.
    for (std::size_t i = 0; i < indexed.indices.size(); ++i) {
        const auto& entry = indexed.palette[indexed.indices[i]];
        for (std::size_t c = 0; c < 3; ++c) EXPECT_LE(std::abs(entry[c] - pixels[3 * i + c]), 64);
    }
}

}  // namespace
}  // namespace vt
