// The program's own RGB PNG: one IDAT at zlib level 1 with filter None rows.
#include "media/graphic/png_encoder.hpp"

#include <gtest/gtest.h>

#include "media/graphic/png_test_chunks.hpp"

namespace vt {
namespace {

// The chunk layout and the decoded pixels are checked with the preview
// tests; here the data stream and the checksums.
TEST(RgbPng, OneLevelOneStreamOfFilterNoneRows) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2
    const auto chunks = test::png_chunks(encode_rgb_png(pixels, 2, 2));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    // zlib header of the fastest level: 78 01.
    ASSERT_GE(chunks[1].data.size(), 2u);
    EXPECT_EQ(chunks[1].data[0], 0x78);
    EXPECT_EQ(chunks[1].data[1], 0x01);
    EXPECT_EQ(test::zlib_inflate(chunks[1].data), (Bytes{0, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10, 11, 12}));
    for (const auto& chunk : chunks) EXPECT_EQ(chunk.crc, test::png_chunk_crc(chunk)) << chunk.type;
}

TEST(RgbPng, ShortLastPieceIsWrittenAsItIs) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7};  // one row of 2 pixels and one byte more
    const auto chunks = test::png_chunks(encode_rgb_png(pixels, 2, 2));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(test::zlib_inflate(chunks[1].data), (Bytes{0, 1, 2, 3, 4, 5, 6, 0, 7}));
}

}  // namespace
}  // namespace vt
