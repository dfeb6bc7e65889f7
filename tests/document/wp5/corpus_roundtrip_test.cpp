#include <gtest/gtest.h>

#include "codec_fixture.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::data_path;
using test::read_file;

class CorpusRoundTrip : public ::testing::TestWithParam<const char*> {};

// An unchanged real file saves back byte for byte under both policies (the
// corpus files hold neither WPU8 records nor an original-image packet).
TEST_P(CorpusRoundTrip, UnchangedFileSavesByteForByte) {
    const Bytes bytes = read_file(data_path(std::string("corpus/") + GetParam()));
    const WpFile file = parse_wp_file(bytes).value();
    auto document = decode_document(file);
    ASSERT_TRUE(document.has_value()) << document.error().message();
    EXPECT_FALSE(document->modified);
    EXPECT_FALSE(document->elements.empty());
    for (SavePolicy policy : {SavePolicy::UnicodeAndOriginals, SavePolicy::NativeOnly}) {
        auto saved = encode_for_save(*document, file, policy);
        ASSERT_TRUE(saved.has_value()) << saved.error().message();
        EXPECT_EQ(wp_file_bytes(*saved), bytes);
        auto same = save_as_format(*document, file, SaveTarget::Wp51, policy);
        ASSERT_TRUE(same.has_value());
        EXPECT_EQ(wp_file_bytes(*same), bytes);
    }
}

// Every element keeps bytes, and the kept bytes tile the document area.
TEST_P(CorpusRoundTrip, KeptBytesTileTheDocumentArea) {
    const WpFile file = parse_wp_file(read_file(data_path(std::string("corpus/") + GetParam()))).value();
    const Document document = decode_document(file).value();
    Bytes tiled;
    for (const Element& e : document.elements) {
        ASSERT_TRUE(e.source_bytes.has_value());
        const ByteView v = e.source_bytes.view();
        tiled.insert(tiled.end(), v.begin(), v.end());
    }
    EXPECT_EQ(tiled, document_area(file).value());
}

INSTANTIATE_TEST_SUITE_P(Wp5Files, CorpusRoundTrip,
                         ::testing::Values("testWordPerfect_50.doc", "testWordPerfect_51_52.doc", "HEISE.wp",
                                           "SANYIG01.C3P", "fits_WordPerfect5_0.wp", "fits_WordPerfect5_2.wp"));

}  // namespace
}  // namespace vt
