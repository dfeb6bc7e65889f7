// A judge of a document's printed pages as a whole. It reads the PDF's
// words and their boxes (pdftotext -bbox-layout) and the document with the
// program's own screen layout, and lists what a reader would find wrong:
// - a word outside the paper;
// - a word of the main text or of a note past the margins (headers,
//   footers and what the export adds, page numbers and leaders among it,
//   only inside the paper);
// - two words over each other;
// - a word of the document not in the PDF, or out of its order (headers
//   and footers on some page; characters the export's warnings name as not
//   printed are not looked for);
// - on lines placed by tabs, a word more than 0.05 in from its column on
//   the screen (Literal layout: the page's text width in cells of the
//   document font's average character), or on another line than the words
//   before its tab although the screen keeps them on one.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "document/model/document.hpp"
#include "tools/page_checker/pdf_words.hpp"

namespace vt::test {

struct PageCheckOptions {
    // The pages read (last 0: to the end). Words of the document after the
    // last one found are not looked for on a bounded range.
    int first_page = 1;
    int last_page = 0;
    // The export's warnings: "U+XXXX" in them names a character not
    // printed.
    std::vector<std::string> warnings;
};

struct PageCheck {
    // The faults, at most a few of each kind spelled out; `counts` has how
    // many of each kind there were.
    std::vector<std::string> faults;
    std::map<std::string, std::size_t> counts;
    std::size_t pages = 0;
    std::size_t words_found = 0;
    std::size_t tab_columns_checked = 0;

    bool passed() const { return counts.empty(); }
    // One line of figures, then the faults, one a line.
    std::string report() const;
};

// Judges the pages of the PDF that the document was typeset to.
PageCheck check_pages(const Document& document, const std::string& pdf, const PageCheckOptions& options = {});

// The same for pages read already (in the reading of check_pages: lines at
// one height read left to right, or pdftotext's blocks where the document
// has newspaper columns).
PageCheck check_pages(const Document& document, const std::vector<PdfPage>& pages,
                      const PageCheckOptions& options = {});

// How check_pages reads a document's PDF.
PdfReading reading_of(const Document& document);

}  // namespace vt::test
