// page_check [--pages N] [--keep FOLDER] FILE...: typesets each document as
// export-pdf does and judges its pages with the test suite's page checker
// (see tests/editor/pages/page_checker.hpp), printing what it finds. With
// --pages, only the first N pages are read; with --keep, the PDFs stay in
// the folder (numbered in the order of the files); with --codes FROM COUNT,
// the elements from FROM on are listed (characters as themselves, the
// others as their Reveal Codes) instead. Exits 1 when a check fails.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/page_checker/page_checker.hpp"
#include "base/utf8.hpp"
#include "document/model/reveal_labels.hpp"
#include "export/latex/export_caveats.hpp"
#include "export/open/open_document.hpp"
#include "export/process/typeset_pdf.hpp"
#include "media/fonts/cartridges.hpp"
#include "support/test_support.hpp"

int main(int argc, char** argv) {
    using namespace vt;
    int pages = 0;
    std::string keep;
    std::size_t codes_from = 0;
    std::size_t codes_count = 0;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pages" && i + 1 < argc) {
            pages = std::atoi(argv[++i]);
        } else if (arg == "--codes" && i + 2 < argc) {
            codes_from = std::strtoul(argv[++i], nullptr, 10);
            codes_count = std::strtoul(argv[++i], nullptr, 10);
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fputs("usage: page_check [--pages N] [--keep FOLDER] [--codes FROM COUNT] FILE...\n", stderr);
        return 2;
    }
    load_font_cartridges();
    test::TempDir dir;
    bool passed = true;
    for (std::size_t n = 0; n < files.size(); ++n) {
        const std::string& file = files[n];
        auto opened = open_document(file);
        if (!opened) {
            fmt::print("{}: not opened: {}\n", file, opened.error().message());
            continue;
        }
        const Document& document = opened->document;
        if (codes_count > 0) {
            std::string text;
            for (std::size_t e = codes_from; e < document.elements.size() && e < codes_from + codes_count; ++e) {
                const auto* c = std::get_if<element_kind::Char>(&document.elements[e].kind);
                if (c && !is_control_char(c->scalar)) {
                    append_utf8(text, c->scalar);
                } else {
                    text += fmt::format("[{}: {}]", e, reveal_code_label(document.elements[e]));
                }
            }
            fmt::print("{}\n", text);
            continue;
        }
        const std::string pdf = (keep.empty() ? dir.path() : keep) + fmt::format("/{}.pdf", n);
        if (auto typeset = export_pdf(document, pdf); !typeset) {
            fmt::print("{}: not typeset: {}\n", file, fmt_engine_error(typeset.error()));
            passed = false;
            continue;
        }
        test::PageCheckOptions options;
        options.last_page = pages;
        options.warnings = export_caveats(document);
        const test::PageCheck check = test::check_pages(document, pdf, options);
        fmt::print("{}: {}", file, check.report());
        passed = passed && check.passed();
    }
    return passed ? 0 : 1;
}
