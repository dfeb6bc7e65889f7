// The screen's columns of a document as the page checker compares them with
// the PDF: the Literal layout (lines broken where the page layout breaks
// them, the page's text width in cells of the document font's average
// character), and the judgement of the words that tabs place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/model/document.hpp"
#include "editor/layout/screen_layout.hpp"
#include "tools/page_checker/expected_words.hpp"
#include "tools/page_checker/pdf_words.hpp"
#include "tools/page_checker/word_matcher.hpp"

namespace vt::test {

class ScreenColumns {
  public:
    explicit ScreenColumns(const Document& document);

    // The cells an element shows: its row, its first column and the column
    // after its last cell; none for an element without cells.
    struct Cells {
        std::uint32_t row = 0;
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };
    std::optional<Cells> cells(std::size_t element) const;
    // A cell's width on the page, in points.
    double cell_points() const { return cell_points_; }

  private:
    FlatLayout layout_;
    std::vector<std::optional<Cells>> cells_;
    double cell_points_ = 7.2;
};

// One tab's words compared: a fault of a kind, or none (empty) when they
// stand where the screen puts them.
struct TabJudgement {
    std::string kind;
    std::string fault;
};

// Compares the words each tab of the main text places (outside tables)
// with the screen: left-tab text starts at its column, right-aligned text
// ends at it, decimal-aligned text has its point there and centred text
// its middle, within 0.05 in; and the words after the tab stay on the line
// of those before it where the screen keeps them so. Tabs whose text has no
// room before its stop, and left tabs whose stop on the screen differs only
// because the text before them is measured in cells, are not compared.
std::vector<TabJudgement> judge_tab_columns(const Document& document, const ScreenColumns& screen,
                                            const std::vector<ExpectedWord>& body,
                                            const std::vector<std::optional<FoundWord>>& found,
                                            const WordMatcher& matcher, const std::vector<PdfPage>& pages);

}  // namespace vt::test
