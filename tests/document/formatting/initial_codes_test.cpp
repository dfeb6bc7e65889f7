/*
 * Follows formatting codes from a stream or a file to a page set-up. tokenize_codes splits the
 * bytes into tokens and decode_format_code picks the formatting functions among them, while
 * decode_initial_codes gives the codes held in the first index entry of type 3. The real files are
 * parsed first and their codes then folded into a FormatState. Kinds are compared by their index
 * in the FormatKind variant, so reordering its alternatives changes the expected numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/formatting/format_decode.hpp"
#include "document/formatting/format_state.hpp"
#include "document/formatting/format_test_support.hpp"
#include "document/formatting/initial_codes.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

namespace fk = format_kind;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<std::size_t> variants(const std::vector<FormatCode>& codes) {
    std::vector<std::size_t> out;
    for (const auto& c : codes) out.push_back(c.kind.index());
    return out;
}

// Only functions are formatting codes; a malformed stretch never is, even
// when its bytes begin like one.
TEST(FormatTokenDecodeTest, OnlyWellFormedFunctionsDecode) {
    const Bytes margins = test::with_u16(test::variable_code(0xD0, 1, 16), 8, 1500);
    Bytes bad_gate = margins;
    // The closing byte no longer matches the opening 0xD0, which makes the whole stretch malformed
    // although its head is intact.
    bad_gate.back() = 0xD1;
    // Offsets add up part by part: 0x81 is at 2, the tab align at 4, the margins at 4 + 9 = 13,
    // the damaged copy at 29, the end indent at 29 + 16 = 45 and 0x8F at 52. Text, 0x84, the
    // damaged copy and the cut-off indent give no code.
    const Bytes stream = concat({
        {0x41, 0x0A, 0x81, 0x84},
        {0xC1, 0xE2, 0, 0, 0xEC, 0x13, 0, 0, 0xC1},
        margins,
        bad_gate,
        {0xC6, 0, 0, 0, 0, 0xC6},
        {0x00, 0x8F},
        {0xC2, 1, 2},  // truncated indent
    });
    std::vector<std::size_t> found;
    std::vector<std::size_t> offsets;
    for (const CodeToken& token : tokenize_codes(stream)) {
        if (auto code = decode_format_code({}, token)) {
            found.push_back(code->kind.index());
            offsets.push_back(token.offset);
            EXPECT_EQ(code->raw, token.bytes);
        }
    }
    EXPECT_EQ(found, (std::vector<std::size_t>{21, 18, 9, 7, 20}));
    EXPECT_EQ(offsets, (std::vector<std::size_t>{2, 4, 13, 45, 52}));
}

// The document offset is set to the end of the bytes, so all of them count as the area before the
// document. It is read from file.bytes because the parameter has been moved from by then.
WpFile file_with(std::vector<PrefixIndexEntry> entries, Bytes bytes) {
    WpFile file;
    file.index.entries = std::move(entries);
    file.bytes = std::move(bytes);
    file.document_offset = static_cast<std::uint32_t>(file.bytes.size());
    return file;
}

TEST(InitialCodesTest, FirstPacketOfTypeThree) {
    // The two text bytes and the extended character sit between the codes to show that they are
    // passed over without ending the scan. The packet is 16 + 2 + 10 + 5 + 10 = 43 bytes long.
    const Bytes packet = concat({
        test::with_u16(test::with_u16(test::variable_code(0xD0, 1, 16), 8, 1000), 10, 1100),
        {0x41, 0x20},
        test::variable_code(0xD0, 6, 10, {{5, 3}}),
        {0x8A, 0xC0, 0x29, 0x01, 0xC0},
        test::variable_code(0xD0, 6, 10, {{5, 0}}),
    });
    const Bytes other = test::variable_code(0xD0, 2, 12, {{6, 0x80}});
    Bytes bytes(100, 0);
    bytes.insert(bytes.end(), packet.begin(), packet.end());  // at 100
    bytes.insert(bytes.end(), other.begin(), other.end());    // after it
    const auto packet_length = static_cast<std::uint32_t>(packet.size());
    const auto other_offset = 100 + packet_length;

    struct Case {
        const char* what;
        std::vector<PrefixIndexEntry> entries;
        std::vector<std::size_t> variants;
    };
    // An entry is type, length, offset. The first entry of type 3 decides even when it is
    // unusable: 13 bytes at 143 end at 156, one past the 155 bytes there are, and the good packet
    // behind it is not tried. In the overflow case 0xFFFFFFFF + 2 would wrap to 1 in 32 bits and
    // look as if it were in range.
    const Case cases[] = {
        {"one packet", {{12, 10, 20}, {3, packet_length, 100}}, {9, 13, 2, 13}},
        {"the first of two", {{3, 12, other_offset}, {3, packet_length, 100}}, {10}},
        {"none", {{12, 10, 20}}, {}},
        {"past the end", {{3, 13, other_offset}, {3, packet_length, 100}}, {}},
        {"offset overflows", {{3, 0xFFFFFFFF, 2}}, {}},
        {"empty packet", {{3, 0, 100}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(variants(decode_initial_codes({}, file_with(c.entries, bytes))), c.variants) << c.what;

    auto codes = decode_initial_codes({}, file_with({{3, packet_length, 100}}, bytes));
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_TRUE(codes[0].kind == FormatKind(fk::LeftRightMargins{1000, 1100}));
    EXPECT_EQ(codes[0].raw, Bytes(packet.begin(), packet.begin() + 16));
}

// The initial codes of the real WP 5.0 and 5.1 files give their page set-up.
TEST(InitialCodesTest, RealFiles) {
    struct Case {
        const char* path;
        std::vector<std::size_t> variants;
        const char* paper;
        std::uint16_t width;
        std::uint16_t height;
    };
    const Case cases[] = {
        {"corpus/testWordPerfect_50.doc", {9, 12, 21, 11}, "Letter", 10200, 13200},
        {"corpus/testWordPerfect_51_52.doc", {9, 12, 13, 14, 11}, "A4", 9921, 14031},
    };
    for (const auto& c : cases) {
        auto file = parse_wp_file(test::read_file(test::data_path(c.path)));
        ASSERT_TRUE(file.has_value()) << c.path;
        auto codes = decode_initial_codes({}, *file);
        EXPECT_EQ(variants(codes), c.variants) << c.path;
        FormatState state;
        // The order matters, as later codes overwrite earlier ones.
        for (const auto& code : codes) apply_format_code(state, code);
        EXPECT_EQ(state.left_margin, 1180) << c.path;
        EXPECT_EQ(state.right_margin, 1180) << c.path;
        EXPECT_EQ(state.paper_name, c.paper) << c.path;
        EXPECT_EQ(state.paper_width, c.width) << c.path;
        EXPECT_EQ(state.paper_height, c.height) << c.path;
        // The default is Full, so Left has to come from the codes: variant 21 in the first file
        // and variant 13 in the second.
        EXPECT_EQ(state.justification, JustificationValue::Left) << c.path;
        // The size is asserted before the next line indexes the list.
        ASSERT_EQ(state.tabs.size(), 40u) << c.path;
        EXPECT_EQ(state.tabs[1].position, 473) << c.path;
    }
}

}  // namespace
}  // namespace vt
