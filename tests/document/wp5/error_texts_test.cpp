// Every kind of every error of the document library gives its text: a field
// named in a table's text but not passed by message() would throw here.
#include <gtest/gtest.h>

#include "document/equation_box/equation_box_error.hpp"
#include "document/wp5/encode/save_error.hpp"
#include "document/wp5/file/wp5_header_error.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp5/stream/code_token.hpp"
#include "document/wp5/wpu8/wpu8_error.hpp"

namespace vt {
namespace {

template <typename Error, typename Kind, std::size_t N>
void expect_every_kind_formats(const std::array<ErrorText<Kind>, N>& table) {
    for (const auto& row : table) {
        Error error;
        error.kind = row.kind;
        std::string text;
        EXPECT_NO_THROW(text = error.message()) << row.text;
        if (row.text.find('{') == std::string_view::npos) {
            EXPECT_EQ(text, row.text);
        }
    }
}

TEST(DocumentErrorTexts, EveryKindFormats) {
    expect_every_kind_formats<WpFileError>(kWpFileErrorTexts);
    expect_every_kind_formats<Wp5HeaderError>(kWp5HeaderErrorTexts);
    expect_every_kind_formats<CodeStreamError>(kCodeStreamErrorTexts);
    expect_every_kind_formats<Wpu8Error>(kWpu8ErrorTexts);
    expect_every_kind_formats<EquationBoxError>(kEquationBoxErrorTexts);
    expect_every_kind_formats<SaveError>(kSaveErrorTexts);
}

}  // namespace
}  // namespace vt
