// The page checker (tests/tools/page_checker) over the PDFs the command line
// makes (export-pdf) of every file of the WP corpus, the project's fixture
// files and the LaTeX export's test documents, and of documents that mix
// what page faults came from (saved as WP 5.1 files first): the words of
// every page inside the paper, the main text inside the margins, no word
// over another, every word in order, tab columns where the screen has them.
// Then what a reader checks by eye on the mixed documents: headers and
// footers on the paper with the text clear of them, the margins of every
// page, fixed-pitch faces in columns, a character no face has named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "cli/page_fault_documents.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "export/latex/latex_fixtures.hpp"
#include "export/open/open_document.hpp"
#include "support/lualatex_lock.hpp"
#include "support/test_support.hpp"
#include "tools/page_checker/page_checker.hpp"
#include "tools/page_checker/pdf_words.hpp"

namespace vt {
namespace {

// A document to typeset: a file, or one built here and saved as a WP 5.1
// file first.
struct Subject {
    std::string name;
    std::string input;
    // Pages read by the checker (0: all).
    int last_page = 0;
};

struct Printed {
    Subject subject;
    Document document;
    std::string pdf;
    std::vector<std::string> warnings;
};

constexpr std::string_view kWarningPrefix = "export warning: ";
// Typesetting runs at once.
constexpr std::size_t kAtOnce = 3;

// Saved into a copy of `base` (the blank file, or the file the document
// came from, whose prefix holds its fonts).
std::string save_wp(const test::TempDir& dir, const std::string& name, const Document& document,
                    const WpFile& base = blank_ru51_file()) {
    auto file = save_as_format(document, base, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals);
    EXPECT_TRUE(file.has_value()) << name;
    const std::string path = dir.file(name + ".wp");
    if (file) test::write_file(path, wp_file_bytes(*file));
    return path;
}

// Typesets every subject through the command line, a few at once, and reads
// back each document as the program reads it.
std::vector<Printed> print(const test::TempDir& dir, const std::vector<Subject>& subjects) {
    test::require_programs({"lualatex", "pdftotext"});
    std::vector<Printed> printed(subjects.size());
    std::vector<std::future<test::RunResult>> runs(subjects.size());
    const auto start = [&](std::size_t k) {
        printed[k].subject = subjects[k];
        printed[k].pdf = dir.file(fmt::format("{}-{}.pdf", k, subjects[k].name));
        runs[k] = std::async(std::launch::async, [input = subjects[k].input, pdf = printed[k].pdf] {
            return test::run_program({"export-pdf", input, pdf});
        });
    };
    for (std::size_t k = 0; k < subjects.size(); ++k) {
        if (k >= kAtOnce) runs[k - kAtOnce].wait();
        start(k);
    }
    for (std::size_t k = 0; k < subjects.size(); ++k) {
        const test::RunResult run = runs[k].get();
        EXPECT_EQ(run.exit_status, 0) << subjects[k].name << ":\n" << run.err;
        std::istringstream lines(run.err);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with(kWarningPrefix)) printed[k].warnings.push_back(line.substr(kWarningPrefix.size()));
        }
        auto opened = open_document(subjects[k].input);
        EXPECT_TRUE(opened.has_value()) << subjects[k].name;
        if (opened) printed[k].document = std::move(opened->document);
    }
    return printed;
}

// With VT_PRINTED_PAGES_KEEP naming a folder, the documents and their PDFs
// are copied there, to be looked at.
void keep(const std::vector<Printed>& printed) {
    const char* folder = std::getenv("VT_PRINTED_PAGES_KEEP");
    if (folder == nullptr) return;
    for (const Printed& one : printed) {
        std::error_code error;
        for (const std::string& file : {one.subject.input, one.pdf}) {
            std::filesystem::copy_file(file, std::filesystem::path(folder) / std::filesystem::path(file).filename(),
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }
}

test::PageCheck check(const Printed& printed) {
    test::PageCheckOptions options;
    options.last_page = printed.subject.last_page;
    options.warnings = printed.warnings;
    return test::check_pages(printed.document, printed.pdf, options);
}

// The corpus files the program opens; the first part of a very long one.
std::vector<Subject> corpus_subjects(const test::TempDir& dir) {
    // SANYIG01 has 975 pages: its first 6000 elements are typeset, to the
    // end of the paragraph there (about two hundred pages).
    constexpr std::size_t kLongFileElements = 6000;
    std::vector<Subject> subjects;
    for (const auto& path : test::files_below(test::data_path("corpus"))) {
        auto opened = open_document(path);
        if (!opened) continue;
        Document& document = opened->document;
        if (document.elements.size() > 4 * kLongFileElements) {
            std::size_t end = kLongFileElements;
            while (end < document.elements.size() &&
                   !std::holds_alternative<element_kind::Break>(document.elements[end - 1].kind)) {
                ++end;
            }
            document.elements.erase(end, document.elements.size());
            auto original = parse_wp_file(test::read_file(path.string()));
            EXPECT_TRUE(original.has_value()) << path;
            if (!original) continue;
            subjects.push_back({path.filename().string(), save_wp(dir, path.stem().string(), document, *original)});
        } else {
            subjects.push_back({path.filename().string(), path.string()});
        }
    }
    return subjects;
}

TEST(PrintedPages, CorpusFixturesAndTestDocumentsPassThePageChecker) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    std::vector<Subject> subjects = corpus_subjects(dir);
    for (const char* folder : {"cli", "wp6"}) {
        for (const auto& path : test::files_below(test::data_path(folder))) {
            const std::string extension = path.extension().string();
            // A picture whose WPG 2 data has no PNG form cannot be exported.
            if ((extension != ".wp" && extension != ".wpd") || path.filename() == "pictures.wpd") continue;
            subjects.push_back({path.filename().string(), path.string()});
        }
    }
    const std::string demo = dir.file("demo.wp");
    ASSERT_EQ(test::run_program({"create-demo", demo}).exit_status, 0);
    subjects.push_back({"demo", demo});
    for (auto& [name, document] : test::golden_fixtures()) {
        subjects.push_back({"latex-" + name, save_wp(dir, "latex-" + name, document)});
    }
    const std::vector<Printed> printed = print(dir, subjects);
    keep(printed);
    if (HasFailure()) return;
    for (const Printed& one : printed) {
        const test::PageCheck found = check(one);
        EXPECT_TRUE(found.passed()) << one.subject.name << ": " << found.report();
        EXPECT_GT(found.words_found, 0u) << one.subject.name;
    }
}

// The words of a page with a text, in reading order.
std::vector<const test::PdfWord*> words_named(const test::PdfPage& page, std::string_view text) {
    std::vector<const test::PdfWord*> found;
    for (const test::PdfWord& word : page.words) {
        if (word.text == text) found.push_back(&word);
    }
    return found;
}

// Where a word's letters reach: pdftotext's box less the font's ascent above
// the capitals (a third of the box) and a little below the descenders.
double letters_top(const test::PdfWord& word) { return word.y_min + 0.33 * word.height(); }
double letters_bottom(const test::PdfWord& word) { return word.y_max - 0.1 * word.height(); }

constexpr double kPoint = 1.0;

void expect_headers_on_the_paper(const Printed& headers) {
    const auto pages = test::read_pdf_words(headers.pdf);
    ASSERT_GE(pages.size(), 3u);
    constexpr double top = 72;
    constexpr double bottom = 792 - 72;
    constexpr double left = test::kHeadersLeftMargin * 72;
    constexpr double right = 612 - test::kHeadersRightMargin * 72;
    for (const test::PdfPage& page : pages) {
        SCOPED_TRACE(fmt::format("page {}", page.number));
        const bool odd = page.number % 2 == 1;
        // Every line of the page's header and footer, from the top margin
        // down and up to the bottom margin.
        std::vector<const test::PdfWord*> head;
        std::vector<const test::PdfWord*> foot;
        for (int line = 1; line <= test::kHeaderLines; ++line) {
            const std::string number = std::to_string(line);
            const auto heads = words_named(page, number);
            std::size_t head_found = 0;
            std::size_t foot_found = 0;
            for (const test::PdfWord* word : heads) {
                // The number after "head" or "Foot" on its line.
                for (const test::PdfWord& other : page.words) {
                    if (other.row != word->row) continue;
                    if (other.text == "head") {
                        head.push_back(word);
                        ++head_found;
                    }
                    if (other.text == "Foot") {
                        foot.push_back(word);
                        ++foot_found;
                    }
                }
            }
            EXPECT_EQ(head_found, 1u) << "head line " << line;
            EXPECT_EQ(foot_found, 1u) << "foot line " << line;
        }
        EXPECT_EQ(words_named(page, odd ? "Odd" : "Even").size(), static_cast<std::size_t>(test::kHeaderLines));
        EXPECT_TRUE(words_named(page, odd ? "Even" : "Odd").empty());
        if (head.size() != static_cast<std::size_t>(test::kHeaderLines) ||
            foot.size() != static_cast<std::size_t>(test::kHeaderLines)) {
            continue;
        }
        EXPECT_NEAR(letters_top(*head.front()), top, 3 * kPoint);
        EXPECT_LE(letters_bottom(*foot.back()), bottom + kPoint);
        EXPECT_GT(letters_bottom(*foot.back()), bottom - 12 * kPoint);
        // The text below the header and above the footer, every line of it
        // at the margins of the document.
        for (const test::PdfWord& word : page.words) {
            if (word.row <= head.back()->row || word.row >= foot.front()->row) continue;
            EXPECT_GT(letters_top(word), letters_bottom(*head.back())) << word.text;
            EXPECT_LT(letters_bottom(word), letters_top(*foot.front())) << word.text;
            EXPECT_GE(word.x_min, left - kPoint) << word.text;
            EXPECT_LE(word.x_max, right + kPoint) << word.text;
        }
        const auto paragraph = words_named(page, "Paragraph");
        if (!paragraph.empty()) {
            EXPECT_NEAR(paragraph.front()->x_min, left, kPoint);
        }
        // The endnotes' heading prints in the text, not in the head.
        EXPECT_TRUE(words_named(page, "NOTES").empty());
    }
}

void expect_faces_as_named(const Printed& faces) {
    const auto pages = test::read_pdf_words(faces.pdf);
    std::vector<const test::PdfWord*> narrow;
    std::vector<const test::PdfWord*> wide;
    for (const test::PdfPage& page : pages) {
        for (const test::PdfWord& word : page.words) {
            if (word.text == "iiiiii") narrow.push_back(&word);
            if (word.text == "MMMMMM") wide.push_back(&word);
        }
    }
    const std::vector<std::string> names = test::face_names();
    ASSERT_EQ(narrow.size(), names.size());
    ASSERT_EQ(wide.size(), names.size());
    const auto width = [](const test::PdfWord* word) { return word->x_max - word->x_min; };
    const auto index = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        const bool fixed = name.starts_with("Courier") || name.starts_with("Letter Gothic") ||
                           name.starts_with("Prestige") || name.starts_with("Line Printer") || name == "Pica" ||
                           name == "Lucida Console" || name == "Consolas" || name == "OCR-A";
        // A fixed-pitch face keeps its columns: six i as wide as six M.
        if (fixed) {
            EXPECT_NEAR(width(narrow[k]), width(wide[k]), 0.5) << name;
        } else {
            EXPECT_LT(width(narrow[k]) * 2, width(wide[k])) << name;
        }
    }
    // Sans names print in the sans face, the others in the serif one: the
    // widths of the same letters tell the faces apart.
    const double sans = width(wide[index("Arial")]);
    const double serif = width(wide[index("Times New Roman")]);
    ASSERT_GT(std::abs(sans - serif), 1.0);
    for (const char* name : {"Helvetica", "Helv", "Univers", "Swiss 721"}) {
        EXPECT_NEAR(width(wide[index(name)]), sans, 0.2) << name;
    }
    for (const char* name : {"CG Times", "Dutch 801", "Monotype Corsiva"}) {
        EXPECT_NEAR(width(wide[index(name)]), serif, 0.2) << name;
    }
    // A character no installed face has is named among the warnings (the
    // cat prints where a fallback face has it: the page checker finds it
    // there unless a warning names it).
    const auto named = [&](char32_t c) {
        const std::string code = fmt::format("U+{:04X}", static_cast<unsigned>(c));
        return std::any_of(faces.warnings.begin(), faces.warnings.end(),
                           [&](const std::string& warning) { return warning.find(code) != std::string::npos; });
    };
    EXPECT_TRUE(named(test::kHieroglyph));
}

TEST(PrintedPages, DocumentsMixingWhatPageFaultsCameFromPrintWhole) {
    const test::LualatexLock one_at_a_time;
    test::TempDir dir;
    std::vector<Subject> subjects;
    for (const auto& [name, document] : test::page_fault_documents()) {
        subjects.push_back({name, save_wp(dir, name, document)});
    }
    const std::vector<Printed> printed = print(dir, subjects);
    keep(printed);
    if (HasFailure()) return;
    for (const Printed& one : printed) {
        SCOPED_TRACE(one.subject.name);
        const test::PageCheck found = check(one);
        EXPECT_TRUE(found.passed()) << found.report();
        if (one.subject.name == "headers") expect_headers_on_the_paper(one);
        if (one.subject.name == "faces") expect_faces_as_named(one);
    }
}

}  // namespace
}  // namespace vt
