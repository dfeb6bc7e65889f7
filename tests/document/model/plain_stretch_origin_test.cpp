// Plain stretches of a WP 6.0 file's bytes: their elements carry origin 1
// through every way of reading, copying and editing the store.
#include <gtest/gtest.h>

#include <memory>

#include "document/model/document.hpp"
#include "document/model/edits.hpp"

namespace vt {
namespace {

// 0x20 is no space in WP 6.0 bytes (it is ß): only the other printable
// ASCII bytes mean the same in both formats.
TEST(PlainStretchOrigin, OnlyPrintableAsciiIsPlainInWp6Bytes) {
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(is_plain_byte(byte, 1), b >= 0x21 && b <= 0x7E) << b;
    }
    EXPECT_TRUE(is_plain_byte(0x0A));
    EXPECT_EQ(plain_element(0x41, 1).origin, 1);
    EXPECT_EQ(plain_element(0x41).origin, 0);
    EXPECT_EQ(plain_element(0x41, 1).kind, char_kind(U'A'));
    EXPECT_EQ(plain_element(0x41, 1).source_bytes, SourceBytes{0x41});
}

// Built text holds ASCII: printable characters and control characters as
// themselves, the line feed a hard return, the carriage return a soft one
// and the tab the tab code.
TEST(PlainStretchOrigin, BuiltTextHoldsAscii) {
    for (unsigned b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(is_plain_byte(byte, kBuiltTextOrigin), b < 0x80) << b;
        EXPECT_EQ(is_plain_text_byte(byte), b < 0x80 && b != '\t' && b != '\r') << b;
    }
    EXPECT_EQ(plain_element('\n', kBuiltTextOrigin).kind, break_kind(BreakKind::HardReturn));
    EXPECT_EQ(plain_element('\r', kBuiltTextOrigin).kind, break_kind(BreakKind::SoftReturn));
    EXPECT_EQ(plain_element('\t', kBuiltTextOrigin), tab_code_element());
    for (const std::uint8_t control : {0x00, 0x01, 0x1B, 0x7F}) {
        EXPECT_EQ(plain_element(control, kBuiltTextOrigin).kind, char_kind(char32_t{control})) << int{control};
        EXPECT_FALSE(plain_element(control, kBuiltTextOrigin).source_bytes.has_value());
    }
}

TEST(PlainStretchOrigin, EveryReadAndEditKeepsIt) {
    const PlainSource source = std::make_shared<const Bytes>(Bytes{'a', 'b', 'c', 'd'});
    const ByteView all(*source);
    ElementStore store;
    store.append_plain(source, all.first(2), 1);
    // Adjacent bytes of another origin stay a stretch of their own.
    store.append_plain(source, all.subspan(2), 0);
    ASSERT_EQ(store.size(), 4u);
    const std::uint8_t origins[] = {1, 1, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(store[i].origin, origins[i]) << i;

    const std::vector<Element> copied = store.copy_range(0, 4);
    EXPECT_EQ(copied[1].origin, 1);
    EXPECT_EQ(copied[2].origin, 0);
    const ElementStore sliced = store.slice(1, 3);
    EXPECT_EQ(sliced[0].origin, 1);
    EXPECT_EQ(sliced[1].origin, 0);

    ElementStore edited = store;
    edited.insert(1, Element(char_kind(U'x')));  // cuts the first stretch
    EXPECT_EQ(edited[0].origin, 1);
    EXPECT_EQ(edited[2].origin, 1);
    EXPECT_EQ(edited.take(2).origin, 1);
    EXPECT_EQ(edited.modify(0).origin, 1);
    EXPECT_EQ(edited[0], plain_element('a', 1));
}

}  // namespace
}  // namespace vt
