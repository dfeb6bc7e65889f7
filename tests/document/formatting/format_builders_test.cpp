/*
 * Checks the format code builders byte by byte against expected arrays, then decodes many of the
 * results to see that a code's bytes and its `kind` value agree. Expected arrays start as zeros
 * with listed runs laid over them, so a stray non-zero byte in a builder's output fails a
 * comparison. Builders that may refuse return an empty optional, and the tables pair such inputs
 * with the nearest accepted ones to fix the limits. Font codes need separate treatment because
 * their names can be recovered only with a catalogue, which the decoding helper therefore takes as
 * an argument. The tests share only constant data and can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"

namespace vt {
namespace {

namespace fk = format_kind;

// The expected bytes of a code: zeros except for the listed runs.
struct Run {
    // Counted from the start of the whole code, so the four header bytes are included.
    std::size_t offset;
    Bytes bytes;
};
// Runs are copied in list order, so where two overlap the later one wins. Each run must end within
// `size`, because the copy writes into a buffer that does not grow.
Bytes zeros_with(std::size_t size, const std::vector<Run>& runs) {
    Bytes out(size, 0);
    for (const auto& run : runs) std::copy(run.bytes.begin(), run.bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(run.offset));
    return out;
}
// Low byte first, as the 16-bit words of a code are stored: 2400 is 0x0960 and gives {0x60, 0x09}.
Bytes le(std::uint16_t v) { return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)}; }

// The text runs from `left` to `width - right`, so margins(0, 0, 540) gives a text area 540 wide.
// Members not set here keep the defaults of `FormatState`.
FormatState margins(std::uint16_t left, std::uint16_t right, std::uint16_t width = 10200) {
    FormatState s;
    s.left_margin = left;
    s.right_margin = right;
    s.paper_width = width;
    return s;
}

// Decoding a builder's bytes gives the builder's value.
void expect_decodes_to_itself(const FormatCode& code, std::span<const CatalogFont> fonts = {}) {
    // With the default empty `fonts`, a font code decodes without a name, so a named font value
    // needs a catalogue holding its entry to pass. The ASSERT below leaves only this helper; the
    // calling test goes on.
    auto decoded = decode_format_bytes(fonts, code.raw);
    ASSERT_TRUE(decoded.has_value()) << hex_lower(code.raw);
    EXPECT_TRUE(decoded->kind == code.kind) << "variant " << code.kind.index() << ": " << hex_lower(code.raw);
}

// One row of the exact-bytes table. The builder runs while the table is being filled, so `code`
// already holds its result, and an empty `code` must be paired with empty `bytes`.
struct BuilderCase {
    const char* what;
    std::optional<FormatCode> code;
    std::optional<Bytes> bytes;  // none: the builder refuses
    // False where the bytes cannot give back the whole value: a font name is not stored, and a
    // paper without a name is written as "Custom".
    bool decodes_to_itself = true;
};

// The expected values below rest on these defaults: the left margin is 1200 and the text ends at
// 9000, leaving 7800 units between them. Changing a default in `FormatState` changes the expected
// numbers in several tests.
const FormatState kDefault;

TEST(FormatBuildersTest, ExactBytes) {
    // The stops are deliberately out of order (2400, 600, 4800), since the expected bytes keep the
    // order given and do not sort by position. The 1200 is a separate member, written as the last
    // word before the trailer.
    const fk::TabSet two_tabs{{{TabType::from_nibble(1), 2400}, {TabType::from_nibble(9), 600}, {TabType{}, 4800}},
                              1200};
    // The longer codes share a frame: type, subtype and a 16-bit length, then at the end the same
    // length, subtype and type in reverse order. The length equals the offset of that trailer, so
    // it is the total size less 4: 0xC6 is 198 in a code of 202 bytes. Codes starting with 0xC1 or
    // 0xC2 have no length and just repeat their first byte at the end. When a size changes, both
    // length copies and the trailer offset must change with it.
    std::vector<BuilderCase> cases = {
        {"widow on", widow_orphan_code(true), Bytes{0x8A}},
        {"widow off", widow_orphan_code(false), Bytes{0x8B}},
        {"columns on", columns_code(true), Bytes{0x87}},
        {"columns off", columns_code(false), Bytes{0x88}},
        {"two columns", column_definition_code(kDefault, 2, false),
         zeros_with(202, {{0, {0xD2, 0x01, 0xC6, 0x00}},
                          {101, {2}},
                          {102, le(1200)},
                          {104, le(4950)},
                          {106, le(5250)},
                          {108, le(9000)},
                          {198, {0xC6, 0x00, 0x01, 0xD2}}})},
        {"three parallel columns", column_definition_code(margins(0, 0, 1500), 3, true),
         zeros_with(202, {{0, {0xD2, 0x01, 0xC6, 0x00}},
                          {101, {0x43}},
                          {102, le(0)},
                          {104, le(300)},
                          {106, le(600)},
                          {108, le(900)},
                          {110, le(1200)},
                          {112, le(1500)},
                          {198, {0xC6, 0x00, 0x01, 0xD2}}})},
        {"columns at the narrowest", column_definition_code(margins(0, 0, 540), 2, false),
         zeros_with(202, {{0, {0xD2, 0x01, 0xC6, 0x00}},
                          {101, {2}},
                          {104, le(120)},
                          {106, le(420)},
                          {108, le(540)},
                          {198, {0xC6, 0x00, 0x01, 0xD2}}})},
        {"columns too narrow", column_definition_code(margins(0, 0, 539), 2, false), std::nullopt},
        {"gutters wider than the text", column_definition_code(margins(0, 0, 299), 2, false), std::nullopt},
        {"margins past the paper", column_definition_code(margins(6000, 6000), 2, false), std::nullopt},
        {"24 columns on Letter", column_definition_code(kDefault, 24, false), std::nullopt},
        {"one column", column_definition_code(kDefault, 1, false), std::nullopt},
        {"25 columns", column_definition_code(margins(0, 0, 65535), 25, false), std::nullopt},
        {"Courier (PS)", font_change_code("Courier (PS)", 600),
         zeros_with(39, {{0, {0xD1, 0x01, 0x23, 0x00}},
                         {5, le(600)},
                         {21, {0xC9}},
                         {23, le(0x1D0C)},
                         {32, le(600)},
                         {34, {0x40}},
                         {35, {0x23, 0x00, 0x01, 0xD1}}}),
         false},
        {"Times New Roman", font_change_code("Times New Roman", 1200),
         zeros_with(39, {{0, {0xD1, 0x01, 0x23, 0x00}},
                         {5, le(1200)},
                         {21, {0x54}},
                         {23, le(0x361C)},
                         {32, le(1200)},
                         {34, {0x40}},
                         {35, {0x23, 0x00, 0x01, 0xD1}}}),
         false},
        {"empty prefix", font_change_code(" (x)", 600),
         zeros_with(39, {{0, {0xD1, 0x01, 0x23, 0x00}},
                         {5, le(600)},
                         {23, le(0x0179)},
                         {32, le(600)},
                         {34, {0x40}},
                         {35, {0x23, 0x00, 0x01, 0xD1}}}),
         false},
        {"font name with a tab", font_change_code("Courier\tPS", 600), std::nullopt},
        {"font name of 81 bytes", font_change_code(std::string(81, 'A'), 600), std::nullopt},
        {"empty font name", font_change_code("", 600), std::nullopt},
        {"non-ASCII font name", font_change_code("Caf\xC3\xA9", 600), std::nullopt},
        {"new font of a size", resized_font_code(std::nullopt, 480),
         zeros_with(39, {{0, {0xD1, 0x01, 0x23, 0x00}},
                         {5, le(480)},
                         {32, le(480)},
                         {34, {0x40}},
                         {35, {0x23, 0x00, 0x01, 0xD1}}})},
        {"resizing a code of another kind", resized_font_code(columns_code(true), 480),
         zeros_with(39, {{0, {0xD1, 0x01, 0x23, 0x00}},
                         {5, le(480)},
                         {32, le(480)},
                         {34, {0x40}},
                         {35, {0x23, 0x00, 0x01, 0xD1}}})},
        {"line height", format_function_code(fk::LineHeight{300}),
         zeros_with(12, {{0, {0xD0, 0x00, 0x08, 0x00}}, {6, le(300)}, {8, {0x08, 0x00, 0x00, 0xD0}}})},
        {"margins", format_function_code(fk::LeftRightMargins{1500, 900}),
         zeros_with(16, {{0, {0xD0, 0x01, 0x0C, 0x00}},
                         {8, le(1500)},
                         {10, le(900)},
                         {12, {0x0C, 0x00, 0x01, 0xD0}}})},
        {"spacing", format_function_code(fk::LineSpacing{384}),
         zeros_with(12, {{0, {0xD0, 0x02, 0x08, 0x00}}, {6, le(384)}, {8, {0x08, 0x00, 0x02, 0xD0}}})},
        {"top and bottom", format_function_code(fk::TopBottomMargins{600, 700}),
         zeros_with(16, {{0, {0xD0, 0x05, 0x0C, 0x00}},
                         {8, le(600)},
                         {10, le(700)},
                         {12, {0x0C, 0x00, 0x05, 0xD0}}})},
        {"justification", format_function_code(fk::Justification{JustificationValue::Decimal}),
         zeros_with(10, {{0, {0xD0, 0x06, 0x06, 0x00}}, {5, {4}}, {6, {0x06, 0x00, 0x06, 0xD0}}})},
        {"unknown justification", format_function_code(fk::Justification{JustificationValue::from_byte(7)}),
         zeros_with(10, {{0, {0xD0, 0x06, 0x06, 0x00}}, {5, {7}}, {6, {0x06, 0x00, 0x06, 0xD0}}})},
        {"page number", format_function_code(fk::PageNumberPosition{PageNumberPlace::BottomRight, 720}),
         zeros_with(14, {{0, {0xD0, 0x08, 0x0A, 0x00}}, {7, {7}}, {8, le(720)}, {10, {0x0A, 0x00, 0x08, 0xD0}}})},
        {"unknown page number", format_function_code(fk::PageNumberPosition{PageNumberPlace::from_byte(12), 0}),
         zeros_with(14, {{0, {0xD0, 0x08, 0x0A, 0x00}}, {7, {12}}, {10, {0x0A, 0x00, 0x08, 0xD0}}})},
        {"tab set", format_function_code(two_tabs),
         [] {
             // 0xD0 serves twice here: as the type byte, and as the length 208, the offset of the
             // trailer.
             Bytes b = zeros_with(212, {{0, {0xD0, 0x04, 0xD0, 0x00}}, {208, {0xD0, 0x00, 0x04, 0xD0}}});
             // Bytes 4 to 83 stay 0xFF even when the set has stops; these go into the second
             // block, which starts at 104.
             std::fill(b.begin() + 4, b.begin() + 84, 0xFF);
             // Room for 40 positions of two bytes each. Slots past the last stop keep 0xFFFF, and
             // 40 is also why the set of 41 stops is refused.
             std::fill(b.begin() + 104, b.begin() + 184, 0xFF);
             set_u16le(&b[104], 2400);
             set_u16le(&b[106], 600);
             set_u16le(&b[108], 4800);
             // Tab types are packed two to a byte with the earlier stop in the low nibble: types 1
             // and 9 make 0x91. The third stop's default type is 0, so byte 185 stays zero.
             b[184] = 0x91;
             set_u16le(&b[204], 0xFFFF);
             set_u16le(&b[206], 1200);
             return b;
         }()},
        {"empty tab set", format_function_code(fk::TabSet{}),
         [] {
             Bytes b = zeros_with(212, {{0, {0xD0, 0x04, 0xD0, 0x00}}, {208, {0xD0, 0x00, 0x04, 0xD0}}});
             std::fill(b.begin() + 4, b.begin() + 84, 0xFF);
             std::fill(b.begin() + 104, b.begin() + 184, 0xFF);
             // Without the separate value both words here are 0xFFFF; in the set above the second
             // of them holds 1200.
             std::fill(b.begin() + 204, b.begin() + 208, 0xFF);
             return b;
         }()},
        {"41 tab stops", format_function_code(fk::TabSet{std::vector<TabStop>(41, TabStop{TabType{}, 5}), {}}),
         std::nullopt},
        {"paper, orientation 1", format_function_code(fk::PaperSize{"A4", PaperOrientation::from_byte(1), 9920, 14030}),
         zeros_with(251, {{0, {0xD0, 0x0B, 0xF7, 0x00}},
                          {99, le(9920)},
                          {101, le(14030)},
                          {104, {2, 'A', '4'}},
                          {146, le(9920)},
                          {148, le(14030)},
                          {151, {2, 'A', '4'}},
                          {193, {1}},
                          {247, {0xF7, 0x00, 0x0B, 0xD0}}})},
        {"paper, orientation 0, no name",
         format_function_code(fk::PaperSize{std::nullopt, PaperOrientation::from_byte(0), 13200, 10200}),
         zeros_with(251, {{0, {0xD0, 0x0B, 0xF7, 0x00}},
                          {99, le(10200)},
                          {101, le(13200)},
                          {104, {6, 'C', 'u', 's', 't', 'o', 'm'}},
                          {146, le(10200)},
                          {148, le(13200)},
                          {151, {6, 'C', 'u', 's', 't', 'o', 'm'}},
                          {247, {0xF7, 0x00, 0x0B, 0xD0}}}),
         false},
        {"paper of zero height", format_function_code(fk::PaperSize{"A4", PaperOrientation{}, 9920, 0}), std::nullopt},
        {"paper of zero width", format_function_code(fk::PaperSize{"A4", PaperOrientation{}, 0, 9920}), std::nullopt},
        {"paper name of 41 bytes", format_function_code(fk::PaperSize{std::string(41, 'a'), {}, 1, 1}), std::nullopt},
        {"non-ASCII paper name", format_function_code(fk::PaperSize{"B\xC3\xA9", {}, 1, 1}), std::nullopt},
        {"font kind", format_function_code(fk::Font{"Courier", 600}), std::nullopt},
        {"column kind", format_function_code(fk::Columns{true}), std::nullopt},
        {"flush right", tab_align_code(kDefault, true),
         Bytes{0xC1, 0x6A, 0x00, 0x00, 0x28, 0x23, 0x00, 0x00, 0xC1}},
        {"centre", tab_align_code(kDefault, false), Bytes{0xC1, 0xE2, 0x00, 0x00, 0xEC, 0x13, 0x00, 0x00, 0xC1}},
        {"flush right past the paper", tab_align_code(margins(1200, 11000), true),
         Bytes{0xC1, 0x6A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1}},
        {"centre with the margins past the paper", tab_align_code(margins(40000, 40000), false),
         Bytes{0xC1, 0xE2, 0x00, 0x00, 0x40, 0x9C, 0x00, 0x00, 0xC1}},
        {"indent", indent_code(kDefault, 2400, 0),
         Bytes{0xC2, 0x00, 0xB0, 0x04, 0xB0, 0x04, 0x60, 0x09, 0x00, 0x00, 0xC2}},
        {"left and right indent", indent_code(kDefault, 3000, 1),
         Bytes{0xC2, 0x01, 0x08, 0x07, 0xB0, 0x04, 0xB8, 0x0B, 0x00, 0x00, 0xC2}},
        {"indent left of the margin", indent_code(kDefault, 600, 0),
         Bytes{0xC2, 0x00, 0x00, 0x00, 0xB0, 0x04, 0x58, 0x02, 0x00, 0x00, 0xC2}},
        {"indent amount capped", indent_code(margins(0, 0), 65535, 0),
         Bytes{0xC2, 0x00, 0xFF, 0x7F, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xC2}},
    };
    for (const auto& c : cases) {
        // An ASSERT, because the lines below dereference both optionals. A builder that accepts
        // what it should refuse, or the reverse, ends the test here with the name of the case.
        ASSERT_EQ(c.code.has_value(), c.bytes.has_value()) << c.what;
        // Both sides are empty, so the refusal was the expected result and there is nothing left
        // to compare.
        if (!c.code) continue;
        // Compared as hex text so that a failure prints both codes readably and the differing
        // offset can be counted off.
        EXPECT_EQ(hex_lower(c.code->raw), hex_lower(*c.bytes)) << c.what;
        if (c.decodes_to_itself) expect_decodes_to_itself(*c.code);
    }
}

// Checks the `kind` a builder returns next to its bytes. Callers may read the value without
// decoding, so it has to be right in its own right.
TEST(FormatBuildersTest, BuilderValues) {
    auto columns = column_definition_code(kDefault, 2, true);
    ASSERT_TRUE(columns);
    // Columns are separated by gutters of 300: 7800 less one gutter is 7500, or 3750 per column,
    // so they span 1200 to 4950 and 5250 to 9000. The narrowest column accepted is 120, which is
    // why a width of 540 passes for two columns and 539, giving 119, does not. The 25-column case
    // has ample width and is refused for its count.
    EXPECT_TRUE(columns->kind == FormatKind(fk::ColumnDefinition{true, {{1200, 4950}, {5250, 9000}}}));

    auto font = font_change_code("Courier (PS)", 600);
    ASSERT_TRUE(font);
    // The value keeps the full name although the bytes do not. 0xC9 is the number also expected at
    // byte 21 of this font's code in the exact-bytes table.
    EXPECT_TRUE(font->kind == FormatKind(fk::Font{"Courier (PS)", 600, 0, 0x40, 0, 0, 0xC9}));

    auto right = tab_align_code(kDefault, true);
    // Flush right puts the position at the right edge of the text, 9000. If the right margin
    // exceeds the paper the position becomes 0 instead of wrapping around, as the case with
    // margins 1200 and 11000 shows.
    EXPECT_TRUE(right.kind == FormatKind(fk::TabAlign{.align_type = 1,
                                                      .auto_ = true,
                                                      .right = true,
                                                      .bit4 = false,
                                                      .margins = true,
                                                      .from = 0,
                                                      .position = 9000,
                                                      .word6 = 0}));
    auto centre = tab_align_code(kDefault, false);
    // The centre is midway between the text edges: (1200 + 9000) / 2 = 5100. With both margins at
    // 40000 no text width is left, and the exact-bytes table expects the left margin itself,
    // 0x9C40.
    EXPECT_TRUE(centre.kind == FormatKind(fk::TabAlign{.align_type = 3,
                                                       .auto_ = true,
                                                       .right = false,
                                                       .bit4 = false,
                                                       .margins = true,
                                                       .from = 0,
                                                       .position = 5100,
                                                       .word6 = 0}));
    auto indent = indent_code(kDefault, 3000, 1);
    // The amount is the distance from the left margin to the position: 3000 - 1200 = 1800. A
    // position left of the margin gives an amount of 0, and a larger distance is capped at 0x7FFF,
    // while the position itself is stored uncut in both cases.
    EXPECT_TRUE(
        indent.kind ==
        FormatKind(fk::Indent{
            .both_sides = true, .bit4 = false, .amount = 1800, .left_margin = 1200, .position = 3000, .word8 = 0}));
    // The value of a builder is what its bytes say, also for other flags.
    expect_decodes_to_itself(indent_code(kDefault, 3000, 0x10));
    // Bits 0 and 4 together, so that neither flag hides the other when the code is read back.
    expect_decodes_to_itself(indent_code(kDefault, 3000, 0x11));

    // The given kind comes back unchanged.
    const fk::PaperSize paper{std::nullopt, PaperOrientation::from_byte(0), 13200, 10200};
    // The name stays empty in the value although the bytes say "Custom", so this value differs
    // from what decoding the same bytes gives.
    EXPECT_TRUE(format_function_code(paper)->kind == FormatKind(paper));
}

// Font names are not kept in the code: they come back only through the
// catalogue, by the prefix hash.
TEST(FormatBuildersTest, FontCodesDecodeThroughTheCatalogue) {
    auto code = font_change_code("Courier (PS)", 600);
    ASSERT_TRUE(code);
    auto without = decode_format_bytes({}, code->raw);
    ASSERT_TRUE(without);
    // A missing catalogue does not make decoding fail; only the name is left out.
    EXPECT_EQ(std::get<fk::Font>(without->kind).name, std::nullopt);
    // Helvetica comes first with different numbers, so the decoder has to pick the matching entry
    // and cannot simply take the first one.
    const std::vector<CatalogFont> catalogue = {{"Helvetica", 7, 0x11}, {"Courier (PS)", 0, 0xC9}};
    expect_decodes_to_itself(*code, catalogue);
}

// Papers: no name reads back as "Custom"; orientation 1 keeps width and
// height, orientation 0 stores them the other way round; a stored orientation
// byte of another value is written back as it was.
TEST(FormatBuildersTest, PaperSizesDecodeBack) {
    // Input and expected result are kept apart because a paper without a name does not come back
    // equal to what was given.
    struct Case {
        fk::PaperSize paper;
        fk::PaperSize decoded;
    };
    // The 40-character name is the longest accepted, as 41 bytes are refused in the exact-bytes
    // table. Width and height come back as given in every row, so the swap made for orientation 0
    // when writing has to be undone when reading.
    const Case cases[] = {
        {{std::nullopt, PaperOrientation::from_byte(0), 13200, 10200},
         {"Custom", PaperOrientation::from_byte(0), 13200, 10200}},
        {{"Letter", PaperOrientation::from_byte(1), 10200, 13200},
         {"Letter", PaperOrientation::from_byte(1), 10200, 13200}},
        {{std::string(40, 'n'), PaperOrientation::from_byte(5), 100, 200},
         {std::string(40, 'n'), PaperOrientation::from_byte(5), 100, 200}},
    };
    for (const auto& c : cases) {
        auto code = format_function_code(c.paper);
        ASSERT_TRUE(code);
        auto decoded = decode_format_bytes({}, code->raw);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(std::get<fk::PaperSize>(decoded->kind), c.decoded);
    }
}

// Resizing patches the existing bytes and changes nothing but the two copies of the size, the
// width word and the flags.
TEST(FormatBuildersTest, ResizedFontCodes) {
    auto base = font_change_code("Courier", 600);
    ASSERT_TRUE(base);
    struct Case {
        std::uint16_t old_size;
        std::uint16_t word7;
        std::uint16_t new_size;
        std::uint16_t expected_word7;
    };
    // The width word becomes word7 * new size / old size: 1000 * 300 / 600 = 500. For 60000 * 200
    // / 100 the result is 120000, which does not fit in 16 bits and is held at 0xFFFF. An old size
    // of 0 must not be used as a divisor.
    const Case cases[] = {
        {600, 1000, 1200, 2000},                           // twice the size, twice the width word
        {600, 1000, 300, 500},     {0, 1000, 1200, 1000},  // no old size: left as it was
        {100, 60000, 200, 0xFFFF},                         // capped
        {600, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        FormatCode existing = *base;
        // Only the bytes get the old size; the value still says 600. The capped row depends on
        // this, since 60000 * 200 / 600 would be just 20000.
        set_u16le(&existing.raw[5], c.old_size);
        set_u16le(&existing.raw[7], c.word7);
        existing.raw[34] = 0x55;  // the bytes' flags give way to the value's
        auto& font = std::get<fk::Font>(existing.kind);
        // These three fields now differ from the bytes. The expected bytes start as a copy of
        // `existing.raw`, so the test requires that they are carried over in the value and not
        // written into the code.
        font.match_word = 9;
        font.font_number = 4;
        font.byte4 = 2;
        FormatCode resized = resized_font_code(existing, c.new_size);
        Bytes expected = existing.raw;
        set_u16le(&expected[5], c.new_size);
        set_u16le(&expected[7], c.expected_word7);
        // The size is stored twice, at 5 and at 32, and both copies have to follow.
        set_u16le(&expected[32], c.new_size);
        // 0x40 is the flags value that `font_change_code` put in the base font, and it replaces
        // the 0x55 planted in the bytes.
        expected[34] = 0x40;
        EXPECT_EQ(hex_lower(resized.raw), hex_lower(expected)) << c.old_size << " " << c.word7;
        fk::Font value = font;
        value.size = c.new_size;
        EXPECT_EQ(std::get<fk::Font>(resized.kind), value);
    }
    // A font value without the bytes of a font code cannot be patched: a new
    // nameless code is made.
    FormatCode stub{Bytes{0xD1, 0x01}, fk::Font{"Courier", 600, 1, 0x48, 0, 0, 0}};
    FormatCode fresh = resized_font_code(stub, 700);
    EXPECT_EQ(fresh.raw, resized_font_code(std::nullopt, 700).raw);
    EXPECT_EQ(std::get<fk::Font>(fresh.kind).name, std::nullopt);

    // A longer font code keeps its length and the bytes past 39.
    FormatCode longer = *base;
    // Inserted just ahead of the four trailer bytes, so the new bytes occupy 35 to 37 and the
    // trailer moves to 38.
    longer.raw.insert(longer.raw.begin() + 35, {1, 2, 3});
    FormatCode resized = resized_font_code(longer, 700);
    EXPECT_EQ(resized.raw.size(), 42u);
    // The second inserted byte, showing that resizing does not cut the code to 39 bytes or write a
    // fresh trailer at 35.
    EXPECT_EQ(resized.raw[36], 2);
}

// A font code read from a file, resized, reads back as the resized value:
// the catalogue fields stay in the bytes, the size and flags follow.
TEST(FormatBuildersTest, ResizedFileFontCodesDecodeBack) {
    const std::vector<CatalogFont> catalogue = {{"Helvetica", 7, 0x11}, {"Courier (PS)", 0x0302, 0xC9}};
    // Takes a built code as the base and overwrites single fields to imitate one from a file, with
    // values the builder itself does not write.
    Bytes raw = font_change_code("Courier (PS)", 600)->raw;
    raw[4] = 3;                   // byte4
    raw[29] = 1;                  // font number
    set_u16le(&raw[30], 0x0302);  // match word
    raw[34] = 0x48;               // flags
    set_u16le(&raw[7], 900);
    // Decoded with the catalogue so that the value has its name; the match word 0x0302 set above
    // agrees with the catalogue entry.
    auto existing = decode_format_bytes(catalogue, raw);
    ASSERT_TRUE(existing);
    ASSERT_EQ(std::get<fk::Font>(existing->kind).name, "Courier (PS)");
    const FormatCode resized = resized_font_code(*existing, 1200);
    // The width word grows with the size: 900 * 1200 / 600 = 1800.
    EXPECT_EQ(get_u16le(&resized.raw[7]), 1800);
    // Decoding read 0x48 into the value, and resizing writes the value's flags, so a file's own
    // flags survive instead of turning into the 0x40 of a new code.
    EXPECT_EQ(resized.raw[34], 0x48);
    expect_decodes_to_itself(resized, catalogue);
    // Without the catalogue the name is not in the bytes.
    EXPECT_EQ(std::get<fk::Font>(decode_format_bytes({}, resized.raw)->kind).name, std::nullopt);
}

// A table is a flat list of codes: one definition, then for each row a row code followed by its
// cells, and one closing code.
TEST(FormatBuildersTest, TableCodes) {
    auto codes = table_codes(kDefault, 3, 2);
    ASSERT_TRUE(codes);
    // One definition, two rows of 1 + 3 codes, and the closing code: 1 + 2 * 4 + 1 = 10.
    ASSERT_EQ(codes->size(), 10u);
    // The text width is shared equally: 7800 / 3 = 2600 for each of the three width words starting
    // at 52.
    const Bytes definition = zeros_with(73, {{0, {0xD2, 0x0B, 0x45, 0x00}},
                                             {28, {3}},
                                             {30, le(3)},
                                             {36, le(60)},
                                             {38, le(60)},
                                             {52, le(2600)},
                                             {54, le(2600)},
                                             {56, le(2600)},
                                             {69, {0x45, 0x00, 0x0B, 0xD2}}});
    const Bytes row = zeros_with(24, {{0, {0xDC, 0x01, 0x14, 0x00}},
                                      {8, {3}},
                                      {11, {0x86}},
                                      {12, {9, 9, 9, 9, 9, 9}},
                                      {20, {0x14, 0x00, 0x01, 0xDC}}});
    // Byte 5 is the column index, counted from 0, and the two ones after it match the last two
    // members of `TableCell`. No row number is stored, so the same cell bytes serve every row.
    auto cell = [](std::uint8_t j) {
        return zeros_with(19, {{0, {0xDC, 0x00, 0x0F, 0x00, 0x10, j, 1, 1}}, {15, {0x0F, 0x00, 0x00, 0xDC}}});
    };
    // The word at 8 is the number of rows less one, here 1 for two rows.
    const Bytes off =
        zeros_with(21, {{0, {0xDC, 0x02, 0x11, 0x00}}, {8, le(1)}, {14, {3}}, {17, {0x11, 0x00, 0x02, 0xDC}}});
    const std::vector<Bytes> expected = {definition, row,     cell(0), cell(1), cell(2),
                                         row,        cell(0), cell(1), cell(2), off};
    // Must stay in step with `expected`, as the loop below uses one index for both lists.
    const std::vector<FormatKind> kinds = {
        fk::TableDefinition{{2600, 2600, 2600}},
        fk::TableRow{},
        fk::TableCell{0, 1, 1},
        fk::TableCell{1, 1, 1},
        fk::TableCell{2, 1, 1},
        fk::TableRow{},
        fk::TableCell{0, 1, 1},
        fk::TableCell{1, 1, 1},
        fk::TableCell{2, 1, 1},
        fk::TableOff{},
    };
    // Safe to index both lists by `codes->size()` only because the size was asserted to be 10
    // above.
    for (std::size_t i = 0; i < codes->size(); ++i) {
        EXPECT_EQ(hex_lower((*codes)[i].raw), hex_lower(expected[i])) << i;
        EXPECT_TRUE((*codes)[i].kind == kinds[i]) << i;
        expect_decodes_to_itself((*codes)[i]);
    }

    // An empty `count` means that the table is refused.
    struct Limit {
        FormatState state;
        std::uint8_t columns;
        std::uint16_t rows;
        std::optional<std::size_t> count;
    };
    // Accepted tables have 1 to 32 columns and 1 to 1000 rows, with columns at least 120 wide: a
    // text width of 240 allows two, while 239 leaves 119 each and is refused. The counts follow 1
    // + rows * (columns + 1) + 1, so two columns and 1000 rows give 3002 codes. Margins that leave
    // no text are refused even for a single cell.
    const Limit limits[] = {
        {kDefault, 1, 1, 4},
        {kDefault, 32, 1, 1 + 33 + 1},
        {kDefault, 2, 1000, 1 + 1000 * 3 + 1},
        {kDefault, 33, 1, std::nullopt},
        {kDefault, 0, 1, std::nullopt},
        {kDefault, 1, 0, std::nullopt},
        {kDefault, 1, 1001, std::nullopt},
        {margins(0, 0, 240), 2, 1, 5},
        {margins(0, 0, 239), 2, 1, std::nullopt},
        {margins(9000, 9000), 1, 1, std::nullopt},
    };
    for (const auto& l : limits) {
        auto got = table_codes(l.state, l.columns, l.rows);
        ASSERT_EQ(got.has_value(), l.count.has_value()) << int(l.columns) << "x" << l.rows;
        if (got) {
            EXPECT_EQ(got->size(), *l.count);
        }
    }
    // The largest table still decodes: 32 columns, every width read back.
    auto wide = table_codes(kDefault, 32, 1);
    ASSERT_TRUE(wide);
    // Only the definition and the closing code are decoded here; row and cell codes were covered
    // by the small table above.
    expect_decodes_to_itself(wide->front());
    expect_decodes_to_itself(wide->back());
    auto last = table_codes(kDefault, 1, 1000);
    ASSERT_TRUE(last);
    // The last row's index in the closing code at the row limit: 1000 - 1 = 999, which needs both
    // bytes of the word.
    EXPECT_EQ(get_u16le(&last->back().raw[8]), 999);
}

}  // namespace
}  // namespace vt
