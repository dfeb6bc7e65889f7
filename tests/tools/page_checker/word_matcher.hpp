// Finds the expected words of a document among the words of its PDF: each
// word in order after the one before, across the words pdftotext splits it
// into (a hyphen TeX adds at a line's end left aside), claiming the PDF
// words it takes so that no two expected words share one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/page_checker/expected_words.hpp"
#include "tools/page_checker/pdf_words.hpp"

namespace vt::test {

// What text a PDF word was found to print.
enum class Claim : unsigned char { None, Body, Note, Header };

struct PdfToken {
    std::u32string text;  // compatibility form
    std::size_t page = 0;  // index among the pages read
    std::size_t word = 0;  // index among the page's words
    bool line_end = false;
    Claim claim = Claim::None;
};

// The PDF words found for an expected word, first and last (indexes of
// tokens).
struct FoundWord {
    std::size_t first = 0;
    std::size_t last = 0;
};

class WordMatcher {
  public:
    explicit WordMatcher(const std::vector<PdfPage>& pages);

    // Finds the words in order from token `start` on, claiming what they
    // take; a word not found within `window` tokens of where the one before
    // ended stays unfound and the search goes on from there.
    std::vector<std::optional<FoundWord>> find_in_order(const std::vector<ExpectedWord>& words, std::size_t start,
                                                        Claim claim, std::size_t window);

    // Finds the words, one after the other, among the unclaimed words of a
    // page, claiming them; false when they are not all there.
    bool find_on_page(const std::vector<ExpectedWord>& words, std::size_t page, Claim claim);

    const std::vector<PdfToken>& tokens() const { return tokens_; }
    std::size_t token_count() const { return tokens_.size(); }

  private:
    struct Place {
        std::size_t token = 0;
        std::size_t offset = 0;
    };
    std::optional<Place> match(const std::u32string& word, Place at) const;
    // A word of a table cell from token t on: the PDF words that make it
    // may stand on the lines below, in the same column.
    std::optional<std::vector<std::size_t>> match_in_column(const std::u32string& word, std::size_t t) const;
    // The words [k, end) of one table, taken in any order from `pointer`
    // on; gives where the table's words end.
    std::size_t find_table(const std::vector<ExpectedWord>& words, std::size_t k, std::size_t end, Place pointer,
                           Claim claim, std::size_t window, std::vector<std::optional<FoundWord>>& found);
    bool followed_by(const std::vector<ExpectedWord>& words, std::size_t k, Place end) const;
    Place normal(Place place) const;
    void claim(Place from, Place end, Claim claim);

    const std::vector<PdfPage>& pages_;
    std::vector<PdfToken> tokens_;
};

}  // namespace vt::test
