/*
 * Builds pseudo-random document areas and checks that decoding loses nothing. Each area is decoded
 * and saved, the saved bytes must equal the input file, and decoding them again must give an equal
 * document. The areas mix whole functions, damaged ones and single bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec_fixture.hpp"
#include "document/equation_box/equation_box.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {
namespace {

// Random document areas, made of well-formed codes, damaged codes and loose
// bytes, behind the blank prefix: each decodes, saves back byte for byte and
// decodes again to the same document.
TEST(RoundTripProperty, RandomAreasBehindTheBlankPrefix) {
    // A fixed seed gives the same areas on every run, and a failure prints the area in hex.
    std::mt19937 rng(20261214);
    auto header_with = [](ByteView nested) {
        Bytes b = {0xD5, 0x01, 0, 0};
        b.resize(22, 0);
        b.insert(b.end(), nested.begin(), nested.end());
        // Taken before the trailer is added, so the length leaves out the last four bytes: the
        // repeated length, the subcode and the code.
        const auto len = static_cast<std::uint16_t>(b.size());
        set_u16le(&b[2], len);
        put_u16le(b, len);
        b.push_back(0x01);
        b.push_back(0xD5);
        return b;
    };
    const OriginalImage picture = new_original_image(std::make_shared<const Bytes>(Bytes{1, 2}), 50, 60);
    std::vector<Bytes> pieces = {
        test::ascii("Some text. "),
        {0x0A},
        {0x0D, 0x0C, 0x0B},
        {0xC3, 0x0C, 0xC3},
        {0xC4, 0x0C, 0xC4},
        {0xC0, 0x29, 0x01, 0xC0},
        {0xC0, 0x41, 0x01},  // truncated
        {0xA0, 0xA9, 0xAC},
        {0xD0, 0x01, 0x03, 0x00, 0xAA, 0x03, 0x00, 0x01, 0xD0},  // damaged gate
        write_wpu8(1, "\u20AC\u4E2D").value(),
        write_wpu8(2, "\u03B1").value(),
        build_equation_function("x over y", 2).value(),
        image_box_function(picture, 3),
        header_with(test::ascii("head")),
        header_with(write_wpu8(1, "\u00E9").value()),
    };
    for (int round = 0; round < 300; ++round) {
        Bytes area;
        const int n = static_cast<int>(rng() % 20);
        for (int i = 0; i < n; ++i) {
            // About one step in four adds a single random byte. It may open a function that
            // swallows the pieces behind it, which yields damage the list does not contain. With
            // `n` = 0 the area is empty.
            if (rng() % 4 == 0) {
                area.push_back(static_cast<std::uint8_t>(rng()));
            } else {
                const Bytes& p = pieces[rng() % pieces.size()];
                area.insert(area.end(), p.begin(), p.end());
            }
        }
        const WpFile file = test::file_with_area(area);
        auto document = decode_document(file);
        ASSERT_TRUE(document.has_value()) << hex_lower(area);
        auto saved = encode_for_save(*document, file, SavePolicy::UnicodeAndOriginals);
        ASSERT_TRUE(saved.has_value()) << hex_lower(area);
        const Bytes bytes = wp_file_bytes(*saved);
        ASSERT_EQ(bytes, file.bytes) << hex_lower(area);
        const Document again = decode_document(parse_wp_file(bytes).value()).value();
        EXPECT_EQ(again, *document) << hex_lower(area);
    }
}

}  // namespace
}  // namespace vt
