/*
 * Checks decode_format_bytes, which turns the bytes of one code into a FormatCode holding the raw
 * bytes and a kind variant, or gives nothing. Tables of DecodeCase run through expect_decodes,
 * which compares presence, raw bytes and kind in that order. The longer codes come from builders
 * that start with variable_code's zero-filled frame and write fields at fixed byte offsets, so
 * those offsets and the expected values together pin the layout the decoder must read. Several
 * length cases sit one byte below the smallest accepted size, and the last test feeds prefixes of
 * whole codes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/formatting/format_decode.hpp"
#include "document/formatting/format_test_support.hpp"

namespace vt {
namespace {

namespace fk = format_kind;
using test::variable_code;
using test::with_u16;

// An empty kind means the bytes must decode to nothing. The text in what is printed on failure,
// since a table of cases shares the same assertion lines.
struct DecodeCase {
    const char* what;
    Bytes bytes;
    std::optional<FormatKind> kind;
};

// Presence is asserted before anything is dereferenced. ASSERT_EQ returns from this helper alone,
// so a presence mismatch skips the remaining cases of the table while the calling test goes on.
void expect_decodes(const std::vector<DecodeCase>& cases, std::span<const CatalogFont> fonts = {}) {
    for (const auto& c : cases) {
        auto code = decode_format_bytes(fonts, c.bytes);
        ASSERT_EQ(code.has_value(), c.kind.has_value()) << c.what;
        // Both sides are empty here, so there is no kind to compare and *c.kind must not be read.
        if (!code) continue;
        EXPECT_EQ(code->raw, c.bytes) << c.what;
        EXPECT_TRUE(code->kind == *c.kind) << c.what << ": variant " << code->kind.index();
    }
}

TEST(FormatDecodeTest, SingleByteCodes) {
    std::vector<DecodeCase> cases = {
        {"0x81", {0x81}, fk::RightJustification{true}}, {"0x82", {0x82}, fk::RightJustification{false}},
        {"0x83", {0x83}, fk::EndAlign{false}},          {"0x87", {0x87}, fk::Columns{true}},
        {"0x88", {0x88}, fk::Columns{false}},           {"0x8A", {0x8A}, fk::WidowOrphan{true}},
        {"0x8B", {0x8B}, fk::WidowOrphan{false}},       {"0x8F", {0x8F}, fk::EndAlign{true}},
    };
    // These bytes fill gaps between the accepted ones (0x80, 0x84 to 0x86, 0x89) and add text,
    // control and high bytes. Each becomes a one-byte case that must give nothing.
    for (std::uint8_t b :
         {0x80, 0x84, 0x85, 0x86, 0x89, 0x8C, 0x8D, 0x8E, 0x90, 0xA0, 0xBF, 0x41, 0x0A, 0x00, 0x7F, 0xFF})
        cases.push_back({"not a formatting byte", {b}, std::nullopt});
    expect_decodes(cases);
}

TEST(FormatDecodeTest, FixedLengthCodes) {
    // Flag byte 0x6A is 01101010: the top two bits give align_type 1, bit 5 goes with margins, bit
    // 4 is clear, and bits 3 and 1 account for auto_ and right. The words are little-endian, so
    // 0x28 0x23 reads as 0x2328, which is 9000.
    const Bytes tab_align = {0xC1, 0x6A, 0x34, 0x12, 0x28, 0x23, 0x02, 0x01, 0xC1};
    // Flag byte 0x11 has two bits set, one for both_sides and one for bit4. The words follow low
    // byte first: 0xB0 0x04 is 1200, 0x60 0x09 is 2400 and 0x05 0x00 is 5.
    const Bytes indent = {0xC2, 0x11, 0xB0, 0x04, 0xB0, 0x04, 0x60, 0x09, 0x05, 0x00, 0xC2};
    // 0xC1 and 0xC2 are tried with lengths beside their own (9 and 11 bytes) and must be refused
    // there, whereas 0xC6 decodes at 6 bytes and also at 2, because its contents are not kept in
    // the kind.
    expect_decodes({
        {"tab align", tab_align,
         fk::TabAlign{.align_type = 1,
                      .auto_ = true,
                      .right = true,
                      .bit4 = false,
                      .margins = true,
                      .from = 0x1234,
                      .position = 9000,
                      .word6 = 0x0102}},
        {"centre",
         {0xC1, 0xF0, 0, 0, 0, 0, 0, 0, 0xC1},
         fk::TabAlign{.align_type = 3, .auto_ = false, .right = false, .bit4 = true, .margins = true}},
        {"tab align of 8 bytes", {0xC1, 0, 0, 0, 0, 0, 0, 0xC1}, std::nullopt},
        {"tab align of 10 bytes", {0xC1, 0, 0, 0, 0, 0, 0, 0, 0, 0xC1}, std::nullopt},
        {"indent", indent,
         fk::Indent{
             .both_sides = true, .bit4 = true, .amount = 1200, .left_margin = 1200, .position = 2400, .word8 = 5}},
        {"indent of 10 bytes", {0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 0xC2}, std::nullopt},
        {"end indent", {0xC6, 1, 2, 3, 4, 0xC6}, fk::EndIndent{}},
        {"end indent of another length", {0xC6, 0xC6}, fk::EndIndent{}},
        {"extended character", {0xC0, 0x29, 0x01, 0xC0}, std::nullopt},
        {"other fixed code", {0xC3, 0x0C, 0xC3}, std::nullopt},
    });
}

// Unsupported codes and subcodes are built 300 bytes long, so that their refusal comes from the
// code itself and cannot be put down to a short length.
TEST(FormatDecodeTest, LineAndPageFunctions) {
    // Values out of the named range still decode: justification bytes 5 and 7 and page number byte
    // 12 are kept through from_byte. Underline byte 3 sets both flags and byte 2 just the second,
    // so the first flag is bit 0. The leading word 0xFFF6 is read as signed: 65526 - 65536 = -10.
    expect_decodes({
        {"line height", with_u16(variable_code(0xD0, 0, 12), 6, 300), fk::LineHeight{300}},
        {"line height too short", variable_code(0xD0, 0, 11), std::nullopt},
        {"margins", with_u16(with_u16(variable_code(0xD0, 1, 16), 8, 1500), 10, 900), fk::LeftRightMargins{1500, 900}},
        {"margins too short", variable_code(0xD0, 1, 15), std::nullopt},
        {"spacing", with_u16(variable_code(0xD0, 2, 12), 6, 384), fk::LineSpacing{384}},
        {"top and bottom", with_u16(with_u16(variable_code(0xD0, 5, 16), 8, 600), 10, 700),
         fk::TopBottomMargins{600, 700}},
        {"justification", variable_code(0xD0, 6, 10, {{5, 2}}), fk::Justification{JustificationValue::Center}},
        {"justification byte 5", variable_code(0xD0, 6, 10, {{5, 5}}),
         fk::Justification{JustificationValue::from_byte(5)}},
        {"justification byte 7", variable_code(0xD0, 6, 10, {{5, 7}}),
         fk::Justification{JustificationValue::from_byte(7)}},
        {"justification too short", variable_code(0xD0, 6, 9), std::nullopt},
        {"page number", with_u16(variable_code(0xD0, 8, 14, {{7, 6}}), 8, 720),
         fk::PageNumberPosition{PageNumberPlace::BottomCenter, 720}},
        {"page number byte 12", variable_code(0xD0, 8, 14, {{7, 12}}),
         fk::PageNumberPosition{PageNumberPlace::from_byte(12), 0}},
        {"page number too short", variable_code(0xD0, 8, 13), std::nullopt},
        {"subcode 3", variable_code(0xD0, 3, 300), std::nullopt},
        {"subcode 7", variable_code(0xD0, 7, 300), std::nullopt},
        {"subcode 9", variable_code(0xD0, 9, 300), std::nullopt},
        {"subcode 10", variable_code(0xD0, 10, 300), std::nullopt},
        {"subcode 12", variable_code(0xD0, 12, 300), std::nullopt},
        {"underline mode", variable_code(0xD3, 1, 10, {{5, 3}}), fk::UnderlineMode{true, true}},
        {"underline tabs", variable_code(0xD3, 1, 10, {{5, 2}}), fk::UnderlineMode{false, true}},
        {"underline subcode 0", variable_code(0xD3, 0, 10, {{5, 3}}), std::nullopt},
        {"leading", with_u16(with_u16(variable_code(0xD9, 5, 16), 8, 0xFFF6), 10, 24), fk::Leading{-10, 24}},
        {"leading too short", variable_code(0xD9, 5, 15), std::nullopt},
        {"0xD4", variable_code(0xD4, 1, 300), std::nullopt},
        {"0xDA", variable_code(0xDA, 1, 300), std::nullopt},
        {"0xDE", variable_code(0xDE, 1, 300), std::nullopt},
        {"0xFE", variable_code(0xFE, 0xFE, 300), std::nullopt},
    });
}

// A tab set code with the given positions per slot (0xFFFF: empty) and the
// type nibbles.
Bytes tab_set(std::size_t total, const std::vector<std::pair<std::size_t, std::uint16_t>>& stops,
              const std::vector<std::pair<std::size_t, std::uint8_t>>& types) {
    // The 40 position words take bytes 104 to 183 and the 40 type nibbles bytes 184 to 203. With
    // the 4-byte trailer that makes 208, the smallest total this builder can be given without
    // writing over the trailer.
    Bytes b = variable_code(0xD0, 4, total);
    // The frame is zero-filled, and zero is not the mark of an empty slot, so every slot is set to
    // 0xFFFF before the wanted stops are written.
    for (std::size_t i = 0; i < 40; ++i) set_u16le(&b[104 + 2 * i], 0xFFFF);
    for (auto [slot, position] : stops) set_u16le(&b[104 + 2 * slot], position);
    // Two slots share a byte, the even one in the low nibble. Slot 3 with type 2 therefore puts
    // 0x20 into byte 185. The OR keeps the neighbour's nibble, and it relies on the bytes starting
    // at zero and on types below 16.
    for (auto [slot, nibble] : types) b[184 + slot / 2] |= slot % 2 == 0 ? nibble : nibble << 4;
    return b;
}

// Stops must come out in slot order even when the positions descend, as with 2400 before 1200. An
// empty slot's nibble is ignored: slot 0 has type 5 in the second case but gives no stop. The base
// is the word at 206 of a 212-byte code; in a 208-byte code the word at 204 belongs to the trailer
// and must not be taken for one.
TEST(FormatDecodeTest, TabSets) {
    const TabType left = TabType::from_nibble(0);
    expect_decodes({
        {"slots 0 and 3, in slot order", tab_set(208, {{0, 2400}, {3, 1200}}, {{0, 1}, {3, 2}}),
         fk::TabSet{{{TabType::from_nibble(1), 2400}, {TabType::from_nibble(2), 1200}}, std::nullopt}},
        {"odd slot takes the high nibble", tab_set(208, {{1, 600}}, {{0, 5}, {1, 9}}),
         fk::TabSet{{{TabType::from_nibble(9), 600}}, std::nullopt}},
        {"last slot", tab_set(208, {{39, 9000}}, {{39, 3}}),
         fk::TabSet{{{TabType::from_nibble(3), 9000}}, std::nullopt}},
        {"no stops", tab_set(208, {}, {}), fk::TabSet{}},
        {"208 bytes have no base", with_u16(tab_set(208, {{0, 100}}, {}), 204, 777),
         fk::TabSet{{{left, 100}}, std::nullopt}},
        {"base", with_u16(tab_set(212, {{0, 100}}, {}), 206, 1200), fk::TabSet{{{left, 100}}, 1200}},
        {"empty base", with_u16(tab_set(212, {}, {}), 206, 0xFFFF), fk::TabSet{}},
        {"too short", variable_code(0xD0, 4, 207), std::nullopt},
    });
    // Nibble 9 counts as other and nibble 7 does not, yet the table above shows that a stop with
    // nibble 9 is still returned with its type.
    EXPECT_TRUE(TabType::from_nibble(9).is_other());
    EXPECT_FALSE(TabType::from_nibble(7).is_other());
    const Bytes code = tab_set(208, {{2, 300}}, {{2, 4}});
    // Slot 1 is inside the table but holds 0xFFFF, and slot 40 is one past the last slot, 39. Both
    // answer with nothing.
    EXPECT_EQ(read_tab_stop(code, 1), std::nullopt);
    EXPECT_EQ(read_tab_stop(code, 2), (TabStop{TabType::from_nibble(4), 300}));
    EXPECT_EQ(read_tab_stop(code, 40), std::nullopt);
}

// Fills the two places the code has for a size and a name: words at 146 and 148 with the name at
// 151, and older words at 99 and 101 with the name at 104. Each name is a length byte followed by
// its text. A name151 of more than 41 bytes would run over the orientation at 193, as 152 + 41 =
// 193. The default total of 251 is the smallest that decodes.
Bytes paper(std::uint8_t orientation, std::uint16_t a, std::uint16_t b, std::uint16_t old_a, std::uint16_t old_b,
            std::string name151, std::string name104, std::size_t total = 251) {
    Bytes code = variable_code(0xD0, 11, total, {{193, orientation}});
    set_u16le(&code[146], a);
    set_u16le(&code[148], b);
    set_u16le(&code[99], old_a);
    set_u16le(&code[101], old_b);
    code[151] = static_cast<std::uint8_t>(name151.size());
    std::copy(name151.begin(), name151.end(), code.begin() + 152);
    code[104] = static_cast<std::uint8_t>(name104.size());
    std::copy(name104.begin(), name104.end(), code.begin() + 105);
    return code;
}

// Orientation 1 keeps the stored order, while 0 and 7 swap width and height. A zero in either
// newer word replaces the whole pair: with 0 and 13200 at 146 and 148 the result is 5000 by 6000,
// not 5000 by 13200. The swap applies to the older pair too.
TEST(FormatDecodeTest, PaperSizes) {
    // The width and height given here are the ones expected after any swap, not in the order they
    // are stored.
    auto size = [](std::optional<std::string> name, std::uint8_t orientation, std::uint16_t w, std::uint16_t h) {
        return fk::PaperSize{std::move(name), PaperOrientation::from_byte(orientation), w, h};
    };
    // The field ends where the orientation byte (non-zero here) begins.
    Bytes long_length = paper(1, 1, 1, 0, 0, std::string(41, 'x'), "");
    // The length byte now claims 50 bytes, which would reach past the orientation at 193, so the
    // expected name is just the 41 bytes of the field.
    long_length[151] = 50;
    Bytes zero_inside = paper(1, 1, 1, 0, 0, "A4 Wide", "");
    // Offset 154 is the space in "A4 Wide", whose text starts at 152. The length byte still says
    // 7, so the zero has to end the name by itself.
    zero_inside[154] = 0;
    expect_decodes({
        {"orientation 1", paper(1, 10200, 13200, 0, 0, "Letter", ""), size("Letter", 1, 10200, 13200)},
        {"orientation 0 swaps", paper(0, 10200, 13200, 0, 0, "Letter", ""), size("Letter", 0, 13200, 10200)},
        {"orientation 7 swaps", paper(7, 10200, 13200, 0, 0, "", ""), size(std::nullopt, 7, 13200, 10200)},
        {"zero at 146 uses 99", paper(1, 0, 13200, 5000, 6000, "X", ""), size("X", 1, 5000, 6000)},
        {"zero at 148 uses 101", paper(0, 13200, 0, 5000, 6000, "X", ""), size("X", 0, 6000, 5000)},
        {"older name field", paper(1, 1, 2, 0, 0, "", "Legal"), size("Legal", 1, 1, 2)},
        {"blank name falls back", paper(1, 1, 2, 0, 0, "   ", "Legal"), size("Legal", 1, 1, 2)},
        {"names trimmed", paper(1, 1, 2, 0, 0, " \tA4 ", ""), size("A4", 1, 1, 2)},
        {"only spaces", paper(1, 1, 2, 0, 0, "    ", "  "), size(std::nullopt, 1, 1, 2)},
        {"at most 41 bytes", long_length, size(std::string(41, 'x'), 1, 1, 1)},
        {"stops at a zero byte", zero_inside, size("A4", 1, 1, 1)},
        {"invalid UTF-8 replaced", paper(1, 1, 2, 0, 0, "B\xE9", ""), size("B\xEF\xBF\xBD", 1, 1, 2)},
        {"too short", variable_code(0xD0, 11, 250), std::nullopt},
    });
}

// The name is looked for in steps: by hash if one font alone has it, then by the match word, then
// by the font number as a zero-based index. Hash 0x42 is shared by Helvetica and Times, so match
// word 0x2222 decides for Helvetica, and without a match number 2 picks Times. Number 4 is past
// the four fonts and leaves the name empty, though the code still decodes.
TEST(FormatDecodeTest, FontNamesResolveThroughTheCatalogue) {
    // After the name come the match word and the hash. The shared values are deliberate in effect:
    // 0x42 stands twice among the hashes and 0x2222 twice among the match words, so neither step
    // alone settles each lookup.
    const std::vector<CatalogFont> fonts = {
        {"Courier", 0x1111, 0x21},
        {"Helvetica", 0x2222, 0x42},
        {"Times", 0x3333, 0x42},
        {"Symbol", 0x2222, 0x63},
    };
    // At 39 bytes the trailer begins at 35, directly after the last field at 34. The value lambda
    // below lists the same fixed numbers, 600, 0x48 and 7, in the member order of fk::Font.
    auto font = [](std::uint8_t hash, std::uint16_t match, std::uint8_t number) {
        Bytes b = variable_code(0xD1, 1, 39, {{4, 7}, {21, hash}, {29, number}, {34, 0x48}});
        set_u16le(&b[30], match);
        set_u16le(&b[32], 600);
        return b;
    };
    auto value = [](std::optional<std::string> name, std::uint8_t hash, std::uint16_t match, std::uint8_t number) {
        return fk::Font{std::move(name), 600, match, 0x48, 7, number, hash};
    };
    expect_decodes(
        {
            {"unique hash", font(0x63, 0x1111, 0), value("Symbol", 0x63, 0x1111, 0)},
            {"shared hash falls to the match word", font(0x42, 0x2222, 0), value("Helvetica", 0x42, 0x2222, 0)},
            {"then to the font number", font(0x42, 0, 2), value("Times", 0x42, 0, 2)},
            {"unknown hash and word", font(0x99, 0x4444, 3), value("Symbol", 0x99, 0x4444, 3)},
            {"number past the end", font(0x42, 0, 4), value(std::nullopt, 0x42, 0, 4)},
            {"hash 0 is not looked up", font(0, 0, 1), value("Helvetica", 0, 0, 1)},
            {"too short", variable_code(0xD1, 1, 38), std::nullopt},
            {"subcode 0", variable_code(0xD1, 0, 39), std::nullopt},
        },
        fonts);
    // Without a catalogue no code has a name.
    auto code = decode_format_bytes({}, font(0x63, 0x1111, 0));
    ASSERT_TRUE(code);
    EXPECT_EQ(std::get<fk::Font>(code->kind).name, std::nullopt);
}

// The 24 pairs of words run from 102 up to 198, where the trailer of a 202-byte code starts. All
// pairs are written whatever the count byte says, so total must be at least 198, and a decoder
// that took too many columns would show it in the result.
Bytes column_definition(std::uint8_t count_byte, std::size_t total = 202) {
    Bytes b = variable_code(0xD2, 1, total, {{101, count_byte}});
    for (std::size_t i = 0; i < 24; ++i) {
        set_u16le(&b[102 + 4 * i], static_cast<std::uint16_t>(1000 + i));
        set_u16le(&b[104 + 4 * i], static_cast<std::uint16_t>(2000 + i));
    }
    return b;
}

// Mirrors the numbers column_definition writes, so the first n pairs are what a count of n should
// give.
std::vector<ColumnEdges> edges(std::size_t n) {
    std::vector<ColumnEdges> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({static_cast<std::uint16_t>(1000 + i), static_cast<std::uint16_t>(2000 + i)});
    return out;
}

// The c entries of 5 bytes each push everything after them along. With c = 2 the column count e is
// at 40 instead of 30 and the widths start at 62 instead of 52. The total must leave room for the
// word at 5c + 30.
Bytes table_definition(std::uint16_t c, std::uint16_t e, std::size_t total) {
    Bytes b = variable_code(0xD2, 0x0B, total);
    set_u16le(&b[6], c);
    const std::size_t cells = 5 * std::size_t{c};
    set_u16le(&b[cells + 30], e);
    // A width is written just when its second byte lies before the trailer, which keeps the short
    // and oversized cases from writing past the end of the buffer.
    for (std::size_t i = 0; i < e && cells + 53 + 2 * i < total - 4; ++i)
        set_u16le(&b[cells + 52 + 2 * i], static_cast<std::uint16_t>(100 + i));
    return b;
}

// Bit 6 of the count byte marks parallel columns and the low five bits hold the count. So 0x42 is
// two parallel columns, 0x22 is two newspaper columns, and 0x3F asks for 31, over the limit of 24.
// A table needs 58 + 5c + 5e bytes: 83 for c = 2 and e = 3, with 82 refused.
TEST(FormatDecodeTest, ColumnAndTableCodes) {
    std::vector<std::uint16_t> widths3 = {100, 101, 102};
    // In a table cell, byte 6 with 0x42 yields 2, so bit 6 is not part of that number. Zero in
    // byte 6 or byte 7 is raised to 1.
    expect_decodes({
        {"parallel, one column", column_definition(0x41), std::nullopt},
        {"two parallel", column_definition(0x42), fk::ColumnDefinition{true, edges(2)}},
        {"24 newspaper", column_definition(0x18), fk::ColumnDefinition{false, edges(24)}},
        {"25 columns", column_definition(0x19), std::nullopt},
        {"byte 63 is not parallel", column_definition(0x3F), std::nullopt},
        {"byte 0x22", column_definition(0x22), fk::ColumnDefinition{false, edges(2)}},
        {"too short", column_definition(0x02, 201), std::nullopt},
        {"column definition subcode 2", variable_code(0xD2, 2, 202, {{101, 2}}), std::nullopt},
        {"table", table_definition(0, 3, 58 + 15), fk::TableDefinition{widths3}},
        {"table with skipped entries", table_definition(2, 3, 58 + 10 + 15), fk::TableDefinition{widths3}},
        {"table one short", table_definition(2, 3, 58 + 10 + 14), std::nullopt},
        {"table of no columns", table_definition(0, 0, 200), std::nullopt},
        {"table of 33 columns", table_definition(0, 33, 300), std::nullopt},
        {"table of 32 columns", table_definition(0, 32, 58 + 160), fk::TableDefinition{[] {
             std::vector<std::uint16_t> w;
             for (int i = 0; i < 32; ++i) w.push_back(static_cast<std::uint16_t>(100 + i));
             return w;
         }()}},
        {"table count c of 33", table_definition(33, 1, 400), std::nullopt},
        {"table under 58 bytes", variable_code(0xD2, 0x0B, 57), std::nullopt},
        {"row", variable_code(0xDC, 1, 18), fk::TableRow{}},
        {"row in a header", variable_code(0xDD, 1, 18), fk::TableRow{}},
        {"row too short", variable_code(0xDC, 1, 17), std::nullopt},
        {"cell", variable_code(0xDC, 0, 19, {{5, 4}, {6, 0x42}, {7, 3}}), fk::TableCell{4, 2, 3}},
        {"cell spans at least 1", variable_code(0xDC, 0, 19, {{5, 1}, {6, 0x40}, {7, 0}}), fk::TableCell{1, 1, 1}},
        {"cell too short", variable_code(0xDC, 0, 18), std::nullopt},
        {"0xDD subcode 0", variable_code(0xDD, 0, 19), std::nullopt},
        {"table off", variable_code(0xDC, 2, 17), fk::TableOff{}},
        {"table off in a header", variable_code(0xDD, 2, 21), fk::TableOff{}},
        {"table off too short", variable_code(0xDD, 2, 16), std::nullopt},
        {"0xDC subcode 3", variable_code(0xDC, 3, 30), std::nullopt},
    });
}

TEST(FormatDecodeTest, TruncatedBytesDecodeToNothing) {
    // Pieces of a code (as a damaged stream could give) are read with bounds
    // checks: every prefix of every code either decodes or gives nothing.
    const Bytes codes[] = {column_definition(0x42), table_definition(0, 3, 73), variable_code(0xD1, 1, 39),
                           paper(1, 1, 2, 0, 0, "Letter", "x"), tab_set(212, {{0, 5}}, {})};
    for (const Bytes& code : codes) {
        // The loop takes in the empty view as well as the complete code, so zero bytes must be
        // handled too.
        for (std::size_t n = 0; n <= code.size(); ++n) {
            ByteView piece(code.data(), n);
            auto decoded = decode_format_bytes({}, piece);
            if (decoded) {
                // The raw bytes must be the n bytes handed in, whatever length the code's own head
                // word states.
                EXPECT_EQ(decoded->raw, Bytes(piece.begin(), piece.end()));
            }
        }
    }
}

}  // namespace
}  // namespace vt
