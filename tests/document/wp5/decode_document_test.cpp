/*
 * Decodes small hand-built document areas and checks the elements that come out: their kind, the
 * source bytes they keep for saving, and the run group that ties characters of one WPU8 record
 * together. Most areas are appended to the blank file by the fixture, parsed, and passed to
 * decode_document. Later tests cover the order of refusals, a replaced area and the stop flag. The
 * last one compares the two lower-level decoders directly, with no file around the area.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec_fixture.hpp"
#include "document/equation_box/equation_box.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {
namespace {

using test::ascii;
using test::concat;
using test::decode_area;
using test::file_with_area;

TEST(DecodeDocument, PlainTextKeepsEachByte) {
    const Document d = decode_area(ascii("Hello\n"));
    ASSERT_EQ(d.elements.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(d.elements[i].kind, char_kind(static_cast<char32_t>("Hello"[i])));
        // The view points into a temporary that lives until the end of this statement, so it must
        // not be stored.
        EXPECT_EQ(d.elements[i].source_bytes, (ByteView(ascii("Hello")).subspan(i, 1)));
        // Plain characters belong to no run; the WPU8 test below shows where a group is set.
        EXPECT_FALSE(d.elements[i].run_group);
    }
    EXPECT_EQ(d.elements[5].kind, break_kind(BreakKind::HardReturn));
    EXPECT_EQ(d.elements[5].source_bytes, (SourceBytes{0x0A}));
    EXPECT_FALSE(d.modified);
    EXPECT_TRUE(d.initial_codes.empty());
}

TEST(DecodeDocument, SingleBytesAndFixedCodes) {
    struct Case {
        Bytes area;
        ElementKind kind;
    };
    const std::uint8_t set = 1, number = 0x41;
    const auto mapped = wp_char_to_unicode(set, number);
    // The character table decides what is expected: a pair with a Unicode value becomes that
    // character, and one without keeps its set and number.
    const ElementKind extended = mapped ? char_kind(*mapped) : ElementKind(element_kind::UnmappedChar{set, number});
    // An extended character stores its number before its set, so 0xC0 0xFF 0xFE 0xC0 is set 0xFE,
    // number 0xFF. 0xC3 turns an attribute on and 0xC4 turns it off. The element holds the model's
    // number and then the WP byte: WP 12 becomes 9, and WP 8 becomes 7. WP 0x10 lies past the
    // sixteen known numbers and gets 16, with its byte kept for saving.
    const Case cases[] = {
        {{0x0D}, break_kind(BreakKind::SoftReturn)},
        {{0x0C}, break_kind(BreakKind::HardPage)},
        {{0x0B}, break_kind(BreakKind::SoftPage)},
        {{0xA0}, element_kind::HardSpace{}},
        {{0xAA}, element_kind::HardHyphen{}},
        {{0xAE}, element_kind::SoftHyphen{}},
        {{0xC0, number, set, 0xC0}, extended},
        {{0xC0, 0xFF, 0xFE, 0xC0}, element_kind::UnmappedChar{0xFE, 0xFF}},
        {{0xC3, 0x0C, 0xC3}, element_kind::Attribute{true, 9, 12}},
        {{0xC4, 0x10, 0xC4}, element_kind::Attribute{false, 16, 0x10}},
        {{0xC4, 0x08, 0xC4}, element_kind::Attribute{false, 7, 8}},
    };
    for (const Case& c : cases) {
        const Document d = decode_area(c.area);
        ASSERT_EQ(d.elements.size(), 1u) << hex_lower(c.area);
        EXPECT_EQ(d.elements[0].kind, c.kind) << hex_lower(c.area);
        EXPECT_EQ(d.elements[0].source_bytes, ByteView(c.area));
    }
}

TEST(DecodeDocument, UninterpretedCodesKeepBytesAndLabel) {
    const Bytes cases[] = {
        {0x01},                       // a control without meaning
        {0xC0, 0x41, 0x01},           // truncated extended character
        {0x7F},                       // forbidden on its own
        {0xB5},                       // a single-byte function the model does not know
        {0xC7, 1, 2, 3, 4, 5, 0xC7},  // a fixed-length function
    };
    for (const Bytes& area : cases) {
        const Document d = decode_area(area);
        ASSERT_FALSE(d.elements.empty());
        const auto* code = std::get_if<element_kind::Code>(&d.elements[0].kind);
        ASSERT_NE(code, nullptr) << hex_lower(area);
        // The tokenizer is the reference for where the first code ends. Only the first element is
        // compared, since a truncated code may leave bytes that form further elements.
        const CodeToken token = tokenize_codes(area).front();
        EXPECT_EQ(code->code->label, code_label(token));
        EXPECT_EQ(code->code->bytes, token.bytes);
        EXPECT_EQ(d.elements[0].source_bytes, ByteView(token.bytes));
    }
}

TEST(DecodeDocument, Wpu8RecordsBecomeRunsEquationsOrCodes) {
    const Bytes one = write_wpu8(1, "\u20AC").value();
    const Bytes three = write_wpu8(1, "a\u20ACb").value();
    const Bytes equation = write_wpu8(2, "\u03B1 over 2").value();
    Bytes damaged = three;
    damaged[damaged.size() - 6] ^= 0x01;  // payload byte: the checksum no longer matches
    const Bytes area = concat({three, one, equation, damaged});
    const Document d = decode_area(area);
    ASSERT_EQ(d.elements.size(), 6u);
    EXPECT_EQ(d.elements[0].kind, char_kind(U'a'));
    EXPECT_EQ(d.elements[1].kind, char_kind(U'\u20AC'));
    EXPECT_EQ(d.elements[2].kind, char_kind(U'b'));
    // The first character of a run carries the whole record and the others carry empty source
    // bytes. Empty is not the same as absent: it tells the encoder to write nothing, so the record
    // goes out once.
    EXPECT_EQ(d.elements[0].source_bytes, ByteView(three));
    EXPECT_EQ(d.elements[1].source_bytes, SourceBytes::empty());
    EXPECT_EQ(d.elements[2].source_bytes, SourceBytes::empty());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(d.elements[i].run_group, 0u);
    // The next text record opens a new group, even though it follows the first without a gap. The
    // equation after it belongs to none.
    EXPECT_EQ(d.elements[3].run_group, 1u);
    EXPECT_EQ(d.elements[3].source_bytes, ByteView(one));
    const auto* eq = std::get_if<element_kind::Equation>(&d.elements[4].kind);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(*eq->source, "\u03B1 over 2");
    EXPECT_FALSE(d.elements[4].run_group);
    const auto* bad = std::get_if<element_kind::Code>(&d.elements[5].kind);
    ASSERT_NE(bad, nullptr);
    EXPECT_TRUE(bad->code->label.starts_with("Bad WPU8: ")) << bad->code->label;
    EXPECT_EQ(d.elements[5].source_bytes, ByteView(damaged));
}

TEST(DecodeDocument, EquationBoxesDecodeOrStayCodes) {
    const Bytes box = build_equation_function("x+1", 1).value();
    Bytes broken = box;
    // A box that cannot be read as an equation does not fail the decode; it falls back to a plain
    // code.
    broken[121] = 0x00;  // the nested function is gone
    const Document d = decode_area(concat({box, broken}));
    ASSERT_EQ(d.elements.size(), 2u);
    const auto* eq = std::get_if<element_kind::Equation>(&d.elements[0].kind);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(*eq->source, "x+1");
    EXPECT_TRUE(std::holds_alternative<element_kind::Code>(d.elements[1].kind));
}

// Refusals come in a fixed order: encryption first, then the version, then
// the document offset.
TEST(DecodeDocument, RefusesFilesInOrder) {
    // The fields are changed after the parse, so the refusals seen here come from decode_document
    // and not from the parser.
    auto with = [](auto change) {
        WpFile f = file_with_area(ascii("x"));
        change(f);
        return decode_document(f);
    };
    // All three faults at once: the encryption error must win.
    auto encrypted_and_old = with([](WpFile& f) {
        f.encryption_key = 1;
        f.file_type = 11;
        f.document_offset = 1000;
    });
    ASSERT_FALSE(encrypted_and_old);
    EXPECT_EQ(encrypted_and_old.error().kind, WpFileErrorKind::Encrypted);
    EXPECT_EQ(encrypted_and_old.error().message(),
              "encrypted WP files are preserved by the raw reader but cannot be edited");

    // The unary plus turns each lambda into a function pointer, which gives the list a single
    // element type.
    for (auto change : {+[](WpFile& f) { f.file_type = 11; }, +[](WpFile& f) { f.product_type = 2; },
                        +[](WpFile& f) { f.major_version = 1; }}) {
        auto r = with([&](WpFile& f) {
            change(f);
            // The offset is also past the end, so the version error has to be found first.
            f.document_offset = 1000;
        });
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message(), "unsupported WordPerfect document version");
    }
    // The minor version takes no part in the version check.
    auto minor = with([](WpFile& f) { f.minor_version = 9; });
    EXPECT_TRUE(minor.has_value());

    auto past_end = with([](WpFile& f) { f.document_offset = 1000; });
    ASSERT_FALSE(past_end);
    // 77 is the 76-byte blank file plus the one byte of text.
    EXPECT_EQ(past_end.error().message(), "document offset 1000 exceeds file length 77");

    auto wp6 = with([](WpFile& f) { f.major_version = 2; });
    ASSERT_FALSE(wp6);
    // Handed to the WP 6.0 reader, which finds no WP 6.0 index.
    EXPECT_EQ(wp6.error().kind, WpFileErrorKind::Unsupported);
    EXPECT_EQ(wp6.error().message(), "invalid WP 6.0 prefix index");
}

TEST(DecodeDocument, ReplacementAreaIsDecoded) {
    WpFile f = file_with_area(ascii("old"));
    // The new area takes the place of the one in the file: four elements for "new!", not three for
    // "old".
    ASSERT_TRUE(set_document_area(f, ascii("new!")));
    EXPECT_EQ(decode_document(f).value().elements.size(), 4u);
}

TEST(DecodeDocument, AStoppedDecodeIsCutShort) {
    // Three megabytes of lines: looked at once a megabyte, a stop set
    // before the start ends the decode after the first.
    Bytes area;
    while (area.size() < (std::size_t{3} << 20)) {
        for (char c : std::string("a line of text\n")) area.push_back(static_cast<std::uint8_t>(c));
    }
    const WpFile f = file_with_area(area);
    // Taken in pieces, the text decodes as in one run.
    const Document in_one_run = decode_code_stream(area, {}, 0);
    const std::atomic<bool> go_on{false};
    // EXPECT_TRUE around the comparison keeps a failure from printing two lists of about three
    // million elements.
    EXPECT_TRUE(decode_document(f, go_on).value().elements == in_one_run.elements);
    const std::size_t whole = in_one_run.elements.size();
    const std::atomic<bool> stopped{true};
    const std::size_t cut = decode_document(f, stopped).value().elements.size();
    EXPECT_GT(cut, 0u);
    // One megabyte of three leaves about a third of the elements, well under half, so the bound
    // does not hang on the exact place of the cut.
    EXPECT_LT(cut, whole / 2);
}

// The stream walker gives the same elements as decoding the token list.
TEST(DecodeDocument, StreamAndTokenDecodingAgree) {
    // The fixed seed gives the same 200 areas on each run, and a failure prints its area in hex.
    std::mt19937 rng(7);
    // Whole codes are mixed with loose bytes and with 0xD0 0x00, a start without an end, so that
    // what follows it can change how it is read.
    const Bytes pieces[] = {ascii("ab\n"),
                            {0xC3, 0x0C, 0xC3},
                            write_wpu8(1, "\u00E9\u20AC").value(),
                            {0xC0, 0x29, 0x01, 0xC0},
                            {0xA0},
                            {0x01},
                            {0xD0, 0x00},
                            {0xFF},
                            build_equation_function("a/b", 3).value()};
    for (int round = 0; round < 200; ++round) {
        Bytes area;
        // Between 0 and 11 pieces, so an empty area can come up too.
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                area.push_back(static_cast<std::uint8_t>(rng()));
            } else {
                const Bytes& p = pieces[rng() % std::size(pieces)];
                area.insert(area.end(), p.begin(), p.end());
            }
        }
        const auto tokens = tokenize_codes(area);
        EXPECT_EQ(decode_code_stream(area, {}, 0), decode_tokens(tokens, {}, 0)) << hex_lower(area);
    }
}

}  // namespace
}  // namespace vt
