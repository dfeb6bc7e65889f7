// Where the real lualatex puts what the export writes, read back from the
// PDF: the words' boxes (pdftotext -bbox) for the page layouts that once
// printed wrong, the faces the PDF embeds (pdffonts) and the characters the
// log says are missing.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "export/latex/export_assets.hpp"
#include "export/latex/export_latex.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "support/lualatex_lock.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
        ::pclose(pipe);
    }
    return out;
}

struct Word {
    std::string text;
    double x_min, y_min, x_max, y_max;
};

// The words of a page of the PDF with their boxes, in points from the
// page's top left corner.
std::vector<Word> words_of(const std::string& pdf, int page = 1) {
    const std::string html = output_of(fmt::format("pdftotext -f {0} -l {0} -bbox '{1}' -", page, pdf));
    // Lines of the form <word xMin="…" yMin="…" xMax="…" yMax="…">text</word>.
    const auto number = [](const std::string& line, const std::string& name) {
        const std::size_t at = line.find(name + "=\"");
        return at == std::string::npos ? -1.0 : std::stod(line.substr(at + name.size() + 2));
    };
    std::vector<Word> words;
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find("<word ");
        if (open == std::string::npos) continue;
        const std::size_t text = line.find('>', open) + 1;
        const std::size_t close = line.find("</word>", text);
        if (text == 0 || close == std::string::npos) continue;
        words.push_back({line.substr(text, close - text), number(line, "xMin"), number(line, "yMin"),
                         number(line, "xMax"), number(line, "yMax")});
    }
    return words;
}

const Word* find_word(const std::vector<Word>& words, const std::string& text) {
    for (const Word& word : words) {
        if (word.text == text) return &word;
    }
    return nullptr;
}

// Exports each document into a folder of its own (name/document.tex) and
// typesets them side by side with lualatex, as the PDF export runs it.
void typeset(const test::TempDir& dir, const std::vector<std::pair<std::string, Document>>& documents) {
    test::require_programs({"lualatex", "pdftotext", "pdffonts"});
    std::vector<std::future<int>> runs;
    for (const auto& [name, document] : documents) {
        const std::string folder = dir.file(name);
        std::filesystem::create_directory(folder);
        auto written = export_assets(document, folder + "/document.tex", LatexRoad::Pdf);
        ASSERT_TRUE(written.has_value()) << name << ": " << written.error().message;
        const std::string command = "cd '" + folder +
                                    "' && lualatex -interaction=nonstopmode -halt-on-error document.tex "
                                    ">/dev/null 2>&1 </dev/null";
        runs.push_back(std::async(std::launch::async, [command] { return std::system(command.c_str()); }));
    }
    for (std::size_t i = 0; i < documents.size(); ++i) {
        EXPECT_EQ(runs[i].get(), 0) << documents[i].first << ":\n" << output_of("tail -c 3000 '" + dir.file(documents[i].first + "/document.log") + "'");
    }
}

std::string log_of(const test::TempDir& dir, const std::string& name) {
    const Bytes bytes = test::read_file(dir.file(name + "/document.log"));
    return std::string(bytes.begin(), bytes.end());
}
std::string pdf_of(const test::TempDir& dir, const std::string& name) { return dir.file(name + "/document.pdf"); }

// The page's text block: one inch margins on letter paper, in points.
constexpr double kLeftMargin = 72;
constexpr double kRightMargin = 612 - 72;
constexpr double kTolerance = 1.0;

TEST(RealLualatex, PageLayoutsStandWhereTheDocumentPutsThem) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    typeset(dir, {{"tab", test::layout_case(test::LayoutCase::Tab)},
                  {"no_tab", test::layout_case(test::LayoutCase::NoTab)},
                  {"header", test::layout_case(test::LayoutCase::Header)},
                  {"justify", test::layout_case(test::LayoutCase::Justify)},
                  {"cells", test::decode_corpus("reiskosten.wpd")}});
    if (HasFailure()) return;

    // The tab paragraph's first word: at the height it has without the
    // tab, half an inch to the right.
    const auto tab = words_of(pdf_of(dir, "tab"));
    const auto no_tab = words_of(pdf_of(dir, "no_tab"));
    const Word* tabbed = find_word(tab, "Indented");
    const Word* plain = find_word(no_tab, "Indented");
    ASSERT_TRUE(tabbed && plain);
    EXPECT_NEAR(tabbed->y_min, plain->y_min, 0.1);
    EXPECT_NEAR(tabbed->x_min, plain->x_min + 36, 0.1);
    EXPECT_NEAR(plain->x_min, kLeftMargin, kTolerance);

    // The running header: one line, the title centred, the number ending
    // at the right margin.
    const auto header = words_of(pdf_of(dir, "header"));
    const Word* running = find_word(header, "Running");
    const Word* title = find_word(header, "title");
    const Word* page = find_word(header, "Page");
    const Word* five = find_word(header, "5");
    ASSERT_TRUE(running && title && page && five);
    EXPECT_NEAR(running->y_min, page->y_min, 0.1);
    EXPECT_NEAR((running->x_min + title->x_max) / 2, (kLeftMargin + kRightMargin) / 2, kTolerance);
    EXPECT_NEAR(five->x_max, kRightMargin, kTolerance);

    // The title whose paragraph ends with full justification stays centred.
    const auto justify = words_of(pdf_of(dir, "justify"));
    const Word* first = find_word(justify, "A");
    const Word* last = find_word(justify, "title");
    ASSERT_TRUE(first && last);
    EXPECT_NEAR((first->x_min + last->x_max) / 2, (kLeftMargin + kRightMargin) / 2, kTolerance);
    // The text after it is justified: its first line ends at the margin.
    double first_line_end = 0;
    const Word* these = find_word(justify, "These");
    ASSERT_TRUE(these);
    for (const Word& word : justify) {
        if (std::abs(word.y_min - these->y_min) < 0.1) first_line_end = std::max(first_line_end, word.x_max);
    }
    EXPECT_NEAR(first_line_end, kRightMargin, kTolerance);

    // A WP 6.x table's rows: a date that ends just before a tab stop still
    // stands a word space from the next cell's number.
    const auto cells = words_of(pdf_of(dir, "cells"), 2);
    std::size_t dates = 0;
    for (const Word& year : cells) {
        if (year.text != "2003") continue;
        ++dates;
        const Word* next = nullptr;
        for (const Word& word : cells) {
            if (std::abs(word.y_min - year.y_min) < 0.1 && word.x_min > year.x_min &&
                (next == nullptr || word.x_min < next->x_min)) {
                next = &word;
            }
        }
        ASSERT_TRUE(next) << "nothing after a date";
        EXPECT_GE(next->x_min - year.x_max, 3.0) << "2003 and " << next->text;
    }
    EXPECT_EQ(dates, 6u);

    for (const char* name : {"tab", "header", "justify"}) {
        EXPECT_EQ(log_of(dir, name).find("Overfull \\hbox"), std::string::npos) << name << "\n" << log_of(dir, name);
    }
}

TEST(RealLualatex, EveryCharacterPrintsInTheFirstFaceThatHasIt) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    typeset(dir, {{"heise", test::decode_corpus("HEISE.wp")},
                  {"letters", test::DocBuilder().text("Caf\u00e9, na\u00efve, Stra\u00dfe, \u201cquoted\u201d \u2014 it\u2019s").build()},
                  {"symbols", test::DocBuilder().text("\u00fc \u00e9 \u00df \u2019 \u201c \u201d \u2219 a\u0313 \u03a9 \u2605").build()}});
    if (HasFailure()) return;
    // Text the main face has is set in the main face alone.
    for (const char* name : {"heise", "letters"}) {
        const std::string fonts = output_of("pdffonts '" + pdf_of(dir, name) + "'");
        std::size_t listed = 0;
        std::istringstream lines(fonts);
        std::string line;
        std::getline(lines, line);
        std::getline(lines, line);
        while (std::getline(lines, line)) {
            ++listed;
            EXPECT_NE(line.find("+LMRoman"), std::string::npos) << name << ":\n" << fonts;
        }
        EXPECT_GT(listed, 0u) << name;
    }
    // Characters it lacks come from a fallback face that has them: none is
    // missing.
    for (const char* name : {"heise", "letters", "symbols"}) {
        EXPECT_EQ(log_of(dir, name).find("Missing character"), std::string::npos) << name << "\n" << log_of(dir, name);
    }
}

}  // namespace
}  // namespace vt
