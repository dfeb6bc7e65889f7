// The coverage PNG byte for byte, its reader's refusals, and coverage
// rasters as CellImages.
#include "media/equation_raster/png/coverage_png.hpp"

#include <gtest/gtest.h>

#include "media/equation_raster/png/coverage_image.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/png_test_chunks.hpp"

namespace vt {
namespace {

// The colour shows up only in the palette, as FF B0 00; the pixel data holds coverage alone.
constexpr Rgb kAmber{255, 176, 0};

// Only type and data are taken from each chunk. The offset and crc members are ignored, so tests
// can leave them 0 in chunks they build themselves.
Bytes assemble(const std::vector<test::PngChunk>& chunks) {
    Bytes out(kPngSignature.begin(), kPngSignature.end());
    for (const auto& chunk : chunks) {
        // The type is copied into a zero-terminated array because it is handed on as a C string.
        const char type[5] = {chunk.type[0], chunk.type[1], chunk.type[2], chunk.type[3], 0};
        write_png_chunk(out, type, chunk.data);
    }
    return out;
}

// The chunks of a coverage PNG with the IDAT data replaced.
Bytes with_idat(const Bytes& png, const Bytes& idat) {
    auto chunks = test::png_chunks(png);
    for (auto& chunk : chunks) {
        // Each IDAT chunk would receive the full data, so this suits files from encode_gray_png,
        // which the tests below expect to hold just one.
        if (chunk.type == "IDAT") chunk.data = idat;
    }
    return assemble(chunks);
}

// The expected offsets add up from the 8-byte signature, with 12 bytes around each chunk's data: 8
// + 25 = 33 for the palette, 33 + 780 = 813 for tRNS, 813 + 268 = 1081 for IDAT. Only the end of
// the compressed data is left open.
TEST(CoveragePng, OnePixelFileByteForByte) {
    const Bytes png = encode_gray_png(Bytes{128}, 1, 1, kAmber);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), Bytes(kPngSignature.begin(), kPngSignature.end()));
    const auto chunks = test::png_chunks(png);
    ASSERT_EQ(chunks.size(), 5u);

    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[0].offset, 8u);
    // One by one pixel, 8 bits, colour type 3 (palette), then compression, filter and interlace
    // methods 0.
    EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 3, 0, 0, 0}));

    EXPECT_EQ(chunks[1].type, "PLTE");
    EXPECT_EQ(chunks[1].offset, 33u);
    Bytes palette;
    // All 256 entries share one colour. Together with the tRNS table, where entry i has alpha i,
    // this makes a pixel's index its coverage: 128 is amber at alpha 128.
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {0xFF, 0xB0, 0x00});
    EXPECT_EQ(chunks[1].data, palette);

    EXPECT_EQ(chunks[2].type, "tRNS");
    EXPECT_EQ(chunks[2].offset, 813u);
    ASSERT_EQ(chunks[2].data.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(chunks[2].data[i], i);

    EXPECT_EQ(chunks[3].type, "IDAT");
    EXPECT_EQ(chunks[3].offset, 1081u);
    ASSERT_GE(chunks[3].data.size(), 2u);
    EXPECT_EQ(chunks[3].data[0], 0x78);  // zlib at the fastest level
    EXPECT_EQ(chunks[3].data[1], 0x01);
    // The first byte is the row's filter type, the second the pixel.
    EXPECT_EQ(test::zlib_inflate(chunks[3].data), (Bytes{0x00, 0x80}));

    EXPECT_EQ(chunks[4].type, "IEND");
    EXPECT_EQ(chunks[4].offset, 1093u + chunks[3].data.size());
    EXPECT_TRUE(chunks[4].data.empty());
    EXPECT_EQ(png.size(), chunks[4].offset + 12);
    for (const auto& chunk : chunks) EXPECT_EQ(chunk.crc, test::png_chunk_crc(chunk)) << chunk.type;
}

TEST(CoveragePng, RowsAreFilterNoneAndAShortLastPieceIsKept) {
    // Seven bytes for a 3 by 3 raster: the last row comes out as its filter byte and a single
    // pixel, neither padded nor dropped.
    const Bytes coverage = {1, 2, 3, 4, 5, 6, 7};
    const auto chunks = test::png_chunks(encode_gray_png(coverage, 3, 3, kAmber));
    ASSERT_EQ(chunks.size(), 5u);
    EXPECT_EQ(test::zlib_inflate(chunks[3].data), (Bytes{0, 1, 2, 3, 0, 4, 5, 6, 0, 7}));
    EXPECT_TRUE(test::zlib_inflate(test::png_chunks(encode_gray_png({}, 3, 0, kAmber))[3].data).empty());
}

TEST(CoveragePng, ReadsWhatItWrites) {
    const Bytes png = encode_gray_png(Bytes{128}, 1, 1, kAmber);
    EXPECT_EQ(decode_gray_png(png, 1, 1), Bytes{128});

    Bytes coverage(7 * 5);
    // The largest value is 34 * 7 = 238, so nothing wraps and all pixels differ, which exposes any
    // that are swapped.
    for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(decode_gray_png(encode_gray_png(coverage, 7, 5, kAmber), 7, 5), coverage);
    // No rows at all.
    EXPECT_EQ(decode_gray_png(encode_gray_png({}, 4, 0, kAmber), 4, 0), Bytes{});
}

TEST(CoveragePng, IdatSplitOverSeveralChunksIsRead) {
    Bytes coverage(6 * 4, 200);
    const Bytes png = encode_gray_png(coverage, 6, 4, kAmber);
    std::vector<test::PngChunk> chunks;
    for (auto& chunk : test::png_chunks(png)) {
        if (chunk.type != "IDAT") {
            chunks.push_back(chunk);
            continue;
        }
        // Three pieces, one of them empty.
        const std::size_t half = chunk.data.size() / 2;
        // Neither half is a complete zlib stream, so the reader has to join the pieces before
        // inflating. An empty chunk in between must not end the data.
        chunks.push_back({0, "IDAT", Bytes(chunk.data.begin(), chunk.data.begin() + static_cast<long>(half)), 0});
        chunks.push_back({0, "IDAT", {}, 0});
        chunks.push_back({0, "IDAT", Bytes(chunk.data.begin() + static_cast<long>(half), chunk.data.end()), 0});
    }
    EXPECT_EQ(decode_gray_png(assemble(chunks), 6, 4), coverage);
}

TEST(CoveragePng, HeaderAndChecksumsAreNotRead) {
    auto chunks = test::png_chunks(encode_gray_png(Bytes{9, 8, 7, 6}, 2, 2, kAmber));
    // The header now claims 50 by 50 pixels at 16 bits. Decoding still succeeds because the size
    // comes from the caller's arguments.
    chunks[0].data = {0, 0, 0, 50, 0, 0, 0, 50, 16, 0, 0, 0, 0};
    Bytes png = assemble(chunks);
    png[png.size() - 1] ^= 0xFF;  // IEND's CRC
    EXPECT_EQ(decode_gray_png(png, 2, 2), (Bytes{9, 8, 7, 6}));
}

TEST(CoveragePng, RefusesAnythingElse) {
    const Bytes good = encode_gray_png(Bytes{1, 2, 3, 4}, 2, 2, kAmber);
    Bytes bad_signature = good;
    bad_signature[7] ^= 1;
    // IEND takes 12 of the 20 bytes; the other 8 are the CRC of IDAT and the last 4 bytes of its
    // data, so the length IDAT declares reaches past the end.
    Bytes truncated(good.begin(), good.end() - 20);
    Bytes huge_length(good.begin(), good.begin() + 8);
    // This length plus the 12 bytes around a chunk's data wraps to 4 in 32 bits, so a sum kept at
    // that width would seem to fit.
    huge_length.insert(huge_length.end(), {0xFF, 0xFF, 0xFF, 0xF8, 'I', 'D', 'A', 'T'});
    huge_length.resize(huge_length.size() + 64, 0);

    struct Case {
        const char* name;
        Bytes png;
        std::uint32_t width, height;
    };
    // A 2 by 2 raster needs exactly 2 * (1 + 2) = 6 inflated bytes. The Sub case has that length
    // and fails on its filter byte alone. 8192 * 1025 is 8,396,800 pixels, one row over the limit,
    // and in the last case adding the filter byte to the width leaves the 32-bit range even though
    // there are no rows.
    const std::vector<Case> cases = {
        {"wrong width", good, 3, 2},
        {"wrong height", good, 2, 1},
        {"signature", bad_signature, 2, 2},
        {"shorter than a signature", Bytes(good.begin(), good.begin() + 7), 2, 2},
        {"chunk beyond the end", truncated, 2, 2},
        {"chunk length 4294967288", huge_length, 2, 2},
        {"row filter Sub", with_idat(good, test::zlib_deflate(Bytes{1, 1, 2, 0, 3, 4})), 2, 2},
        {"more data than rows", with_idat(good, test::zlib_deflate(Bytes{0, 1, 2, 0, 3, 4, 0})), 2, 2},
        {"fewer data than rows", with_idat(good, test::zlib_deflate(Bytes{0, 1, 2, 0, 3})), 2, 2},
        {"damaged stream", with_idat(good, Bytes{0x78, 0x01, 0xFF, 0xFF}), 2, 2},
        {"no data", with_idat(good, {}), 2, 2},
        {"beyond 8,388,608 pixels", good, 8192, 1025},
        {"row size beyond 32 bits", good, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_gray_png(c.png, c.width, c.height), std::nullopt) << c.name;
}

TEST(CoverageImage, EncodesWithCellsRoundedUp) {
    const Bytes coverage(20 * 33, 77);
    // Cells of 8 by 16 pixels: 20 / 8 and 33 / 16 both round up to 3, so the partly filled last
    // column and row are counted. The final argument comes back as the image's missing flag.
    const auto image = encode_coverage_image(coverage, 20, 33, 8, 16, kAmber, true);
    ASSERT_TRUE(image.has_value()) << image.error().message;
    EXPECT_EQ(image->width, 20u);
    EXPECT_EQ(image->height, 33u);
    EXPECT_EQ(image->columns, 3u);
    EXPECT_EQ(image->rows, 3u);
    EXPECT_TRUE(image->missing);
    EXPECT_FALSE(image->has_diagnostics);
    EXPECT_EQ(image->png, encode_gray_png(coverage, 20, 33, kAmber));
    EXPECT_EQ(decode_coverage_image(*image), coverage);
}

TEST(CoverageImage, LargestRasterIsAccepted) {
    // 8192 * 1024 is exactly 8,388,608 pixels, the most that is accepted; the next test adds one
    // row and is refused.
    const Bytes coverage(std::size_t{8192} * 1024, 0);
    const auto image = encode_coverage_image(coverage, 8192, 1024, 8, 16, kAmber, false);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->columns, 1024u);
    EXPECT_EQ(image->rows, 64u);
}

TEST(CoverageImage, RefusalsInTheirOrder) {
    const std::string zero = "terminal reported a zero-sized cell or preview area";
    const std::string large = "equation exceeds the local preview budget; source retained";
    const std::string invalid = "Invalid coverage raster";
    struct Case {
        std::size_t bytes;
        std::uint32_t width, height;
        std::uint16_t cell_width, cell_height;
        std::string message;
    };
    // Several cases break more than one rule, and the message shows which is tested first: an
    // empty raster, then the budget, then byte count and cell size. 8193 by 1 is refused although
    // it has few pixels, so each side is limited as well. With 100 bytes for 10 by 10 the raster
    // is right, and the zero cell alone causes the refusal.
    const std::vector<Case> cases = {
        {0, 0, 10, 8, 16, zero},       {0, 10, 0, 0, 0, zero},  // the size before the cell
        {0, 8192, 1025, 8, 16, large}, {0, 8193, 1, 8, 16, large},   {0, 1, 8193, 8, 16, large},
        {99, 10, 10, 8, 16, invalid},  {100, 10, 10, 8, 0, invalid}, {100, 10, 10, 0, 16, invalid},
    };
    for (const Case& c : cases) {
        const auto image =
            encode_coverage_image(Bytes(c.bytes, 0), c.width, c.height, c.cell_width, c.cell_height, kAmber, false);
        ASSERT_FALSE(image.has_value()) << c.width << "x" << c.height;
        EXPECT_EQ(image.error().kind, IoErrorKind::Other);
        EXPECT_EQ(image.error().message, c.message) << c.width << "x" << c.height;
    }
}

TEST(CoverageImage, ForeignPngIsAnInvalidInternalRaster) {
    CellImage image;
    // Width and height agree with the PNG, so the refusal comes from its contents and not from a
    // size mismatch.
    image.png = encode_rgb_png(Bytes(12, 0), 2, 2);
    image.width = 2;
    image.height = 2;
    const auto coverage = decode_coverage_image(image);
    ASSERT_FALSE(coverage.has_value());
    EXPECT_EQ(coverage.error().kind, IoErrorKind::Other);
    EXPECT_EQ(coverage.error().message, "Invalid internal equation raster");
}

}  // namespace
}  // namespace vt
