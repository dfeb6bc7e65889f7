// Reading WP 6.0 documents: one element per item with origin 1 and the
// item's bytes, the vocabulary, formatting functions read as WP 5.1 codes,
// the end-of-line group read as breaks and table codes, the prologue,
// initial codes, pictures with and without their originals, and the
// refusals in their order.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp6/boxes/wp6_image_box.hpp"
#include "document/wp6/read_wp6_document.hpp"
#include "document/wp6/wp6_font.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_original_image.hpp"
#include "document/wp6/wp6_prologue.hpp"
#include "media/graphic/png_encoder.hpp"
#include "media/graphic/wpg2/wpg2_writer.hpp"
#include "support/test_support.hpp"
#include "wp6_fixture.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
using test::concat;
using test::wp6_variable;

// Puts the area behind the given prefix packets and reads it. A refusal is recorded as a test
// failure with its message and an empty Document comes back, so callers must check the number of
// elements with ASSERT before they index. The message is built only when the check fails, since
// error() has nothing to give on success.
Document read_area(ByteView area, std::vector<test::Wp6Packet> packets = test::wp6_default_packets()) {
    auto document = read_wp6_document(test::wp6_parsed(packets, area));
    EXPECT_TRUE(document) << document.error().message();
    return document ? std::move(*document) : Document{};
}

// The two numbers differ: the function's byte 0x0C gives attribute 9 with wp_attribute 12. Bytes
// 0x20 and 0x3F both give attribute 16, so there wp_attribute alone tells one from the other.
ElementKind attribute(bool on, std::uint8_t attribute, std::uint8_t wp) {
    element_kind::Attribute a;
    a.on = on;
    a.attribute = attribute;
    a.wp_attribute = wp;
    return a;
}

// Builds the expected kind by encoding it as a WP 5.1 function, so a comparison covers the code's
// WP 5.1 bytes as well as its decoded values.
ElementKind format_of(const FormatKind& kind) { return format_kind_of(format_function_code(kind).value()); }

// The payload follows a fixed eight-byte head whose last byte is the kind: 1 carries one character
// as UTF-8, 3 is a picture reference that names its packet by PID. Change the head here and both
// the character and the picture tests stop being recognised.
Bytes extension(std::uint8_t kind, ByteView payload, std::initializer_list<std::uint16_t> pids = {}) {
    return wp6_variable(0xE1, 0x0B, concat({Bytes{0xFF, 0xFF, 'V', 'T', 'U', '6', 0x01, kind}, payload}), pids);
}

// Each item sits between two letters. If the reader took too few or too many bytes for it, the
// count of three or the letter after it would come out wrong.
TEST(ReadWp6Document, EveryItemIsOneElementKeepingItsBytes) {
    struct Case {
        const char* name;
        Bytes item;
        ElementKind kind;
    };
    // Accepted forms stand beside near misses that must stay codes with all their bytes. Line
    // spacing shows the pattern: data 00 80 01 00 gives 0x0180 from the middle two bytes, and a
    // nonzero outer byte on either side makes it a code, as the value could not be held whole. A
    // PID or flag bits on a margin do the same. A lone top margin of 600 is paired with the
    // default 1200 for the bottom.
    const std::vector<Case> cases = {
        {"space byte", {0x80}, char_kind(U' ')},
        {"hard space", {0x81}, element_kind::HardSpace{}},
        {"soft hyphen", {0x82}, element_kind::SoftHyphen{}},
        {"other soft hyphen", {0x83}, element_kind::SoftHyphen{}},
        {"hard hyphen", {0x84}, element_kind::HardHyphen{}},
        {"hard return 87", {0x87}, break_kind(BreakKind::HardReturn)},
        {"hard return CC", {0xCC}, break_kind(BreakKind::HardReturn)},
        {"hard page", {0xC7}, break_kind(BreakKind::HardPage)},
        {"soft page", {0xCD}, break_kind(BreakKind::SoftPage)},
        {"soft return", {0xCF}, break_kind(BreakKind::SoftReturn)},
        // Bytes 0x01 to 0x20 are accented letters and ß, as other readers
        // read them.
        {"accented letter in one byte", {0x0E}, char_kind(U'\u00EB')},
        {"first one-byte letter", {0x01}, char_kind(U'\u00E5')},
        {"sharp s in one byte", {0x20}, char_kind(U'\u00DF')},
        {"other one-byte code", {0x85}, code_kind("WP6 85:00", {0x85})},
        {"fixed function", {0xFE, 0, 0, 0, 0, 0, 0, 0xFE}, code_kind("WP6 FE:00", {0xFE, 0, 0, 0, 0, 0, 0, 0xFE})},
        {"mapped extended character", {0xF0, 0x29, 0x01, 0xF0}, char_kind(U'\u00E9')},
        {"extended character of set 7", {0xF0, 0x99, 0x07, 0xF0}, char_kind(U'\u22C1')},
        {"unmapped extended character", {0xF0, 0x05, 0x07, 0xF0}, element_kind::UnmappedChar{7, 0x05}},
        {"bold on", {0xF2, 0x0C, 0xF2}, attribute(true, 9, 12)},
        {"italics off", {0xF3, 0x08, 0xF3}, attribute(false, 7, 8)},
        {"attribute 32", {0xF2, 0x20, 0xF2}, attribute(true, 16, 32)},
        {"attribute 63", {0xF3, 0x3F, 0xF3}, attribute(false, 16, 63)},
        {"number 64 is no attribute", {0xF2, 0x40, 0xF2}, code_kind("WP6 F2:00", {0xF2, 0x40, 0xF2})},
        {"extension character", extension(1, test::ascii("\xF0\x9F\x90\x88")), char_kind(U'\U0001F408')},
        {"two scalars", extension(1, test::ascii("ab")), code_kind("WP6 E1:0B", extension(1, test::ascii("ab")))},
        {"not UTF-8", extension(1, Bytes{0xC3}), code_kind("WP6 E1:0B", extension(1, Bytes{0xC3}))},
        {"character with a PID", extension(1, test::ascii("x"), {1}),
         code_kind("WP6 E1:0B", extension(1, test::ascii("x"), {1}))},
        {"unknown variable function", wp6_variable(0xE5, 0x01, {}),
         code_kind("WP6 E5:01", wp6_variable(0xE5, 0x01, {}))},
        {"line spacing", wp6_variable(0xD3, 0x01, Bytes{0x00, 0x80, 0x01, 0x00}), format_of(fk::LineSpacing{0x0180})},
        {"line spacing with a low byte", wp6_variable(0xD3, 0x01, Bytes{0x01, 0x80, 0x01, 0x00}),
         code_kind("WP6 D3:01", wp6_variable(0xD3, 0x01, Bytes{0x01, 0x80, 0x01, 0x00}))},
        {"line spacing with a high byte", wp6_variable(0xD3, 0x01, Bytes{0x00, 0x80, 0x01, 0x01}),
         code_kind("WP6 D3:01", wp6_variable(0xD3, 0x01, Bytes{0x00, 0x80, 0x01, 0x01}))},
        {"line height", wp6_variable(0xD3, 0x00, test::u16_bytes(240)), format_of(fk::LineHeight{240})},
        {"right justification", wp6_variable(0xD3, 0x05, Bytes{3}),
         format_of(fk::Justification{JustificationValue::Right})},
        {"justification 4", wp6_variable(0xD3, 0x05, Bytes{4}),
         code_kind("WP6 D3:05", wp6_variable(0xD3, 0x05, Bytes{4}))},
        {"top margin", wp6_variable(0xD1, 0x00, test::u16_bytes(600)), format_of(fk::TopBottomMargins{600, 1200})},
        {"bottom margin", wp6_variable(0xD1, 0x01, test::u16_bytes(600)), format_of(fk::TopBottomMargins{1200, 600})},
        {"margin with a PID", wp6_variable(0xD1, 0x01, test::u16_bytes(600), {1}),
         code_kind("WP6 D1:01", wp6_variable(0xD1, 0x01, test::u16_bytes(600), {1}))},
        {"margin with flag bits", wp6_variable(0xD2, 0x00, test::u16_bytes(600), {}, 0x01),
         code_kind("WP6 D2:00", wp6_variable(0xD2, 0x00, test::u16_bytes(600), {}, 0x01))},
        {"font of the Courier descriptor", wp6_variable(0xD4, 0x1B, Bytes{0x58, 0x02, 0, 0, 0, 0, 0, 0}, {1}),
         format_kind_of(font_change_code("Courier", 600).value())},
        {"font naming the style packet", wp6_variable(0xD4, 0x1A, Bytes(8, 0), {3}),
         code_kind("WP6 D4:1A", wp6_variable(0xD4, 0x1A, Bytes(8, 0), {3}))},
    };
    for (const auto& c : cases) {
        const Bytes area = concat({test::ascii("a"), c.item, test::ascii("b")});
        const Document d = read_area(area);
        // ASSERT rather than EXPECT, because the lines below index the elements.
        ASSERT_EQ(d.elements.size(), 3u) << c.name;
        EXPECT_EQ(d.elements[0], plain_element('a', 1)) << c.name;
        EXPECT_EQ(d.elements[1].kind, c.kind) << c.name << ": " << reveal_code_label(d.elements[1]);
        // Holds for converted items too: a font change read as a WP 5.1 code still carries the WP
        // 6.0 bytes it came from.
        EXPECT_EQ(d.elements[1].source_bytes, SourceBytes(ByteView(c.item))) << c.name;
        EXPECT_EQ(d.elements[1].origin, 1) << c.name;
        // An item that makes one element belongs to no run group.
        EXPECT_FALSE(d.elements[1].run_group) << c.name;
        EXPECT_EQ(d.elements[2].origin, 1) << c.name;
    }
}

// The end-of-line group, every subgroup: the breaks and table codes of
// WP 5.1, or the code kept as it is; whatever its flags and PIDs, and with
// the item's bytes.
TEST(ReadWp6Document, TheEndOfLineGroupEndsLinesCellsRowsAndTables) {
    const ElementKind soft = break_kind(BreakKind::SoftReturn);
    const ElementKind hard = break_kind(BreakKind::HardReturn);
    const ElementKind page = break_kind(BreakKind::HardPage);
    // Each item below stands alone between two letters, so this cell is the first one met and has
    // no row code before it.
    const ElementKind cell = format_kind_of(table_cell_code(1));
    const ElementKind row = format_kind_of(table_row_code(1));
    const ElementKind off = format_kind_of(table_off_code(1, 1));
    // Subgroups 0x00 to 0x1D in order; none: kept as a code.
    const std::vector<std::optional<ElementKind>> by_subgroup = {
        std::nullopt, soft,         soft,         soft, hard, hard, hard, hard, hard, page,
        cell,         row,          row,          row,  row,  row,  row,  off,  off,  off,
        std::nullopt, std::nullopt, std::nullopt, hard, hard, hard, page, hard, hard, std::nullopt,
    };
    // Each subgroup is tried bare, with a PID and with flag bits, and must give the same kind
    // three times. This is unlike margins and tabs, where flag bits turn the function into a code.
    for (std::size_t subgroup = 0; subgroup < by_subgroup.size(); ++subgroup) {
        const auto sub = static_cast<std::uint8_t>(subgroup);
        for (const Bytes& item : {wp6_variable(0xD0, sub, Bytes{0, 0}), wp6_variable(0xD0, sub, Bytes{0, 0}, {1}),
                                  wp6_variable(0xD0, sub, Bytes{0, 0}, {}, 0x03)}) {
            const Document d = read_area(concat({test::ascii("a"), item, test::ascii("b")}));
            ASSERT_EQ(d.elements.size(), 3u) << subgroup;
            const std::optional<ElementKind>& want = by_subgroup[subgroup];
            // For a subgroup without a meaning the label carries its number as two upper-case hex
            // digits, so 20 gives "WP6 D0:14", and the code holds the whole item, flags and PIDs
            // included.
            EXPECT_EQ(d.elements[1].kind, want ? *want : code_kind(fmt::format("WP6 D0:{:02X}", subgroup), item))
                << subgroup << ": " << reveal_code_label(d.elements[1]);
            EXPECT_EQ(d.elements[1].source_bytes, SourceBytes(ByteView(item))) << subgroup;
            EXPECT_EQ(d.elements[1].origin, 1) << subgroup;
        }
    }
    // The one-byte forms, 0xD0 minus the subgroup (0xB4 to 0xCF), read
    // alike but where the one-byte vocabulary says otherwise: 0xCD is the
    // soft page, 0xC7 the hard page, 0xCC the hard return, 0xCF the soft one.
    for (std::size_t subgroup = 1; subgroup <= 0x1C; ++subgroup) {
        // Subgroup 1 gives 0xCF and 0x1C gives 0xB4. The loop starts at 1 because 0 would give
        // 0xD0, the lead byte of the multi-byte function itself.
        const auto byte = static_cast<std::uint8_t>(0xD0 - subgroup);
        const Document d = read_area(concat({test::ascii("a"), Bytes{byte}, test::ascii("b")}));
        ASSERT_EQ(d.elements.size(), 3u) << subgroup;
        // 0xCD is 0xD0 minus 3, where the table says soft return, so it needs its own answer. The
        // other three bytes named above agree with the table: 0xC7 is subgroup 9, 0xCC is 4 and
        // 0xCF is 1.
        const std::optional<ElementKind>& want =
            byte == 0xCD ? std::optional<ElementKind>(break_kind(BreakKind::SoftPage)) : by_subgroup[subgroup];
        // A one-byte code is labelled by its own byte with subgroup 00: subgroup 0x14 becomes 0xBC
        // and so "WP6 BC:00".
        EXPECT_EQ(d.elements[1].kind, want ? *want : code_kind(fmt::format("WP6 {:02X}:00", byte), Bytes{byte}))
            << fmt::format("{:02X}", byte) << ": " << reveal_code_label(d.elements[1]);
        EXPECT_EQ(d.elements[1].source_bytes, SourceBytes(ByteView(Bytes{byte}))) << subgroup;
    }
}

// Cells count their columns from their row's start (the row code begins the
// first cell); a column end shows what it is.
TEST(ReadWp6Document, TableCellsCountTheirColumnsAndAColumnEndShowsAsOne) {
    const auto item = [](std::uint8_t subgroup) { return wp6_variable(0xD0, subgroup, Bytes{0, 0}); };
    // Two rows, of three cells and of two, so the count is seen to start again at the second row.
    // Subgroup 0x07 and the byte 0xB4 (subgroup 0x1C) come after the table.
    const Document d =
        read_area(concat({item(0x0B), test::ascii("a"), item(0x0A), test::ascii("b"), item(0x0A), test::ascii("c"),
                          item(0x0B), test::ascii("d"), item(0x0A), test::ascii("e"), item(0x11), test::ascii("f"),
                          item(0x07), test::ascii("g"), Bytes{0xB4}, test::ascii("h")}));
    std::string shown;
    for (const Element& e : d.elements) shown += inline_element_text(e, true);
    // Both column ends have the kind of a hard return, as the test above expects, yet show as
    // [HCol]. The kind alone can't tell them apart, so the label depends on the element's kept
    // bytes; dropping source_bytes would turn them into [HRt].
    EXPECT_EQ(
        shown,
        "[Row]a[Cell 2 Span 1\u00D71]b[Cell 3 Span 1\u00D71]c[Row]d[Cell 2 Span 1\u00D71]e[Table Off]f[HCol]g[HCol]h");
}

// Every kind of tab, whatever its data, is the WP 5.1 tab to the next stop
// (keeping its bytes); the tab function's other subgroups stay codes.
TEST(ReadWp6Document, EveryTabIsTheWp51TabCode) {
    // The one WP 5.1 code expected for all the accepted tabs. Positions held in a WP 6.0 tab's
    // data do not reach it and live on in source_bytes alone.
    const Bytes wp51_tab = {0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
    struct Case {
        const char* name;
        Bytes item;
        bool tab;
    };
    // The accepted subgroups are not one unbroken range: 0x11 and 0x30 are tabs while 0x18 between
    // them is not, so a plain check of lowest and highest would be wrong. Flag bits make even 0x11
    // a code.
    const Case cases[] = {
        {"written here", wp6_variable(0xE0, 0x11, {}), true},
        {"with its stop", wp6_variable(0xE0, 0x11, Bytes{0x00, 0x00, 0x9B, 0x0D}), true},
        {"with one data byte", wp6_variable(0xE0, 0x11, Bytes{0}), true},
        {"subgroup 30", wp6_variable(0xE0, 0x30, Bytes{0x00, 0x00, 0x74, 0x06}), true},
        {"subgroup 40", wp6_variable(0xE0, 0x40, Bytes{0x00, 0x00, 0xF1, 0x0A, 0xF1, 0x0A, 0x17, 0x00, 0x61, 0x13}),
         true},
        {"first", wp6_variable(0xE0, 0x08, {}), true},
        {"last", wp6_variable(0xE0, 0xD7, {}), true},
        {"subgroup 00", wp6_variable(0xE0, 0x00, Bytes{0x00, 0x00, 0x9B, 0x04}), false},
        {"subgroup 18", wp6_variable(0xE0, 0x18, {}), false},
        {"subgroup 58", wp6_variable(0xE0, 0x58, {}), false},
        {"with flag bits", wp6_variable(0xE0, 0x11, {}, {}, 0x01), false},
    };
    for (const Case& c : cases) {
        const Document d = read_area(concat({test::ascii("a"), c.item, test::ascii("b")}));
        ASSERT_EQ(d.elements.size(), 3u) << c.name;
        EXPECT_EQ(d.elements[1].source_bytes, SourceBytes(ByteView(c.item))) << c.name;
        // The refused forms leave the loop here, as std::get for a Format below would throw on a
        // Code.
        if (!c.tab) {
            EXPECT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[1].kind)) << c.name;
            continue;
        }
        const FormatCode& code = *std::get<element_kind::Format>(d.elements[1].kind).code;
        // The raw bytes and the decoded kind are checked apart, since a code could carry the right
        // meaning over the wrong WP 5.1 bytes.
        EXPECT_EQ(code.raw, wp51_tab) << c.name;
        EXPECT_EQ(code.kind, FormatKind(fk::TabAlign{0, true, false, false, false, 0, 0, 0})) << c.name;
    }
}

// WP 6.0 sets one margin per function and WP 5.1 sets two, so the reader must remember the last
// value of each side while it goes through the area.
TEST(ReadWp6Document, MarginsTakeTheOtherHalfFromTheRunningState) {
    // Left 1800 comes first and takes the default 1200 for the right; the right margin then states
    // that same 1200, which gives an equal pair. Bottom 900 takes the default top 1200, and top
    // 500 after it must keep 900 rather than fall back to 1200.
    const Bytes area =
        concat({wp6_variable(0xD2, 0, test::u16_bytes(1800)), wp6_variable(0xD2, 1, test::u16_bytes(1200)),
                wp6_variable(0xD1, 1, test::u16_bytes(900)), wp6_variable(0xD1, 0, test::u16_bytes(500))});
    const Document d = read_area(area);
    ASSERT_EQ(d.elements.size(), 4u);
    EXPECT_EQ(d.elements[0].kind, format_of(fk::LeftRightMargins{1800, 1200}));
    EXPECT_EQ(d.elements[1].kind, format_of(fk::LeftRightMargins{1800, 1200}));
    EXPECT_EQ(d.elements[2].kind, format_of(fk::TopBottomMargins{1200, 900}));
    EXPECT_EQ(d.elements[3].kind, format_of(fk::TopBottomMargins{500, 900}));
}

TEST(ReadWp6Document, RefusalsInTheirOrder) {
    // A document that reads without error, so that each case made from it by one changed byte
    // fails for that byte alone.
    const Bytes plain = test::wp6_image(test::wp6_default_packets(), test::ascii("x"));
    struct Case {
        const char* name;
        Bytes image;
        WpFileError error;
    };
    // Works on a copy, so the cases do not add up. The bytes changed through it are 8 for the
    // product type, 9 for the file type, 11 for the minor version, 12 for encryption and 15, the
    // high byte of the index word at 14.
    const auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = plain;
        b[at] = value;
        return b;
    };
    // Index at 23 and area at 37 leave the same 14 bytes that the smallest index takes between 24
    // and 38. The index has its room, but it starts on byte 23, the last of the length word.
    Bytes small_offset = test::wp6_image({}, test::ascii("x"));
    set_u16le(&small_offset[14], 23);
    set_u32le(&small_offset[4], 37);
    // Two faults in one file, encryption and a broken index. The error must be the encrypted one,
    // which fixes the order of the two checks.
    Bytes encrypted_bad_index = with(12, 1);
    encrypted_bad_index[15] = 0;
    // The last case puts a lone FF behind the undo history. The history must be reported, although
    // FF has a refusal of its own: the first item in the area that can't be taken decides the
    // error.
    const std::vector<Case> cases = {
        {"file type 11", with(9, 11), WpFileError::unsupported("not a WP 6.0 document")},
        {"product type 2", with(8, 2), WpFileError::unsupported("not a WP 6.0 document")},
        {"encrypted, before the index is looked at", encrypted_bad_index, WpFileError::encrypted()},
        {"no index", with(15, 0), WpFileError::unsupported("invalid WP 6.0 prefix index")},
        {"document offset 37", small_offset, WpFileError::unsupported("invalid WP 6.0 prefix index")},
        {"lone FF", test::wp6_image({}, Bytes{'a', 0xFF}),
         WpFileError::unsupported("FF is not a valid WP 6.0 document function")},
        {"truncated function at the end", test::wp6_image({}, Bytes{'a', 0xD4}),
         WpFileError::unsupported("truncated WP 6.0 word")},
        {"undo history", test::wp6_image({}, Bytes{'a', 0xF1, 1, 2, 3, 0xF1, 'b'}),
         WpFileError::unsupported("WP 6.0 documents with embedded undo history are not editable yet")},
        {"malformed item after the undo history", test::wp6_image({}, Bytes{0xF1, 1, 2, 3, 0xF1, 0xFF}),
         WpFileError::unsupported("WP 6.0 documents with embedded undo history are not editable yet")},
    };
    for (const auto& c : cases) {
        // parse_wp_file must accept all of these images, or value() would fail first. The refusals
        // tested are those of read_wp6_document.
        auto d = read_wp6_document(parse_wp_file(c.image).value());
        ASSERT_FALSE(d) << c.name;
        EXPECT_EQ(d.error(), c.error) << c.name;
    }
    // Minor versions are not looked at.
    for (std::uint8_t minor : {0, 1, 2}) {
        EXPECT_TRUE(read_wp6_document(parse_wp_file(with(11, minor)).value())) << int(minor);
    }
}

TEST(ReadWp6Document, ASmallerDocumentOffsetNeverReads) {
    // The smallest index (header at 24, one entry) ends at 38: no readable
    // WP 6.x file has its area over the length word at 20..23.
    for (std::uint32_t offset = 16; offset < 38; ++offset) {
        Bytes b = test::wp6_raw_index(24, 1, {}, offset, 40);
        EXPECT_FALSE(read_wp6_document(parse_wp_file(b).value())) << offset;
        // The same bytes with nothing but the document offset moved to 38 do read, so the refusal
        // just above came from the offset and not from another part of the built file.
        set_u32le(&b[4], 38);
        EXPECT_TRUE(read_wp6_document(parse_wp_file(b).value())) << offset;
    }
}

TEST(ReadWp6Document, TheProloguesOwnBytesMakeNoElements) {
    // The prologue is two functions, 27 bytes in all, that name packets by PID. It is dropped
    // whole or not at all: when one part of it does not match, both functions turn into elements.
    const Bytes prologue = test::wp6_prologue();
    EXPECT_TRUE(read_area(prologue).elements.empty());
    const Document text = read_area(concat({prologue, test::ascii("Hi")}));
    EXPECT_EQ(text.elements.size(), 2u);
    const Wp6Resources table = read_wp6_packets(test::wp6_parsed(test::wp6_default_packets(), {})).value();
    EXPECT_EQ(prologue_length(prologue, table), 27u);
    // With its last byte missing the length is 0, not a part of it, so a caller that skips this
    // many bytes never lands inside a function.
    EXPECT_EQ(prologue_length(ByteView(prologue).first(26), table), 0u);
    EXPECT_EQ(prologue_length(concat({prologue, test::ascii("x")}), table), 27u);

    // Elsewhere in the area, or naming the wrong packet, the two functions
    // are codes.
    const Document later = read_area(concat({test::ascii("x"), prologue}));
    // The letter and two codes: the same bytes count as a prologue only at the very start of the
    // area.
    ASSERT_EQ(later.elements.size(), 3u);
    EXPECT_EQ(reveal_code_label(later.elements[1]), "WP6 DD:0A");
    EXPECT_EQ(reveal_code_label(later.elements[2]), "WP6 DD:0B");
    auto packets = test::wp6_default_packets();
    // Packets are counted from 1 as PIDs but from 0 in this vector, so index 2 is PID 3, the
    // packet the prologue names.
    packets[2].data[10] = 1;  // a style packet of another shape
    EXPECT_EQ(read_area(prologue, packets).elements.size(), 2u);
    packets = test::wp6_default_packets();
    std::swap(packets[1], packets[2]);  // PID 3 is the initial font
    EXPECT_EQ(read_area(prologue, packets).elements.size(), 2u);
    Bytes other_close = prologue;
    // Byte 23 lies in the closing function. The opening one is unchanged and still becomes an
    // element, as both are judged together.
    other_close[23] = 0x05;
    EXPECT_EQ(read_area(other_close).elements.size(), 2u);
}

// A font packet holds three little-endian words: how many children it has, the PID of the
// descriptor and the size. 01 00, 01 00, 20 03 means one child, PID 1 and 0x0320, which is 800 or
// 16 points at 50 units each.
TEST(ReadWp6Document, InitialCodesComeFromInitialFontPackets) {
    const auto descriptor = [](std::string_view name) { return test::wp6_descriptor_bytes(name, false); };
    // The word at 22 is the length of the name in bytes. Zero means the descriptor has no name,
    // and the font is then taken to be Courier instead of being skipped.
    Bytes unnamed = descriptor("Ignored");
    set_u16le(&unnamed[22], 0);
    Bytes cut_at_zero = descriptor("Times");
    // The name starts at 24 with two bytes to a letter, so 24 + 4 is its third letter. The name
    // ends at that zero although the length word still covers all of "Times".
    set_u16le(&cut_at_zero[24 + 4], 0);  // "Ti", then a terminator
    const std::vector<test::Wp6Packet> packets = {
        {0x00, 0x55, descriptor("Helvetica")},                           // 1
        {0x09, 0x25, {0x01, 0x00, 0x01, 0x00, 0x20, 0x03}},              // 2: Helvetica at 16 pt
        {0x00, 0x55, descriptor("Caf\xC3\xA9")},                         // 3: not ASCII
        {0x09, 0x25, {0x01, 0x00, 0x03, 0x00, 0x20, 0x03}},              // 4: skipped
        {0x09, 0x25, {0x01, 0x00, 0x01, 0x00, 0x20, 0x03, 0x00, 0x00}},  // 5: 8 bytes, skipped
        {0x09, 0x25, {0x02, 0x00, 0x01, 0x00, 0x20, 0x03}},              // 6: two children, skipped
        {0x00, 0x55, unnamed},                                           // 7
        {0x09, 0x25, {0x01, 0x00, 0x07, 0x00, 0x58, 0x02}},              // 8: Courier at 12 pt
        {0x00, 0x55, cut_at_zero},                                       // 9
        {0x09, 0x25, {0x01, 0x00, 0x09, 0x00, 0x58, 0x02}},              // 10: "Ti"
    };
    const Document d = read_area(test::ascii("x"), packets);
    // Six font packets give three codes, in the order of their packets. A skipped packet leaves no
    // gap and raises no error.
    const std::vector<FormatCode> expected = {font_change_code("Helvetica", 800).value(),
                                              font_change_code("Courier", 600).value(),
                                              font_change_code("Ti", 600).value()};
    EXPECT_EQ(d.initial_codes, expected);
}

TEST(ReadWp6Font, RefusesWhatIsNoPrintableName) {
    // The length counts bytes of two-byte letters, so an odd 5 can't be right.
    Bytes odd = test::wp6_descriptor_bytes("Arial", false);
    set_u16le(&odd[22], 5);
    // Five letters and a terminator take 12 bytes, so a length of 14 claims more than the name
    // has.
    Bytes long_name = test::wp6_descriptor_bytes("Arial", false);
    set_u16le(&long_name[22], 14);
    // Byte 24 is the low half of the first letter; 0x09 makes it a tab, which is not printable.
    Bytes control = test::wp6_descriptor_bytes("Arial", false);
    control[24] = 0x09;
    Wp6Resources table;
    // Entry 0 is PID 1. The fifth entry has 23 bytes and so ends in the middle of the length word
    // at 22 and 23, and the sixth is a good descriptor under a packet type other than 0x55.
    table.entries = {
        {test::wp6_descriptor_bytes("Arial", false), 1, 0, 0, 0x55},
        {odd, 1, 0, 0, 0x55},
        {long_name, 1, 0, 0, 0x55},
        {control, 1, 0, 0, 0x55},
        {Bytes(23, 0), 1, 0, 0, 0x55},
        {test::wp6_descriptor_bytes("Arial", false), 1, 0, 0, 0x56},
    };
    EXPECT_EQ(read_wp6_font(table, 1, 500), font_change_code("Arial", 500));
    // PID 0 names no packet and 7 is one past the six entries; both must give nothing rather than
    // index outside the table. PIDs 2 to 6 are the faulty entries above.
    for (std::uint16_t pid : {0, 2, 3, 4, 5, 6, 7}) EXPECT_FALSE(read_wp6_font(table, pid, 500)) << pid;
}

// A picture's packets (1 image data, 2 reference, 3 style), and an
// original-image packet for it at PID 4.
struct PictureFile {
    // Both images show the same 2 by 2 pixels at three bytes each. They differ in their bytes, so
    // a test can tell which of the two a picture was read from.
    Bytes wpg2 = encode_wpg2(Bytes(2 * 2 * 3, 90), 2, 2, 100, 100).value();
    Bytes png = encode_rgb_png(Bytes(2 * 2 * 3, 90), 2, 2);
    Wp6Resources table;
    Bytes box;
    Bytes reference;

    PictureFile() {
        // Writing the box also adds its three packets to the table. The box names them by PID, so
        // this table and this box belong together.
        box = write_wp6_image_box(new_original_image(std::make_shared<const Bytes>(wpg2), 600, 300), table).value();
        reference = extension(3, {}, {4});
    }
    // Appends the original after the three packets of the box, which makes it PID 4, the number
    // the reference holds. Any other order would break the PIDs in both functions.
    std::vector<test::Wp6Packet> packets(Bytes original_packet) const {
        std::vector<test::Wp6Packet> out;
        for (const Wp6Resource& e : table.entries) out.push_back({e.flags, e.packet_type, e.data});
        out.push_back({0x00, 0x2A, std::move(original_packet)});
        return out;
    }
};

TEST(ReadWp6Document, AReferenceAndItsBoxAreOnePictureWithItsOriginal) {
    const PictureFile p;
    // The reference must come directly before its box; the pair then reads as one element that
    // keeps the bytes of both.
    const Bytes area = concat({p.reference, p.box});
    const Document d = read_area(area, p.packets(wp6_original_image_packet(p.wpg2, p.png)));
    ASSERT_EQ(d.elements.size(), 1u);
    const Element& e = d.elements[0];
    EXPECT_EQ(e.source_bytes, SourceBytes(ByteView(area)));
    EXPECT_EQ(e.origin, 1);
    const OriginalImage& image = *std::get<element_kind::Graphic>(e.kind).image;
    // The picture shows the original PNG, while the WPG2 data of the box stays reachable through
    // original_wpg2_bytes. The display size of 600 by 300 comes from the box, not from the 2 by 2
    // pixels.
    EXPECT_EQ(*image.bytes(), p.png);
    EXPECT_EQ(*original_wpg2_bytes(image).value(), p.wpg2);
    EXPECT_EQ(image.display_width(), 600);
    EXPECT_EQ(image.display_height(), 300);
}

TEST(ReadWp6Document, APictureNamedManyTimesIsReadOnce) {
    const PictureFile p;
    Bytes area;
    // Each round adds a box alone and then a reference with its box: three functions but two
    // elements, so 200 rounds give 400. Even elements hold the WPG2 picture and odd ones the PNG.
    for (int i = 0; i < 200; ++i) area = concat({area, p.box, p.reference, p.box});
    const Document d = read_area(area, p.packets(wp6_original_image_packet(p.wpg2, p.png)));
    ASSERT_EQ(d.elements.size(), 400u);
    const auto image = [&](std::size_t i) {
        return std::get<element_kind::Graphic>(d.elements[i].kind).image->bytes();
    };
    EXPECT_EQ(*image(0), p.wpg2);
    EXPECT_EQ(*image(1), p.png);
    // Compares what bytes() returns, without the star used above, so equal content is not enough:
    // all the elements of one sort must share one buffer. A reader that decoded the picture anew
    // for each box would fail here.
    for (std::size_t i = 2; i < 400; ++i) EXPECT_EQ(image(i), image(i % 2)) << i;
}

TEST(ReadWp6Document, AFailedReferenceLeavesTheBoxToBeReadAlone) {
    const PictureFile p;
    // The packet is five bytes of signature and version, fields from 5 on, the payload's
    // fingerprint at 21, its length at 37 and the payload from 41. Flipping one bit with ^= 1
    // changes the byte whatever value it had.
    Bytes bad_fingerprint = wp6_original_image_packet(p.wpg2, p.png);
    bad_fingerprint[21] ^= 1;
    Bytes wrong_length = wp6_original_image_packet(p.wpg2, p.png);
    wrong_length[37] ^= 1;
    struct Case {
        const char* name;
        Bytes area;
        Bytes packet;
    };
    // The first three cases spoil the packet and the last three the reference: PID 3 is the style
    // packet, PID 0 names none, and kind 3 may carry no data of its own. The box is good in all of
    // them.
    const std::vector<Case> cases = {
        {"payload fingerprint", concat({p.reference, p.box}), bad_fingerprint},
        {"payload length", concat({p.reference, p.box}), wrong_length},
        {"not an image", concat({p.reference, p.box}), wp6_original_image_packet(p.wpg2, test::ascii("text"))},
        {"packet of another type", concat({extension(3, {}, {3}), p.box}), wp6_original_image_packet(p.wpg2, p.png)},
        {"null PID", concat({extension(3, {}, {0}), p.box}), wp6_original_image_packet(p.wpg2, p.png)},
        {"extra data", concat({extension(3, Bytes{0}, {4}), p.box}), wp6_original_image_packet(p.wpg2, p.png)},
    };
    for (const auto& c : cases) {
        const Document d = read_area(c.area, p.packets(c.packet));
        // Two elements and no error: a bad reference costs the original alone. It stays in the
        // document as a code with its bytes, and the box shows its own WPG2 picture.
        ASSERT_EQ(d.elements.size(), 2u) << c.name;
        EXPECT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[0].kind)) << c.name;
        EXPECT_EQ(reveal_code_label(d.elements[0]), "WP6 E1:0B") << c.name;
        const auto* graphic = std::get_if<element_kind::Graphic>(&d.elements[1].kind);
        ASSERT_TRUE(graphic) << c.name;
        EXPECT_EQ(*graphic->image->bytes(), p.wpg2) << c.name;
        EXPECT_EQ(d.elements[1].source_bytes, SourceBytes(ByteView(p.box))) << c.name;
    }
    // Followed by no box, the reference is a code and the next item is read.
    const Document before_text =
        read_area(concat({p.reference, test::ascii("x")}), p.packets(wp6_original_image_packet(p.wpg2, p.png)));
    ASSERT_EQ(before_text.elements.size(), 2u);
    EXPECT_EQ(reveal_code_label(before_text.elements[0]), "WP6 E1:0B");
}

TEST(ReadWp6OriginalImage, ThePacketsShape) {
    const PictureFile p;
    const OriginalImage box_picture = new_original_image(std::make_shared<const Bytes>(p.wpg2), 600, 300);
    const Bytes good = wp6_original_image_packet(p.wpg2, p.png);
    // 41 bytes stand before the payload, and the PNG follows unchanged.
    EXPECT_EQ(good.size(), 41 + p.png.size());
    EXPECT_EQ(Bytes(good.begin(), good.begin() + 5), test::ascii("VT6O\x01"));
    EXPECT_TRUE(read_wp6_original_image(box_picture, good));
    Bytes version = good;
    version[4] = 2;
    // Byte 5 belongs to the fingerprint that ties the packet to the picture in the box, so an
    // original can't be attached to some other picture.
    Bytes image_fingerprint = good;
    image_fingerprint[5] ^= 1;
    // The last two are cut short: one ends inside the 41-byte head, the other lacks the last byte
    // of the payload and so disagrees with the stored length.
    for (const Bytes& bad :
         {version, image_fingerprint, Bytes(good.begin(), good.begin() + 40), Bytes(good.begin(), good.end() - 1)}) {
        EXPECT_FALSE(read_wp6_original_image(box_picture, bad));
    }
}

TEST(CheckWp6MetadataForWp5, OnlyKnownPacketsConvert) {
    EXPECT_TRUE(check_wp6_metadata_for_wp5(test::wp6_parsed(test::wp6_default_packets(), {})));
    EXPECT_TRUE(check_wp6_metadata_for_wp5(test::wp6_parsed({{0, 0x2A, test::ascii("VT6O\x01")}, {0, 0, {}}}, {})));
    // Type 0x2A alone is not enough to be known: the data must also start with VT6O and the
    // version byte 1, which the second packet here lacks.
    for (const test::Wp6Packet& unknown :
         {test::Wp6Packet{0, 0x31, {1}}, test::Wp6Packet{0, 0x2A, test::ascii("VT6O")}}) {
        auto checked = check_wp6_metadata_for_wp5(test::wp6_parsed({unknown}, {}));
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message(), "unknown WP 6.0 prefix metadata cannot be safely converted to WP 5.1");
    }
    WpFile no_index = test::wp6_parsed({}, {});
    // In a WP 6.0 file this word says where the prefix index starts. With zero there the check
    // fails on the index itself, before any packet is judged.
    no_index.reserved_word = 0;
    EXPECT_EQ(check_wp6_metadata_for_wp5(no_index).error().message(), "invalid WP 6.0 prefix index");
}

TEST(ReadWp6Document, TheHandBuiltFixtures) {
    // The value() calls end the test at once when a fixture doesn't parse or read, so the lines
    // below may use the document directly.
    const auto open = [](const char* name) {
        return read_wp6_document(parse_wp_file(test::read_file(test::data_path(name))).value()).value();
    };
    const Document text = open("wp6/text.wpd");
    std::string labels;
    for (const Element& e : text.elements) {
        EXPECT_EQ(e.origin, 1);
        // Characters are left out, so the string lists the codes alone in file order and a code
        // that is lost, added or moved shows up.
        if (!std::holds_alternative<element_kind::Char>(e.kind)) labels += "[" + reveal_code_label(e) + "]";
    }
    EXPECT_EQ(labels,
              "[Bold On][Bold Off][Italics On][Italics Off][HRt][HRt][HSpace][S Hyphen][S Hyphen]"
              "[Hard Hyphen][HRt][SRt][HPg][SPg][Attribute On][Attribute Off][WP6 F2:00][WP6 FE:00][HRt]");
    // Its text as the other reader gives it, the one-byte ä and ß too.
    EXPECT_EQ(elements_plain_text(text.elements).find("h \u00E4xend"), elements_plain_text(text.elements).find("h "));
    // A byte 0x20 in a WP 6.0 area is ß, not a space; the space is 0x80. Text that was stored with
    // plain ASCII spaces therefore shows ß between its words.
    EXPECT_NE(elements_plain_text(text.elements).find("world,\u00DFbold\u00DFitalic"), std::string::npos);
    const Document pictures = open("wp6/pictures.wpd");
    ASSERT_EQ(pictures.elements.size(), 13u);
    EXPECT_TRUE(std::holds_alternative<element_kind::Graphic>(pictures.elements[1].kind));
    const auto& with_original = std::get<element_kind::Graphic>(pictures.elements[4].kind);
    // Element 4 is read with its original, so its bytes are as many as those of the PNG file.
    // Element 7 further down is a box function that stays a code.
    EXPECT_EQ(with_original.image->bytes()->size(), 0u + test::read_file(test::data_path("wp6/original.png")).size());
    EXPECT_EQ(reveal_code_label(pictures.elements[7]), "WP6 DF:00");

    std::string line_ends;
    // The loop may walk the elements of a document that has no name: the range binds to a member
    // of the temporary, which keeps the whole document alive until the loop ends.
    for (const Element& e : open("wp6/line_ends.wpd").elements) line_ends += inline_element_text(e, true);
    EXPECT_EQ(line_ends,
              "Title[HRt]a soft[SRt]line end[HRt]Fuel costs:[HRt][WP6 D4:2A][WP6 D4:2C][WP6 D4:2C][WP6 D4:2C]"
              "[WP6 D4:2B][Row]2003[Cell 2 Span 1\u00D71]11.75[Cell 3 Span 1\u00D71]1.150[Row]2004"
              "[Cell 2 Span 1\u00D71]12.10[Cell 3 Span 1\u00D71]1.210[Table Off]left column[HCol]right column[HPg]"
              "next page[WP6 D0:14]kept[HPg]last");
    std::string older;
    for (const Element& e : open("wp6/index_after_header.wpd").elements) older += inline_element_text(e, true);
    EXPECT_EQ(older, "Older header[HRt]index at 16[HRt]");
}

// Shows that these files are refused for their undo history and nothing else: the packets read,
// the area scans and the header writes back, and only read_wp6_document says no.
TEST(Wp6CorpusFiles, PrefixesAndAreasReadButTheUndoHistoryIsRefused) {
    struct Case {
        const char* name;
        std::size_t packets;
    };
    for (const Case& c : {Case{"corpus/TOPOPREC.WPD", 178}, Case{"corpus/testWordPerfect_6_61.wpd", 9}}) {
        const Bytes bytes = test::read_file(test::data_path(c.name));
        const WpFile file = parse_wp_file(bytes).value();
        auto table = read_wp6_packets(file);
        ASSERT_TRUE(table) << c.name << ": " << table.error().message();
        EXPECT_EQ(table->entries.size(), c.packets) << c.name;

        // The area scans to its end.
        const ByteView area = ByteView(bytes).subspan(file.document_offset);
        std::size_t at = 0;
        bool undo = false;
        // Each step moves on by the size of the item just scanned, so the area must split into
        // items without a gap right up to its last byte. The scanner takes 0xF1 like any other
        // function; the refusal belongs to the reader.
        while (at < area.size()) {
            auto item = scan_wp6_functions(area.subspan(at));
            ASSERT_TRUE(item) << c.name << " at " << at << ": " << wp6_fault_text(item.error());
            undo |= item->code == 0xF1;
            at += item->size();
        }
        EXPECT_TRUE(undo) << c.name;

        // The unchanged table over the unchanged area is the file itself.
        const WpFile written = write_wp6_header(*table, Bytes(area.begin(), area.end())).value();
        // Compares the whole file byte for byte, so the writer must keep the order, flags and
        // layout of the packets it was given.
        EXPECT_EQ(wp_file_bytes(written), bytes) << c.name;

        auto document = read_wp6_document(file);
        ASSERT_FALSE(document) << c.name;
        EXPECT_EQ(document.error().message(), "WP 6.0 documents with embedded undo history are not editable yet");
    }
}

}  // namespace
}  // namespace vt
