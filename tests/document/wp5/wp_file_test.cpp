/*
 * Pins down how a WP file is read into a WpFile value, edited and written back byte for byte.
 * parse_wp_file refuses inputs that are too short or lack the magic but lets odd header values
 * through; a document offset past the end shows up later, as an error from document_area,
 * document_tokens and set_document_area or as a header_diagnostics text. An edit keeps the stored
 * bytes and sets a replacement area beside them, and wp_file_bytes and wp_file_disk_bytes combine
 * the two on output.
 */
#include <gtest/gtest.h>

#include <utility>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/disk_bytes.hpp"
#include "document/wp5/file/header_diagnostics.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "wp5_fixture.hpp"

namespace vt {
namespace {

using test::wp_file_image;

// The parts add up to the document offset 0x4C = 76: a 16-byte header, an index block of 0x32 = 50
// bytes (its own 10-byte header and four 10-byte entries, counted as 5), then 8 bytes of data at
// 66 and 2 at 74. Adding or removing bytes would make these stored offsets, and the 76 expected
// below, wrong.
const Bytes kBlankBytes = {
    0xFF, 0x57, 0x50, 0x43, 0x4C, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  //
    0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00,                                      //
    0x06, 0x00, 0x08, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00,                                      //
    0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 0x4A, 0x00, 0x00, 0x00,                                      //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                      //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                      //
    0x08, 0x00, 0x7C, 0x00, 0x78, 0x00, 0x00, 0x00,                                                  //
    0x00, 0x00,
};

TEST(WpFile, BlankFileByteForByte) {
    const WpFile blank = blank_ru51_file();
    ASSERT_EQ(kBlankBytes.size(), 76u);
    EXPECT_EQ(wp_file_bytes(blank), kBlankBytes);
    // The two all-zero entries at the end of the block are left out of the list, and they cause no
    // warning.
    EXPECT_EQ(blank.index.entries, (std::vector<PrefixIndexEntry>{{6, 8, 66}, {8, 2, 74}}));
    EXPECT_TRUE(blank.index.warnings.empty());
    EXPECT_EQ(blank.document_offset, 76u);
    EXPECT_EQ(blank.product_type, 1);
    EXPECT_EQ(blank.file_type, 10);
    EXPECT_EQ(blank.major_version, 0);
    EXPECT_EQ(blank.minor_version, 1);
    EXPECT_EQ(blank.encryption_key, 0);
    EXPECT_EQ(blank.reserved_word, 0);
    EXPECT_FALSE(blank.replacement);
    EXPECT_EQ(document_area(blank).value(), Bytes{});
    EXPECT_TRUE(header_diagnostics(blank, 76).empty());
    // Parsing the stored bytes gives the same value.
    auto parsed = parse_wp_file(kBlankBytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, blank);
}

TEST(WpFile, HeaderRefusalsAndTheirTexts) {
    struct Case {
        Bytes input;
        Wp5HeaderError error;
        std::string text;
    };
    // Fifteen bytes of 0xFF have the wrong magic as well, yet the error is too_short: the length
    // is checked before the magic.
    const std::vector<Case> cases = {
        {Bytes(15, 0xFF), Wp5HeaderError::too_short(15), "file is 15 bytes; a WP 5.x header needs at least 16"},
        {Bytes{}, Wp5HeaderError::too_short(0), "file is 0 bytes; a WP 5.x header needs at least 16"},
        {[] {
             Bytes b(30, 0);
             b[0] = 0x50, b[1] = 0x4B, b[2] = 0x03, b[3] = 0x04;
             return b;
         }(),
         Wp5HeaderError::bad_magic({0x50, 0x4B, 0x03, 0x04}),
         "not a WP 5.x file: expected ff 57 50 43, found 50 4b 03 04"},
        {[] {
             Bytes b = wp_file_image(16, 16);
             b[3] = 0x0C;
             return b;
         }(),
         Wp5HeaderError::bad_magic({0xFF, 0x57, 0x50, 0x0C}),
         "not a WP 5.x file: expected ff 57 50 43, found ff 57 50 0c"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_wp_file(c.input);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), c.error);
        EXPECT_EQ(parsed.error().message(), c.text);
    }
}

// With offset 16 and length 16 there is no room for an index or an area; both come back empty as
// successful results, not as errors.
TEST(WpFile, SmallestFileParses) {
    auto parsed = parse_wp_file(wp_file_image(16, 16));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->index, PrefixIndex{});
    EXPECT_EQ(document_area(*parsed).value(), Bytes{});
    EXPECT_TRUE(document_tokens(*parsed).value().empty());
}

TEST(WpFile, HeaderFieldsAreTakenAsTheyAre) {
    // The offset 5000 lies far outside the 40 bytes. Parsing must neither refuse nor normalise
    // such values, or the write at the end could not give b back.
    Bytes b = wp_file_image(40, 5000, 0, 9);
    b[8] = 7;
    b[9] = 3;
    b[11] = 0;
    set_u16le(&b[12], 0xBEEF);
    auto parsed = parse_wp_file(b);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->document_offset, 5000u);
    EXPECT_EQ(parsed->product_type, 7);
    EXPECT_EQ(parsed->file_type, 3);
    EXPECT_EQ(parsed->minor_version, 0);
    EXPECT_EQ(parsed->encryption_key, 0xBEEF);
    EXPECT_EQ(parsed->reserved_word, 9);
    // An encrypted file and an offset past the end are still copied as read.
    EXPECT_EQ(wp_file_bytes(*parsed), b);
}

TEST(WpFile, Wp6FilesGetNoIndexAndNoTokens) {
    Bytes b = wp_file_image(60, 40, 2);
    // The index stays empty although a block marker stands at 16, so the major version decides and
    // not the bytes. put_block fills bytes 16 to 25, which leaves the area at 40 as 60 - 40 = 20
    // zero bytes.
    test::put_block(b, 16, 2, 20, 0);
    auto parsed = parse_wp_file(b);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->index, PrefixIndex{});
    auto tokens = document_tokens(*parsed);
    ASSERT_FALSE(tokens);
    EXPECT_EQ(tokens.error(), WpFileError::unsupported("WP 6.0 requires its own document-code parser"));
    EXPECT_EQ(tokens.error().message(), "WP 6.0 requires its own document-code parser");
    EXPECT_EQ(document_area(*parsed).value(), Bytes(20, 0));
}

TEST(WpFile, DocumentAreaAndTokens) {
    Bytes b = kBlankBytes;
    b.insert(b.end(), {0x41, 0xC3, 0x0C, 0xC3, 0x0A});
    auto parsed = parse_wp_file(b);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(document_area(*parsed).value(), (Bytes{0x41, 0xC3, 0x0C, 0xC3, 0x0A}));
    auto tokens = document_tokens(*parsed).value();
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].kind, CodeTokenKind::fixed_length(0xC3));
    // Token offsets count from the start of the area, not of the file: the 0xC3 function follows
    // one byte, so it is at 1 and not at 77.
    EXPECT_EQ(tokens[1].offset, 1u);
}

TEST(WpFile, OffsetPastTheEnd) {
    auto parsed = parse_wp_file(wp_file_image(4000, 5000));
    ASSERT_TRUE(parsed);
    const auto expected = WpFileError::invalid_document_offset(5000, 4000);
    EXPECT_EQ(expected.message(), "document offset 5000 exceeds file length 4000");
    EXPECT_EQ(document_area(*parsed).error(), expected);
    EXPECT_EQ(document_tokens(*parsed).error(), expected);
    WpFile copy = *parsed;
    EXPECT_EQ(set_document_area(copy, Bytes{0x41}).error(), expected);
    EXPECT_EQ(copy, *parsed) << "a failed set_document_area leaves the file unchanged";
    EXPECT_EQ(wp_file_bytes(copy), parsed->bytes);
}

TEST(WpFile, ReplacementArea) {
    Bytes b = kBlankBytes;
    b.insert(b.end(), {0x41, 0x42, 0x43});
    WpFile file = parse_wp_file(b).value();
    const PrefixIndex index = file.index;
    // Each call replaces the whole area and does not append: 3 stored bytes give way to 2 and then
    // to 1, so the output has 76 + 1 = 77 bytes.
    ASSERT_TRUE(set_document_area(file, Bytes{0x58, 0x0A}));
    ASSERT_TRUE(set_document_area(file, Bytes{0x59}));  // the later area wins
    Bytes expected = kBlankBytes;
    expected.push_back(0x59);
    EXPECT_EQ(wp_file_bytes(file), expected);
    EXPECT_EQ(document_area(file).value(), Bytes{0x59});
    EXPECT_EQ(document_tokens(file).value().size(), 1u);
    EXPECT_EQ(file.bytes, b) << "the stored bytes are untouched";
    EXPECT_EQ(file.index, index);
    EXPECT_EQ(file.document_offset, 76u);
}

TEST(WpFile, ReplacementAfterAnOffsetPastTheEndKeepsTheWholeFile) {
    // set_document_area refuses such a file; a value built by hand still
    // writes min(file length, document offset) stored bytes.
    WpFile file = parse_wp_file(wp_file_image(30, 5000)).value();
    file.replacement = Bytes{0x41};
    // Here min(30, 5000) is 30, so the new byte follows directly after the stored ones, with no
    // padding up to 5000.
    Bytes expected = wp_file_image(30, 5000);
    expected.push_back(0x41);
    EXPECT_EQ(wp_file_bytes(file), expected);
}

TEST(WpFile, Wp6SizeWordFollowsTheReplacement) {
    Bytes b = wp_file_image(40, 32, 2, 24);
    WpFile file = parse_wp_file(b).value();
    ASSERT_TRUE(set_document_area(file, Bytes(10, 0x41)));
    // The 32 bytes before the area and the 10 new ones make 42, and that total goes into the
    // 32-bit word at byte 20. The reserved word 24 matters: the last loop of this test shows that
    // values below 16 leave the word alone.
    const Bytes out = wp_file_bytes(file);
    ASSERT_EQ(out.size(), 42u);
    EXPECT_EQ(get_u32le(&out[20]), 42u);
    EXPECT_TRUE(std::equal(out.begin() + 24, out.begin() + 32, b.begin() + 24));
    // Without a replacement nothing is touched.
    EXPECT_EQ(wp_file_bytes(parse_wp_file(b).value()), b);
    // A result of 23 bytes or fewer has no size word to set.
    WpFile tiny = parse_wp_file(wp_file_image(16, 16, 2)).value();
    // The result is 16 + 3 = 19 bytes, so a word at bytes 20 to 23 would lie past its end.
    ASSERT_TRUE(set_document_area(tiny, Bytes{1, 2, 3}));
    EXPECT_EQ(wp_file_bytes(tiny), [] {
        Bytes e = wp_file_image(16, 16, 2);
        e.insert(e.end(), {1, 2, 3});
        return e;
    }());
    // A WP 5.x file keeps bytes 20 to 23, and so does a WP 6.x file whose
    // index begins right after the header (its offset below 16), where
    // they belong to the index.
    for (const auto& [major, reserved] : {std::pair<std::uint8_t, std::uint16_t>{0, 24}, {2, 0}, {2, 15}}) {
        // These outputs are also 42 bytes long, so the word would fit; it stays 0 because of the
        // version in the first case and the reserved word in the other two.
        WpFile kept = parse_wp_file(wp_file_image(40, 32, major, reserved)).value();
        ASSERT_TRUE(set_document_area(kept, Bytes(10, 0x41)));
        EXPECT_EQ(get_u32le(&wp_file_bytes(kept)[20]), 0u) << int(major) << " " << reserved;
    }
}

TEST(WpFile, DiskBytesAreTheFilesOwnStretches) {
    Bytes stored = kBlankBytes;
    stored.insert(stored.end(), {0x41, 0x42, 0x43});
    WpFile wp5 = parse_wp_file(stored).value();
    WpFile past_end = parse_wp_file(wp_file_image(30, 5000)).value();
    past_end.replacement = Bytes{0x41};
    WpFile replaced = wp5;
    ASSERT_TRUE(set_document_area(replaced, Bytes{0x59, 0x5A}));
    WpFile emptied = wp5;
    ASSERT_TRUE(set_document_area(emptied, Bytes{}));
    struct Case {
        const char* what;
        // Held by reference, so the files must be named objects that outlive the loop, as the
        // locals above do.
        const WpFile& file;
        std::size_t stretches;
    };
    // A new area adds a second stretch after the stored bytes that precede the offset. An empty
    // one adds none, so the emptied file is its first 76 bytes alone.
    for (const Case& c : {Case{"as read", wp5, 1}, Case{"a new area", replaced, 2},
                          Case{"an empty new area", emptied, 1}, Case{"an offset past the end", past_end, 2}}) {
        SCOPED_TRACE(c.what);
        const std::optional<DiskBytes> disk = wp_file_disk_bytes(c.file);
        ASSERT_TRUE(disk.has_value());
        const Bytes whole = wp_file_bytes(c.file);
        EXPECT_EQ(*disk, whole);
        EXPECT_EQ(disk->size(), whole.size());
        EXPECT_EQ(disk->joined(), whole);
        EXPECT_EQ(disk->stretches().size(), c.stretches);
        // Dropping the last byte must break equality; a comparison of the common part alone would
        // miss it.
        EXPECT_FALSE(*disk == Bytes(whole.begin(), whole.end() - 1));
    }
    // Read bytes are shared, not copied.
    EXPECT_EQ(wp_file_disk_bytes(wp5)->joined().data(), wp5.bytes.data());
    EXPECT_EQ(wp_file_disk_bytes(replaced)->stretches()[0].data(), replaced.bytes.data());
    // A WP 6.0 file's new area changes its header: no stretches to keep.
    WpFile wp6 = parse_wp_file(wp_file_image(40, 32, 2)).value();
    EXPECT_TRUE(wp_file_disk_bytes(wp6).has_value());
    // The result turns to nullopt even though the reserved word is 0, a case in which
    // wp_file_bytes leaves bytes 20 to 23 alone. Callers have to handle nullopt for any such edit.
    ASSERT_TRUE(set_document_area(wp6, Bytes(10, 0x41)));
    EXPECT_FALSE(wp_file_disk_bytes(wp6).has_value());
}

TEST(WpFile, HeaderDiagnostics) {
    struct Case {
        Bytes file;
        std::vector<std::string> warnings;
    };
    // The offset may run from 16 to the file length inclusive, so 100 of 100 passes and 101 does
    // not. A nonzero reserved word is reported for major version 0 but not for 2. When both
    // warnings apply the offset comes first, and the comparison depends on that order.
    const std::vector<Case> cases = {
        {wp_file_image(100, 10), {"document offset 10 precedes the 16-byte header"}},
        {wp_file_image(4000, 5000), {"document offset 5000 exceeds file length 4000"}},
        {wp_file_image(100, 100, 0, 7), {"reserved header word is nonzero (7)"}},
        {wp_file_image(100, 100, 2, 7), {}},
        {wp_file_image(100, 0, 0, 65535),
         {"document offset 0 precedes the 16-byte header", "reserved header word is nonzero (65535)"}},
        {wp_file_image(100, 101, 0, 1),
         {"document offset 101 exceeds file length 100", "reserved header word is nonzero (1)"}},
        {wp_file_image(100, 100), {}},
        {wp_file_image(16, 16), {}},
    };
    for (const auto& c : cases) {
        const WpFile file = parse_wp_file(c.file).value();
        EXPECT_EQ(header_diagnostics(file, c.file.size()), c.warnings);
    }
}

TEST(WpFile, ErrorTexts) {
    // The text given to unsupported comes out unchanged, whereas prefix_rewrite puts a fixed lead
    // before its reason.
    const std::vector<std::pair<WpFileError, std::string>> cases = {
        {WpFileError::encrypted(), "encrypted WP files are preserved by the raw reader but cannot be edited"},
        {WpFileError::unsupported("WP 6.0 requires its own prefix writer"), "WP 6.0 requires its own prefix writer"},
        {WpFileError::prefix_rewrite("too many metadata packets"),
         "cannot update prefix resources: too many metadata packets"},
        {WpFileError::invalid_document_offset(5000, 4000), "document offset 5000 exceeds file length 4000"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.message(), text);
}

}  // namespace
}  // namespace vt
