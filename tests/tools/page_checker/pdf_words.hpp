// The words of a PDF's pages with their boxes, as poppler's pdftotext
// -bbox-layout reads them: points from the page's top left corner, the
// words of a page in reading order, line by line.
#pragma once

#include <string>
#include <vector>

namespace vt::test {

struct PdfWord {
    std::string text;  // UTF-8 as pdftotext gives it
    double x_min = 0;
    double y_min = 0;
    double x_max = 0;
    double y_max = 0;
    // The line of the page the word stands on, counted from 0 down the page.
    int row = 0;
    double height() const { return y_max - y_min; }
};

struct PdfPage {
    int number = 0;  // counted from 1 in the whole PDF
    double width = 0;
    double height = 0;
    std::vector<PdfWord> words;
};

// How the lines of a page are put in order.
enum class PdfReading {
    // Lines at one height are one line, read left to right, and lines are
    // read from the top down: text placed by tabs reads as it stands, in
    // whatever blocks pdftotext groups it.
    Rows,
    // pdftotext's own order of blocks and lines: newspaper columns read one
    // after the other.
    Flows,
};

// Pages [first, last] of the PDF (last 0: to the end). An unreadable PDF
// gives no pages.
std::vector<PdfPage> read_pdf_words(const std::string& pdf, int first = 1, int last = 0,
                                    PdfReading reading = PdfReading::Rows);

// The words of an XHTML text as pdftotext -bbox-layout writes it, pages
// numbered from `first`.
std::vector<PdfPage> parse_pdf_words(const std::string& xhtml, int first = 1, PdfReading reading = PdfReading::Rows);

}  // namespace vt::test
