/*
 * Takes real files from the corpus folder through the layers below the document model: the header
 * and prefix parse, the token walk and the prefix rewrite. One parameterised test runs this chain
 * on the WP 5.x files, and its later steps read the file parsed at the start. Two plain tests take
 * a WP 4.2 file, which the parse refuses, and a WP 6 file, which parses but is refused by the
 * token walk.
 */
#include <gtest/gtest.h>

#include "document/wp5/file/header_diagnostics.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/native_graphics/native_graphics.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// A token must start where the one before it ended and repeat the area's own bytes there, so a
// gap, an overlap or a changed byte fails. The ASSERT macros leave this helper, not the test that
// calls it.
void expect_tiles(ByteView area, const std::vector<CodeToken>& tokens) {
    std::size_t at = 0;
    for (const auto& t : tokens) {
        ASSERT_EQ(t.offset, at);
        ASSERT_TRUE(std::equal(t.bytes.begin(), t.bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(at)));
        at += t.bytes.size();
    }
    // Without this check a walk that stopped early would still pass.
    ASSERT_EQ(at, area.size());
}

class Wp5CorpusFile : public testing::TestWithParam<const char*> {};

TEST_P(Wp5CorpusFile, ParsesWalksAndTiles) {
    const Bytes bytes = test::read_file(test::data_path(std::string("corpus/") + GetParam()));
    auto file = parse_wp_file(bytes);
    ASSERT_TRUE(file) << file.error().message();
    EXPECT_EQ(file->major_version, 0);
    EXPECT_EQ(wp_file_bytes(*file), bytes);
    EXPECT_TRUE(header_diagnostics(*file, bytes.size()).empty());

    // The index lists packets inside the prefix and walks without a warning.
    EXPECT_TRUE(file->index.warnings.empty()) << file->index.warnings.front();
    ASSERT_FALSE(file->index.entries.empty());
    bool has_initial_codes = false;
    for (const auto& e : file->index.entries) {
        EXPECT_GE(e.offset, 16u);
        // Widened to 64 bits, so that a large offset plus its length cannot wrap round to a small
        // sum and pass.
        EXPECT_LE(std::uint64_t{e.offset} + e.length, file->document_offset);
        has_initial_codes = has_initial_codes || e.packet_type == 3;
    }
    EXPECT_TRUE(has_initial_codes);

    auto area = document_area(*file);
    ASSERT_TRUE(area);
    EXPECT_GT(area->size(), 100u);
    auto tokens = document_tokens(*file);
    ASSERT_TRUE(tokens);
    expect_tiles(*area, *tokens);
    std::size_t characters = 0;
    for (const auto& t : *tokens) characters += t.kind.tag == CodeTokenKindTag::Character;
    EXPECT_GT(characters, 50u);

    // The prefix is standard enough for a rewrite, which keeps every packet
    // and the document area.
    EXPECT_TRUE(read_native_graphics(*file).has_value());
    auto rewritten = rewrite_prefix(*file, std::vector<PrefixPacket>{{8, {0, 0}}}, {});
    ASSERT_TRUE(rewritten) << rewritten.error().message();
    EXPECT_TRUE(rewritten->index.warnings.empty());
    EXPECT_EQ(document_area(*rewritten).value(), *area);
    for (const auto& e : file->index.entries) {
        // Type 8 is the type handed to the rewrite, so its old entry need not survive.
        if (e.packet_type == 8) continue;
        EXPECT_NE(std::find(rewritten->index.entries.begin(), rewritten->index.entries.end(), e),
                  rewritten->index.entries.end());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Wp5CorpusFile,
                         testing::Values("testWordPerfect_50.doc", "testWordPerfect_51_52.doc", "SANYIG01.C3P",
                                         "fits_WordPerfect5_0.wp", "fits_WordPerfect5_2.wp"));

TEST(Wp5CorpusFile, Wp42FileIsRefusedCleanly) {
    const Bytes bytes = test::read_file(test::data_path("corpus/testWordPerfect_42.doc"));
    auto file = parse_wp_file(bytes);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().kind, Wp5HeaderErrorKind::BadMagic);
    EXPECT_EQ(file.error().message(), "not a WP 5.x file: expected ff 57 50 43, found cb 0a 01 f6");
}

TEST(Wp5CorpusFile, Wp6FileParsesWithoutAWp5Index) {
    const Bytes bytes = test::read_file(test::data_path("corpus/testWordPerfect_6_61.wpd"));
    auto file = parse_wp_file(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->major_version, 2);
    // A WP 6 file gets a default-constructed index, so a caller must look at the version before
    // taking an empty index to mean that there are no packets.
    EXPECT_EQ(file->index, PrefixIndex{});
    EXPECT_EQ(wp_file_bytes(*file), bytes);
    EXPECT_EQ(document_tokens(*file).error().message(), "WP 6.0 requires its own document-code parser");
}

}  // namespace
}  // namespace vt
