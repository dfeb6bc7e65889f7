// Headers, footers and notes a WP 6.x file keeps as codes: which function
// is which, and their counts beside the decoded ones.
#include "document/wp6/wp6_kept_subdocument.hpp"

#include <gtest/gtest.h>

#include "document/model/subdocument_counts.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp6/read_wp6_document.hpp"
#include "support/test_support.hpp"
#include "wp6_fixture.hpp"

namespace vt {
namespace {

using test::wp6_variable;

TEST(Wp6KeptSubdocument, TheHeaderFooterAndNoteFunctionsAreNamed) {
    struct Case {
        std::uint8_t code;
        std::uint8_t subgroup;
        std::optional<SubdocumentKind> kind;
    };
    const Case cases[] = {
        {0xD6, 0, SubdocumentKind::HeaderA},
        {0xD6, 1, SubdocumentKind::HeaderB},
        {0xD6, 2, SubdocumentKind::FooterA},
        {0xD6, 3, SubdocumentKind::FooterB},
        {0xD6, 4, std::nullopt},
        {0xD7, 0, SubdocumentKind::Footnote},
        {0xD7, 1, std::nullopt},
        {0xD7, 2, SubdocumentKind::Endnote},
        {0xD7, 3, std::nullopt},
        {0xD5, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.code} << ":" << int{c.subgroup});
        // PID 1 exists in the default table of three packets, so the function refers to a real
        // packet. The area holds nothing else, which is why a single element is expected below.
        const Bytes function = wp6_variable(c.code, c.subgroup, Bytes{0x03}, {1});
        auto document = read_wp6_document(test::wp6_parsed(test::wp6_default_packets(), function));
        ASSERT_TRUE(document) << document.error().message();
        ASSERT_EQ(document->elements.size(), 1u);
        EXPECT_EQ(wp6_kept_subdocument(document->elements[0]), c.kind);
        // The same bytes kept from a WP 5.x file are no WP 6.x function.
        Element wp5 = document->elements[0];
        // The change is made to a copy, so the element in the document keeps its origin. The bytes
        // stay the same and the origin alone changes the answer.
        wp5.origin = 0;
        EXPECT_EQ(wp6_kept_subdocument(wp5), std::nullopt);
    }
}

TEST(Wp6KeptSubdocument, AKeptCommentIsCountedApart) {
    const Bytes comment = wp6_variable(0xD4, 0x1D, Bytes{0x03}, {1});
    const Bytes font = wp6_variable(0xD4, 0x1C, Bytes{0x03}, {1});
    Bytes area = comment;
    // The area gets two comments and one function with the same code but subgroup 0x1C, so the
    // count shows that the subgroup matters.
    area.insert(area.end(), comment.begin(), comment.end());
    area.insert(area.end(), font.begin(), font.end());
    auto document = read_wp6_document(test::wp6_parsed(test::wp6_default_packets(), area));
    ASSERT_TRUE(document) << document.error().message();
    ASSERT_EQ(document->elements.size(), 3u);
    EXPECT_TRUE(wp6_kept_comment(document->elements[0]));
    EXPECT_FALSE(wp6_kept_comment(document->elements[2]));
    // A comment has no subdocument kind, which is why its count is held in a field of its own and
    // passed as a separate argument.
    EXPECT_EQ(wp6_kept_subdocument(document->elements[0]), std::nullopt);
    const SubdocumentCounts counts = count_subdocuments(*document);
    EXPECT_EQ(subdocument_count_text(counts.kept, counts.kept_comments), "2 comments");
}

TEST(Wp6KeptSubdocument, AFileOfNotesCountsThem) {
    auto file = parse_wp_file(test::read_file(test::data_path("wp6/notes.wpd")));
    ASSERT_TRUE(file);
    // The general decoder is called here and not the WP 6 reader, so its choice of format is
    // covered too.
    auto document = decode_document(*file);
    ASSERT_TRUE(document) << document.error().message();
    const SubdocumentCounts counts = count_subdocuments(*document);
    // Kinds with a count of zero are left out, and a count of one takes the singular. The decoded
    // text is empty because all seven stay codes.
    EXPECT_EQ(subdocument_count_text(counts.kept), "4 footnotes, 1 endnote, 1 header, 1 footer");
    EXPECT_EQ(subdocument_count_text(counts.decoded), "");
}

}  // namespace
}  // namespace vt
