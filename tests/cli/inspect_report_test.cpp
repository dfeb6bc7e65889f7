// The inspect report built in process, for documents a file on disk cannot
// reach in this build (WP 6.0 headers) or that are easier made directly.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/inspect_report.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {
namespace {

// The leading member of FormatCode stays empty and just the decoded font is filled in. Size counts
// fiftieths of a point: the 1234 used below is reported as 24.68 pt. A null name makes a font
// whose name is absent, which is not the same as an empty name.
FormatCode font_code(std::optional<std::string> name, std::uint16_t size) {
    format_kind::Font font;
    font.name = std::move(name);
    font.size = size;
    return FormatCode{{}, font};
}

// A report that fails is recorded as a test failure without stopping the caller, which then gets
// an empty list with no line to index. lines.error() is evaluated only when the check fails,
// because gtest streams the message in the failing branch.
std::vector<std::string> report(const LoadedDocument& loaded) {
    auto lines = inspect_report("p", loaded);
    EXPECT_TRUE(lines) << lines.error();
    return lines ? *lines : std::vector<std::string>{};
}

// A WP 6.x header of `size` bytes whose bytes 14 and 15 point at the index
// header at `index_at`.
LoadedDocument wp6_file(std::size_t size, std::uint16_t index_at) {
    LoadedDocument loaded;
    // The bytes are all zero, so an index count read from them is 0 until a test writes one. The
    // fields below are set directly; nothing here is parsed from the bytes.
    loaded.file.bytes = Bytes(size, 0);
    loaded.file.major_version = 2;
    loaded.file.minor_version = 1;
    loaded.file.product_type = 1;
    loaded.file.file_type = 10;
    // An offset equal to the file size leaves no document codes behind the header, hence the zero
    // editable elements the test expects.
    loaded.file.document_offset = static_cast<std::uint32_t>(size);
    loaded.file.reserved_word = index_at;
    return loaded;
}

TEST(InspectReport, MalformedMeansTheTokenizersMalformedStretches) {
    // Control characters, plain characters, single-byte and fixed-length
    // functions are ordinary tokens; only the stretches the tokenizer could
    // not read as functions count.
    const Bytes stream = {'a', 0x0A, 0x80, 0xC3, 0x0C, 0xC3, 0xD0, 0x00, 0x05, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05};
    // The expected count is taken from the token list by hand, so count_malformed_codes is checked
    // against the tokenizer's own tags.
    const auto tokens = tokenize_codes(stream);
    std::size_t by_hand = 0;
    for (const auto& token : tokens) by_hand += token.kind.tag == CodeTokenKindTag::Malformed;
    EXPECT_EQ(count_malformed_codes(tokens), by_hand);
    // These two bounds keep the comparison above from passing on an empty case: the stream must
    // give at least one malformed stretch and at least one ordinary token.
    EXPECT_GE(by_hand, 1u);
    EXPECT_LT(by_hand, tokens.size());
    EXPECT_EQ(count_malformed_codes(tokenize_codes(Bytes{'a', 'b', 0x0A, 0x80})), 0u);
}

TEST(InspectReport, StreamedCountsMatchTheTokenList) {
    // The fixed seed repeats the same streams from run to run with the same standard library, so a
    // failure can be reproduced. The failing stream is also printed in hex.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 300);
    for (int round = 0; round < 2000; ++round) {
        Bytes stream;
        for (int i = 0, n = length(rng); i < n; ++i) {
            // Lean on function bytes and short lengths so that functions
            // close, break and get cut off often.
            const int r = byte(rng);
            // Values of r below 128 give 0xC0 to 0xFF (65 gives 0xC1), 128 to 199 give 0 to 11
            // (130 gives 0x0A), and the rest draw a second, unrestricted byte. About half the
            // stream is therefore function bytes.
            stream.push_back(static_cast<std::uint8_t>(r < 128 ? 0xC0 + r % 0x40 : r < 200 ? r % 12 : byte(rng)));
        }
        const auto tokens = tokenize_codes(stream);
        const CodeCounts counts = count_codes(stream);
        // The streamed count must agree with the list on each stream, the empty one included,
        // since a length of 0 can be drawn.
        ASSERT_EQ(counts.tokens, tokens.size()) << hex_lower(stream);
        ASSERT_EQ(counts.malformed, count_malformed_codes(tokens)) << hex_lower(stream);
    }
}

TEST(InspectReport, WpSixLineReadsTheIndexCountOnlyInsideTheFile) {
    struct Case {
        std::size_t size;
        std::uint16_t index_at;
        std::uint16_t word;  // written at index_at + 2 when it fits
        std::string packets;
        bool warned;
    };
    // The reported number is one less than the stored word, so 7 gives 6, and both 1 and 0 give 0:
    // a zero word must not wrap to a huge count.
    const Case cases[] = {
        {64, 16, 7, "prefix packets: 6", false},
        {64, 16, 0, "prefix packets: 0", false},
        {64, 16, 1, "prefix packets: 0", false},
        {20, 16, 3, "prefix packets: 2", false},    // the word ends exactly at the end
        {19, 16, 3, "prefix packets: 0", true},     // one byte short
        {64, 65000, 3, "prefix packets: 0", true},  // far past the end
        {64, 65535, 3, "prefix packets: 0", true},  // the offset plus two overflows 16 bits
    };
    for (const auto& c : cases) {
        LoadedDocument loaded = wp6_file(c.size, c.index_at);
        // The word takes bytes index_at + 2 and index_at + 3. With index_at 16 it needs 20 bytes,
        // so size 20 gets the word and size 19 does not.
        if (static_cast<std::size_t>(c.index_at) + 4 <= c.size) {
            Bytes bytes(loaded.file.bytes.begin(), loaded.file.bytes.end());
            // Low byte first. The edit is made in a separate copy, which then replaces the file's
            // bytes.
            bytes[c.index_at + 2] = static_cast<std::uint8_t>(c.word);
            bytes[c.index_at + 3] = static_cast<std::uint8_t>(c.word >> 8);
            loaded.file.bytes = std::move(bytes);
        }
        const auto lines = report(loaded);
        // The warning adds a nineteenth line, and it comes last, so the fixed positions checked
        // below hold in both cases.
        ASSERT_EQ(lines.size(), 18u + (c.warned ? 1 : 0)) << c.size << "/" << c.index_at;
        EXPECT_EQ(lines[9], "document parser: WP 6.0 (validated framing; unsupported codes retained)");
        EXPECT_EQ(lines[10], "editable elements: 0");
        EXPECT_EQ(lines[11], c.packets) << c.size << "/" << c.index_at;
        if (c.warned) {
            EXPECT_EQ(lines.back(), "\twarning: index header at " + std::to_string(c.index_at) +
                                        " lies beyond the end of the file (" + std::to_string(c.size) + " bytes)");
        }
    }
}

TEST(InspectReport, InitialFormatComesFromInitialCodesAndLeadingFormats) {
    LoadedDocument loaded{blank_ru51_file(), {}};
    Document& doc = loaded.document;
    // The name holds an escape character, which must not reach the terminal as it is.
    doc.initial_codes.push_back(font_code(std::string("Times\x1b[31m Roman"), 1234));
    // Byte 7 lies outside the named values 0 to 4, so the report has to say Unknown.
    doc.elements.emplace_back(
        format_kind_of(FormatCode{{}, format_kind::Justification{JustificationValue::from_byte(7)}}));
    format_kind::PaperSize custom;
    custom.width = 12000;
    custom.height = 6000;
    doc.elements.emplace_back(format_kind_of(FormatCode{{}, custom}));
    format_kind::LeftRightMargins margins;
    margins.left = 600;
    margins.right = 1801;
    doc.elements.emplace_back(format_kind_of(FormatCode{{}, margins}));
    doc.elements.emplace_back(char_kind(U'x'));
    // After the first text element: counted, but not in the initial state.
    doc.elements.emplace_back(format_kind_of(FormatCode{{}, format_kind::Justification{JustificationValue::Left}}));
    // The three leading formats come before the character, so the initial state ends at index 3.
    EXPECT_EQ(initial_format_index(doc), 3u);

    const auto lines = report(loaded);
    ASSERT_EQ(lines.size(), 20u);
    // Three leading formats, one character and the late justification make five elements, four of
    // them formats. The font sits in initial_codes and is counted in neither line.
    EXPECT_EQ(lines[11], "editable elements: 5");
    EXPECT_EQ(lines[13], "formatting codes: 4");
    // Lengths are in 1/1200 inch: 12000 by 6000 is 10 by 5 inches. The literal is split because a
    // hex escape would otherwise take in the digit 5 that follows it.
    EXPECT_EQ(lines[15],
              "initial page: Custom 10.000\xc3\x97"
              "5.000 in (document)");
    // 1801 / 1200 is 1.5008, shown as 1.501. Top and bottom were never set and keep their 1-inch
    // default.
    EXPECT_EQ(lines[16], "initial margins: L 0.500 R 1.501 T 1.000 B 1.000 in");
    EXPECT_EQ(lines[17], "initial justification: Unknown");
    // The escape character appears as its visible symbol, U+241B, and the rest of the name is
    // kept.
    EXPECT_EQ(lines[19], "initial font: Times\xe2\x90\x9b[31m Roman 24.68 pt");
}

TEST(InspectReport, FontWithoutANameAndEveryJustificationName) {
    // 5 is the first byte past the named values and 255 the largest, so both ends of the unknown
    // range are tried.
    const std::pair<std::uint8_t, const char*> names[] = {{0, "Left"},    {1, "Full"},    {2, "Center"},   {3, "Right"},
                                                          {4, "Decimal"}, {5, "Unknown"}, {255, "Unknown"}};
    for (const auto& [byte, name] : names) {
        LoadedDocument loaded{blank_ru51_file(), {}};
        loaded.document.initial_codes.push_back(font_code(std::nullopt, 600));
        loaded.document.initial_codes.push_back(
            FormatCode{{}, format_kind::Justification{JustificationValue::from_byte(byte)}});
        const auto lines = report(loaded);
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines[17], std::string("initial justification: ") + name);
        // A missing name is reported as Unknown, while the size is still used: 600 / 50 is 12
        // points.
        EXPECT_EQ(lines[19], "initial font: Unknown 12.00 pt");
        // Initial codes alone do not make the paper the document's.
        EXPECT_EQ(lines[15],
                  "initial page: Letter 8.500\xc3\x97"
                  "11.000 in (Letter fallback)");
    }
}

TEST(InspectReport, ElementsInsideNotesAreNotCounted) {
    LoadedDocument loaded{blank_ru51_file(), {}};
    Subdocument note;
    note.kind = SubdocumentKind::Footnote;
    note.document.elements.emplace_back(format_kind_of(FormatCode{{}, format_kind::Columns{true}}));
    note.document.elements.emplace_back(format_kind_of(FormatCode{{}, format_kind::Columns{false}}));
    loaded.document.elements.emplace_back(subdocument_kind(std::move(note)));
    const auto lines = report(loaded);
    // The footnote counts as one element. Had the count gone into its contents, the lines would
    // read 3 and 2.
    EXPECT_EQ(lines[11], "editable elements: 1");
    EXPECT_EQ(lines[13], "formatting codes: 0");
}

}  // namespace
}  // namespace vt
