// Fuzz target: arbitrary text imported as Markdown (as UTF-8, the way
// opening a Markdown file accepts it), exported, and the export imported
// again. Every import gives only characters, hard returns, soft returns,
// tabs (the tab code the Tab key
// inserts), equations and properly nested bold, italics and underline; the
// export is UTF-8 with a line feed for every hard return and at most one
// for every soft return or line feed of an equation; a document of plain
// text, tabs and breaks alone comes back element for element, less the
// spaces first on a line after a hard return, which the export leaves out,
// and those before one, a soft return read as a space where it cannot end
// its line; and the
// export of what came back is the export again (without emphasis, whose
// markers may stand where readers cannot take them; for equations the
// second export, where their LaTeX holds no dollar sign).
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
// but characters, breaks and tabs.
bool check_imported(const Document& document) {
    check(!document.modified, "an import is marked modified");
    check(document.initial_codes.empty(), "an import has initial codes");
    std::vector<std::uint8_t> open;
    bool plain = true;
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

bool is_space(const Element& element) {
    const auto* c = std::get_if<element_kind::Char>(&element.kind);
    return c && c->scalar == U' ';
}

// The elements with the spaces first on each line after a hard return left
// out, soft returns as spaces, and the spaces before a hard return left out
// (a hard line break after a web address is written as two of them).
std::vector<Element> without_leading_spaces(const Document& document) {
    std::vector<Element> out;
    bool line_start = true;
    for (std::size_t i = 0; i < document.elements.size(); ++i) {
        const Element element = is_soft_return(document.elements[i].kind) ? Element(char_kind(U' ')) : document.elements[i];
        if (line_start && is_space(element)) continue;
        const bool hard = std::holds_alternative<element_kind::Break>(element.kind);
        if (hard) {
            while (!out.empty() && is_space(out.back())) out.pop_back();
        }
        line_start = hard;
        out.push_back(element);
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

// Whether the document holds an attribute (or, with `equations`, an
// equation).
bool has(const Document& document, bool equations) {
    bool found = false;
    document.elements.for_each_stored([&](std::size_t, const Element& element) {
        found = std::holds_alternative<element_kind::Attribute>(element.kind) ||
                (equations && std::holds_alternative<element_kind::Equation>(element.kind));
        return !found;
    });
    return found;
}

// Whether an equation's LaTeX holds a dollar sign.
bool has_dollar_equation(const Document& document) {
    bool found = false;
    document.elements.for_each_stored([&](std::size_t, const Element& element) {
        if (const auto* e = std::get_if<element_kind::Equation>(&element.kind)) {
            const auto retained = decode_latexhex(e->preview->source);
            found = (retained ? *retained : equation_to_latex(*e->preview)).find('$') != std::string::npos;
        }
        return !found;
    });
    return found;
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
    // The program's own Markdown writes itself again, for a document
    // without emphasis (whose markers may stand where readers cannot take
    // them: a run closing after punctuation before a letter) and, from the
    // second time on, without equations whose LaTeX holds a dollar sign.
    const std::string again = export_markdown(back);
    if (!has(document, true)) check(again == markdown, "the export read back writes other Markdown");
    if (!has(back, false) && !has_dollar_equation(back)) {
        check(export_markdown(import_markdown(again)) == again, "the second export read back writes other Markdown");
    }
    return 0;
}
