/*
 * Checks how packets in the file prefix give meaning to codes in the document area: the font
 * catalogue puts a name to a font change, and the native graphics packet supplies pictures for
 * graphics boxes. The helpers build the records and function codes byte by byte. Each test joins a
 * prefix and an area into one file, decodes it and looks at what was bound. The first two also
 * save the unchanged document and expect the same bytes back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "codec_fixture.hpp"
#include "document/formatting/fonts/font_catalog.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/encode/encode_elements.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "media/graphic/wpg1/wpg1_writer.hpp"
#include "wp5_fixture.hpp"

namespace vt {
namespace {

using test::ascii;
using test::concat;

// Only the offset of the name within the names packet and the value 600 are filled in. The font
// code holds 600 as well, and the label shows 12pt, which is 50 units to the point.
Bytes font_record(std::uint16_t name_offset) {
    Bytes r(kFontRecordSize, 0);
    set_u16le(&r[18], name_offset);
    set_u16le(&r[47], 600);
    return r;
}

// A font-change code naming font number 0 with match word 0 and name hash 0.
Bytes font_code() {
    Bytes c(39, 0);
    c[0] = 0xD1;
    c[1] = 0x01;
    // The length counts what follows the length word: 39 - 4 = 35, or 0x23. It stands again at
    // byte 35, and the subcode and the code then close the function in reverse order.
    c[2] = 0x23;
    set_u16le(&c[32], 600);
    c[35] = 0x23;
    c[37] = 0x01;
    c[38] = 0xD1;
    return c;
}

// Two font-name and two font-record packets: only the first of each type
// names the fonts.
TEST(DecodePrefix, FontsComeFromTheFirstCataloguePackets) {
    using namespace test;
    // The explicit length keeps the closing zero, which a view made from the literal alone would
    // drop.
    const Bytes names1 = ascii(std::string_view("Alpha\0", 6));
    const Bytes names2 = ascii(std::string_view("Beta\0", 5));
    const Bytes rec = font_record(0);
    // Entries take ten bytes each from byte 26, the fourth ending at 66, and packet data starts at
    // 76.
    std::uint32_t at = 76;
    Bytes b = wp_file_image(76, 0);
    put_block(b, 16, 5, 50, 0);
    const Bytes* packets[4] = {&names1, &rec, &names2, &rec};
    const std::uint16_t types[4] = {kFontNamesPacket, kFontRecordsPacket, kFontNamesPacket, kFontRecordsPacket};
    for (std::size_t i = 0; i < 4; ++i) {
        put_entry(b, 26 + 10 * i, types[i], static_cast<std::uint32_t>(packets[i]->size()), at);
        b.insert(b.end(), packets[i]->begin(), packets[i]->end());
        at += static_cast<std::uint32_t>(packets[i]->size());
    }
    // The document offset is known only when the last packet is in place; the font code then goes
    // exactly there.
    set_u32le(&b[4], at);
    const Bytes code = font_code();
    b.insert(b.end(), code.begin(), code.end());
    const WpFile file = parse_wp_file(b).value();
    ASSERT_TRUE(file.index.warnings.empty()) << file.index.warnings.front();
    const Document d = decode_document(file).value();
    ASSERT_EQ(d.elements.size(), 1u);
    // Both records point at name offset 0, so using the second names packet would show Beta here.
    EXPECT_EQ(reveal_code_label(d.elements[0]), "Font: Alpha 12pt");
    EXPECT_EQ(wp_file_bytes(encode_for_save(d, file, SavePolicy::UnicodeAndOriginals).value()), b);
}

// Four pixels of three bytes, all of one shade; different shades let the test tell two pictures
// apart.
Bytes wpg1(std::uint8_t shade) { return encode_wpg1(Bytes(2 * 2 * 3, shade), 2, 2, 100, 100).value(); }

Bytes header_with(ByteView nested) {
    Bytes h = {0xD5, 0x00, 0, 0};
    h.resize(22, 0);
    h.insert(h.end(), nested.begin(), nested.end());
    // The size taken here is also the right length: the four bytes at the front are counted, and
    // the four still to be added at the end make up for them.
    const auto len = static_cast<std::uint16_t>(h.size());
    set_u16le(&h[2], len);
    put_u16le(h, len);
    h.push_back(0x00);
    h.push_back(0xD5);
    return h;
}

// Graphics boxes take the native pictures in depth-first order; a box left
// without a picture stays a code. The display size is the largest of the
// three sizes the box stores.
TEST(DecodePrefix, PicturesBindDepthFirst) {
    const OriginalImage any = new_original_image(std::make_shared<const Bytes>(Bytes{0}), 10, 10);
    Bytes in_header = image_box_function(any, 1);
    Bytes sized = image_box_function(any, 2);
    // The three widths are 100, 300 and 200 and the three heights 900, 50 and 60. The largest of
    // each sits in a different pair, so width and height must be chosen separately.
    set_u16le(&sized[8], 100);
    set_u16le(&sized[38], 300);
    set_u16le(&sized[107], 200);
    set_u16le(&sized[10], 900);
    set_u16le(&sized[40], 50);
    set_u16le(&sized[109], 60);
    Bytes equation_like = image_box_function(any, 3);
    equation_like[52] = 0x08;  // no graphic inside: never bound
    const Bytes extra = image_box_function(any, 4);
    // With two pictures for four boxes, the box inside the header takes the first, the
    // equation-like one is passed over without using one up, the sized box takes the second, and
    // the last finds none.
    const Bytes area = concat({header_with(in_header), equation_like, sized, extra});

    const std::vector<NativePicture> natives = {std::make_shared<const Bytes>(wpg1(10)),
                                                std::make_shared<const Bytes>(wpg1(20))};
    const PrefixPacket packets[] = {{kNativeGraphicsPacket, write_native_graphics(natives).value()}};
    WpFile file = rewrite_prefix(blank_ru51_file(), packets, {}).value();
    Bytes bytes(file.bytes.begin(), file.bytes.end());
    bytes.insert(bytes.end(), area.begin(), area.end());
    // Parsed again, so that the area is part of the file's own bytes, which the save at the end is
    // compared with.
    file = parse_wp_file(bytes).value();

    const Document d = decode_document(file).value();
    ASSERT_EQ(d.elements.size(), 4u);
    const auto& header = std::get<element_kind::Subdocument>(d.elements[0].kind);
    const auto* first = std::get_if<element_kind::Graphic>(&header.subdocument->document.elements[0].kind);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->image->view().size(), natives[0]->size());
    EXPECT_TRUE(std::ranges::equal(first->image->view(), *natives[0]));
    EXPECT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[1].kind));
    const auto* second = std::get_if<element_kind::Graphic>(&d.elements[2].kind);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(std::ranges::equal(second->image->view(), *natives[1]));
    EXPECT_EQ(second->image->display_width(), 300);
    EXPECT_EQ(second->image->display_height(), 900);
    EXPECT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[3].kind));
    EXPECT_EQ(d.elements[2].source_bytes, ByteView(sized));

    // Unchanged, the file saves back as it was: the pictures' WPG 1 bytes
    // are the native pictures, so the prefix is not rewritten.
    for (SavePolicy policy : {SavePolicy::UnicodeAndOriginals, SavePolicy::NativeOnly}) {
        EXPECT_EQ(wp_file_bytes(encode_for_save(d, file, policy).value()), bytes);
    }
}

// An unreadable native graphics packet binds nothing and is no error.
TEST(DecodePrefix, UnreadableGraphicsBindNothing) {
    const PrefixPacket packets[] = {{kNativeGraphicsPacket, Bytes{3, 0}}};
    WpFile file = rewrite_prefix(blank_ru51_file(), packets, {}).value();
    const OriginalImage any = new_original_image(std::make_shared<const Bytes>(Bytes{0}), 10, 10);
    ASSERT_TRUE(set_document_area(file, image_box_function(any, 1)));
    const Document d = decode_document(file).value();
    ASSERT_EQ(d.elements.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[0].kind));
}

}  // namespace
}  // namespace vt
