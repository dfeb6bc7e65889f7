// Fuzz target: Markdown written and read back. The first byte picks what
// the rest is:
// - odd: a document made from the bytes (random_document.hpp), exported;
// - even: Markdown text (read as UTF-8, the way opening a Markdown file
//   accepts it), imported, and that document exported.
// Markdown text is also read in small pieces, which must give what reading
// it whole gives. Either way the export is read back, which must give the
// same document apart from what Markdown leaves out (markdown_kept.hpp); and
// the Markdown of what came back must write itself again byte for byte.
// Every import gives only characters, hard and soft returns, tabs (the tab
// code the Tab key inserts), properly nested bold, italics and underline,
// equations and table codes.
//
// An input of a zero byte and at most 32 more stands for those bytes
// repeated to 64 KiB, and is only imported: long runs of one shape, where a
// search that is quadratic takes minutes. The target runs with a timeout of
// thirty seconds (see markdown_roundtrip.flags), which such a search exceeds
// and a linear reading of 64 KiB (in this build up to 15 seconds on a busy
// machine, for 64 KiB of short equations) does not.
#include <cstdint>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../fuzz_check.hpp"
#include "../../tests/export/markdown/markdown_kept.hpp"
#include "../../tests/export/markdown/random_document.hpp"
#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/markdown/document_appender.hpp"
#include "export/markdown/markdown_import.hpp"
#include "export/markdown/markdown_pieces.hpp"
#include "export/markdown/markdown_tree.hpp"

namespace {

using namespace vt;

using vt::fuzz::check;

bool is_tab_code(const ElementKind& kind) {
    static const ElementKind kTab = tab_code_element().kind;
    return kind == kTab;
}

bool known_marker(const element_kind::Attribute& a) {
    return (a.attribute == 9 && a.wp_attribute == 12) || (a.attribute == 7 && a.wp_attribute == 8) ||
           (a.attribute == 11 && a.wp_attribute == 14);
}

bool is_table_code(const ElementKind& kind) {
    const auto* format = std::get_if<element_kind::Format>(&kind);
    return format && is_table_format(format->code->kind);
}

// Checks the shape of an imported document.
void check_imported(const Document& document) {
    check(!document.modified, "an import is marked modified");
    check(document.initial_codes.empty(), "an import has initial codes");
    std::vector<std::uint8_t> open;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const ElementKind& kind = document.elements[i].kind;
        if (const auto* c = std::get_if<element_kind::Char>(&kind)) {
            check(c->scalar != U'\n', "a line feed as a character");
            continue;
        }
        if (const auto* b = std::get_if<element_kind::Break>(&kind)) {
            check(b->kind == BreakKind::HardReturn || b->kind == BreakKind::SoftReturn,
                  "a break other than a hard or soft return");
            continue;
        }
        if (is_tab_code(kind) || is_table_code(kind)) continue;
        if (const auto* a = std::get_if<element_kind::Attribute>(&kind)) {
            check(known_marker(*a), "an attribute no marker gives");
            if (a->on) {
                open.push_back(a->attribute);
            } else {
                check(!open.empty() && open.back() == a->attribute, "attributes not nested");
                open.pop_back();
            }
            continue;
        }
        check(std::holds_alternative<element_kind::Equation>(kind), "an element import never makes");
    }
    check(open.empty(), "an attribute left on");
}

// The export reads back as the document, and what came back writes its
// Markdown again.
void check_round_trip(const Document& document, const std::string& markdown) {
    check(is_valid_utf8(markdown), "export is not UTF-8");
    const Document back = import_markdown(markdown);
    check_imported(back);
    check(test::markdown_kept(back) == test::markdown_kept(document), "the export reads back as another document");
    const std::string again = export_markdown(back);
    check(export_markdown(import_markdown(again)) == again, "the export read back writes other Markdown");
}

// The text read in pieces of about `weight`, a block that fills one read
// whole however heavy: every place a piece then ends must be one where the
// parts read as the whole text does.
Document read_in_pieces(std::string_view text, std::size_t weight) {
    Document document;
    {
        DocumentAppender out(document);
        MarkdownTreeReader reader(out, text.size());
        read_markdown_pieces(text, reader, weight, SIZE_MAX);
        out.flush();
    }
    return document;
}

constexpr std::size_t kSmallPiece = 64;
constexpr std::size_t kRepeatedSize = 64 * 1024;
constexpr std::size_t kLongestRepeatedUnit = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (size <= kLongestRepeatedUnit + 1 && bytes.front() == '\0') {
        std::string text;
        while (text.size() < kRepeatedSize && size > 1) text += bytes.substr(1);
        if (!is_valid_utf8(text)) text = utf8_lossy(text);
        check_imported(import_markdown(text));
        return 0;
    }
    if (bytes.front() % 2 == 1) {
        const Document document = test::document_from_bytes(std::span(data + 1, size - 1));
        check_round_trip(document, export_markdown(document));
        return 0;
    }
    std::string text(bytes.substr(1));
    if (!is_valid_utf8(text)) text = utf8_lossy(text);
    const Document document = import_markdown(text);
    check_imported(document);
    check(read_in_pieces(text, kSmallPiece).elements == read_in_pieces(text, text.size() * 16 + 16).elements,
          "read in small pieces, the text reads otherwise than whole");
    const std::string markdown = export_markdown(document);
    check_round_trip(document, markdown);
    check(export_markdown(import_markdown(markdown)) == markdown, "the program's own Markdown writes other Markdown");
    return 0;
}
