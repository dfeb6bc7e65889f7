// Fuzz target: arbitrary text imported as Markdown (as UTF-8, the way
// opening a Markdown file accepts it), exported, and the export imported
// again. Every import gives only characters, hard returns, soft returns
// between two characters of a paragraph, tabs (the tab code the Tab key
// inserts), equations and properly nested bold, italics and underline; the
// export is UTF-8 with a line feed for every hard return and at most one
// for every soft return or line feed of an equation; a document of plain
// text, tabs and breaks alone comes back element for element, less the
// spaces first on a line after a hard return, which the export leaves out,
// a soft return read as a space where it cannot end its line; and the
// export of what came back is the export again.
//
// An input of a zero byte and at most 32 more stands for those bytes
// repeated to 64 KiB, and is only imported: long runs of one shape, where a
// closer search that is quadratic takes seconds. The target runs with a
// timeout of a second (see markdown_roundtrip.flags), which such a search
// exceeds.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../fuzz_check.hpp"
#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "export/markdown/markdown_export.hpp"
#include "export/markdown/markdown_import.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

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

// Checks the shape of an imported document; gives whether it holds nothing
// but characters, hard returns and tabs, no carriage return directly before
// a hard return (which the line split would take with the line feed).
bool check_imported(const Document& document) {
    check(!document.modified, "an import is marked modified");
    check(document.initial_codes.empty(), "an import has initial codes");
    std::vector<std::uint8_t> open;
    bool plain = true;
    char32_t previous = 0;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const ElementKind& kind = document.elements[i].kind;
        if (const auto* c = std::get_if<element_kind::Char>(&kind)) {
            check(c->scalar != U'\n', "a line feed as a character");
            previous = c->scalar;
            continue;
        }
        if (const auto* b = std::get_if<element_kind::Break>(&kind)) {
            check(b->kind == BreakKind::HardReturn || b->kind == BreakKind::SoftReturn,
                  "a break other than a hard or soft return");
            if (b->kind == BreakKind::SoftReturn) {
                check(i > 0 && i + 1 < document.elements.size() &&
                          !std::holds_alternative<element_kind::Break>(document.elements[i - 1].kind) &&
                          !std::holds_alternative<element_kind::Break>(document.elements[i + 1].kind),
                      "a soft return at a line's end");
            }
            if (previous == U'\r') plain = false;
            previous = 0;
            continue;
        }
        previous = 0;
        if (is_tab_code(kind)) continue;
        plain = false;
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
    return plain;
}

std::size_t line_feeds(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += c == '\n' ? 1u : 0u;
    return count;
}

bool is_soft_return(const ElementKind& kind) {
    const auto* b = std::get_if<element_kind::Break>(&kind);
    return b && b->kind == BreakKind::SoftReturn;
}

// The elements with the spaces first on each line after a hard return left
// out, and soft returns as spaces.
std::vector<Element> without_leading_spaces(const Document& document) {
    std::vector<Element> out;
    bool line_start = true;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const Element& element = document.elements[i];
        const auto* c = std::get_if<element_kind::Char>(&element.kind);
        if (line_start && c && c->scalar == U' ') continue;
        line_start = std::holds_alternative<element_kind::Break>(element.kind) && !is_soft_return(element.kind);
        out.push_back(is_soft_return(element.kind) ? Element(char_kind(U' ')) : element);
    }
    return out;
}

void check_export(const Document& document, const std::string& markdown) {
    check(is_valid_utf8(markdown), "export is not UTF-8");
    std::size_t hard = 0;
    std::size_t more = 0;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const ElementKind& kind = document.elements[i].kind;
        if (is_soft_return(kind)) {
            ++more;
        } else if (std::holds_alternative<element_kind::Break>(kind)) {
            ++hard;
        }
        if (const auto* e = std::get_if<element_kind::Equation>(&kind)) {
            const auto retained = decode_latexhex(e->preview->source);
            more += line_feeds(retained ? *retained : equation_to_latex(*e->preview));
        }
    }
    const std::size_t feeds = line_feeds(markdown);
    check(feeds >= hard && feeds <= hard + more, "line feeds of the export do not match the breaks");
}

constexpr std::size_t kRepeatedSize = 64 * 1024;
constexpr std::size_t kLongestRepeatedUnit = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool repeat = size > 1 && size <= kLongestRepeatedUnit + 1 && bytes.front() == '\0';
    std::string text;
    if (repeat) {
        while (text.size() < kRepeatedSize) text += bytes.substr(1);
    } else {
        text = bytes;
    }
    if (!is_valid_utf8(text)) text = utf8_lossy(text);

    const Document document = import_markdown(text);
    const bool plain = check_imported(document);
    if (repeat) return 0;
    const std::string markdown = export_markdown(document);
    check_export(document, markdown);

    const Document back = import_markdown(markdown);
    check_imported(back);
    if (plain) {
        check(without_leading_spaces(back) == without_leading_spaces(document), "plain text does not come back");
    }
    check(export_markdown(back) == markdown, "the export read back writes other Markdown");
    return 0;
}
