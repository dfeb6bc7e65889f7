/*
 * Runs pdftotext on a PDF and turns its XHTML into pages of words with boxes and row numbers.
 * read_pdf_words builds the command line and hands the output to parse_pdf_words, which goes
 * through it one text line at a time and gathers a page's words into lines. order_rows sorts and
 * numbers those lines only when the page's closing tag comes, so a page without that tag keeps an
 * empty word list.
 */
#include "tools/page_checker/pdf_words.hpp"

#include <algorithm>
#include <sstream>
#include <string_view>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "support/test_support.hpp"

namespace vt::test {

namespace {

// A missing attribute gives 0. Up to 32 characters after the opening quote go to std::stod, which
// stops by itself at the closing quote; a value that does not start with a number makes it throw.
double attribute(std::string_view line, std::string_view name) {
    const std::string key = std::string(name) + "=\"";
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) return 0;
    return std::stod(std::string(line.substr(at + key.size(), 32)));
}

// Resolves entities in one pass, so the ampersand an entity gives never starts another one. An
// ampersand with no semicolon after it ends the work: the rest is copied as it stands.
std::string unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const std::size_t end = text.find(';', i);
        if (end == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        const std::string_view name = text.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out += '&';
        } else if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "quot") {
            out += '"';
        } else if (name == "apos") {
            out += '\'';
        } else if (name.starts_with('#')) {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            // "#x41" loses two characters and is read as 41 in base 16, "#65" loses one and is
            // read as 65 in base 10: both give "A".
            const std::string digits(name.substr(hex ? 2 : 1));
            append_utf8(out, static_cast<char32_t>(std::stoul(digits, nullptr, hex ? 16 : 10)));
        } else {
            // An unknown name stays in the text with its ampersand and semicolon.
            out += text.substr(i, end - i + 1);
        }
        i = end + 1;
    }
    return out;
}

struct Line {
    std::vector<PdfWord> words;
    // The box is the union of the boxes of the words, not the one pdftotext writes for the line;
    // it means nothing while there are no words.
    double top = 0;
    double bottom = 0;
};

// Lines whose boxes share more than half the smaller height stand at one
// height: a superscript belongs to its line, the next line (whose boxes
// reach a little into this one's) does not.
bool same_height(double top_a, double bottom_a, double top_b, double bottom_b) {
    const double overlap = std::min(bottom_a, bottom_b) - std::max(top_a, top_b);
    return overlap > 0.5 * std::min(bottom_a - top_a, bottom_b - top_b);
}

void order_rows(PdfPage& page, std::vector<Line> lines, PdfReading reading) {
    if (reading == PdfReading::Rows) {
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
            // The sum is twice the middle of the box, so lines sort by their middles. A
            // superscript beside a line then lands next to it, ready to be joined.
            return a.top + a.bottom < b.top + b.bottom;
        });
        std::vector<Line> rows;
        for (Line& line : lines) {
            // Only the last row needs a look because the lines come sorted. With a row at 100 to
            // 112, a line at 104 to 111 overlaps by its full 7 points and joins; one at 111 to 123
            // overlaps by 1, less than 6, and starts a new row.
            if (!rows.empty() && same_height(rows.back().top, rows.back().bottom, line.top, line.bottom)) {
                Line& row = rows.back();
                row.words.insert(row.words.end(), line.words.begin(), line.words.end());
                row.top = std::min(row.top, line.top);
                row.bottom = std::max(row.bottom, line.bottom);
            } else {
                rows.push_back(std::move(line));
            }
        }
        lines = std::move(rows);
    }
    int row = 0;
    for (Line& line : lines) {
        if (reading == PdfReading::Rows) {
            // A joined row holds the words of one line after those of another, so they are sorted
            // again from the left.
            std::stable_sort(line.words.begin(), line.words.end(),
                             [](const PdfWord& a, const PdfWord& b) { return a.x_min < b.x_min; });
        }
        for (PdfWord& word : line.words) {
            word.row = row;
            page.words.push_back(std::move(word));
        }
        ++row;
    }
}

}  // namespace

std::vector<PdfPage> parse_pdf_words(const std::string& xhtml, int first, PdfReading reading) {
    std::vector<PdfPage> pages;
    std::vector<Line> lines;
    std::istringstream in(xhtml);
    for (std::string text; std::getline(in, text);) {
        const std::string_view line(text);
        if (line.find("<page ") != std::string_view::npos || line.find("<page>") != std::string_view::npos) {
            // The size is taken before the page is added: the first page gets the number `first`
            // itself.
            pages.push_back({first + static_cast<int>(pages.size()), attribute(line, "width"),
                             attribute(line, "height"), {}});
            lines.clear();
        } else if (line.find("<line ") != std::string_view::npos || line.find("<line>") != std::string_view::npos) {
            lines.emplace_back();
        } else if (const std::size_t open = line.find("<word "); open != std::string_view::npos) {
            // Without a closing bracket, find gives npos and adding 1 wraps to 0, which the test
            // below catches.
            const std::size_t start = line.find('>', open) + 1;
            const std::size_t close = line.find("</word>", start);
            if (start == 0 || close == std::string_view::npos || lines.empty()) continue;
            PdfWord word{unescape(line.substr(start, close - start)), attribute(line, "xMin"),
                         attribute(line, "yMin"), attribute(line, "xMax"), attribute(line, "yMax")};
            Line& current = lines.back();
            current.top = current.words.empty() ? word.y_min : std::min(current.top, word.y_min);
            current.bottom = current.words.empty() ? word.y_max : std::max(current.bottom, word.y_max);
            current.words.push_back(std::move(word));
        } else if (line.find("</page>") != std::string_view::npos && !pages.empty()) {
            // A line without words still has a box at 0 and would use up a row number.
            std::erase_if(lines, [](const Line& l) { return l.words.empty(); });
            order_rows(pages.back(), std::move(lines), reading);
            lines.clear();
        }
    }
    return pages;
}

std::vector<PdfPage> read_pdf_words(const std::string& pdf, int first, int last, PdfReading reading) {
    std::vector<std::string> args = {"-f", std::to_string(first)};
    if (last > 0) {
        args.push_back("-l");
        args.push_back(std::to_string(last));
    }
    for (const char* arg : {"-bbox-layout", "-enc", "UTF-8"}) args.emplace_back(arg);
    // The input comes after the options, and "-" makes pdftotext write to standard output, where
    // run.out picks it up.
    args.push_back(pdf);
    args.emplace_back("-");
    RunOptions options;
    options.program = "pdftotext";
    const RunResult run = run_program(args, options);
    if (run.exit_status != 0) return {};
    return parse_pdf_words(run.out, first, reading);
}

}  // namespace vt::test
