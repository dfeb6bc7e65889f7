// The words a document prints, as a reader of its PDF finds them: the
// main text's words in order, and the words of each note, header and
// footer apart. A word is what stands between spaces, breaks, tabs and the
// other codes that part text; text is compared in Unicode's compatibility
// form (NFKC), as pdftotext's ligatures and composed accents come out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "document/model/document.hpp"

namespace vt::test {

// In the text of an expected word: where a header or footer prints the
// page number (any run of digits or roman numerals).
inline constexpr char32_t kPageNumberMark = 0xE000;

struct ExpectedWord {
    std::u32string text;
    // The elements of its document the word comes from, first and last.
    std::size_t first = 0;
    std::size_t last = 0;
    // The table of the main text the word stands in (counted from 1; 0
    // outside tables): a reader takes a table's cells in any order.
    std::uint32_t table = 0;
};

struct ExpectedSubdocument {
    std::size_t element = 0;  // its place in the main text
    SubdocumentKind kind = SubdocumentKind::Footnote;
    std::uint8_t occurrence = 0;
    std::vector<ExpectedWord> words;
};

struct ExpectedText {
    std::vector<ExpectedWord> body;
    std::vector<ExpectedSubdocument> subdocuments;
};

// The words of a document. Characters in `left_out` (those the export
// names as not printed) are not looked for.
ExpectedText expected_text(const Document& document, const std::set<char32_t>& left_out = {});

// The compatibility form of UTF-8 text, as scalars.
std::u32string compatible_text(std::string_view utf8);

}  // namespace vt::test
