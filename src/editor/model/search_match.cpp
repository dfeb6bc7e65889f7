#include "editor/model/search_match.hpp"

#include <algorithm>

#include <unicode/uchar.h>

#include "base/ascii.hpp"
#include "document/model/line_breaks.hpp"
#include "editor/layout/char_cells.hpp"

namespace vt {

namespace {

bool is_lower_case_letter(char32_t c) {
    if (is_ascii_lower(c)) return true;
    return c >= 0xAA && c <= 0x10FFFF && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

// Codes a match passes over; a table's row and cell codes part the text of
// two cells (or rows) as a line end does.
bool is_skippable_code(const Element& element) {
    if (const auto* format = std::get_if<element_kind::Format>(&element.kind)) {
        const FormatKind& kind = format->code->kind;
        return !ends_table_row(kind) && !std::holds_alternative<format_kind::TableCell>(kind);
    }
    return std::holds_alternative<element_kind::Attribute>(element.kind);
}

// A typed space stands for the spaces a file may store as codes: a hard
// space, and the soft return or soft page another program put where it
// wrapped a line; a typed hyphen stands for a hard hyphen. Nothing else
// matches a code but an equal code.
bool typed_char_matches_code(char32_t typed, const Element& text) {
    if (typed == U'-') return std::holds_alternative<element_kind::HardHyphen>(text.kind);
    if (typed != U' ') return false;
    return std::holds_alternative<element_kind::HardSpace>(text.kind) || is_soft_break(text.kind);
}

bool elements_match(const Element& pattern, const Element& text) {
    const auto* p = std::get_if<element_kind::Char>(&pattern.kind);
    const auto* t = std::get_if<element_kind::Char>(&text.kind);
    if (p && t) return search_chars_match(p->scalar, t->scalar);
    if (p) return typed_char_matches_code(p->scalar, text);
    if (t) return false;
    return pattern.kind == text.kind;
}

}  // namespace

bool search_chars_match(char32_t pattern, char32_t text) {
    if (pattern == text) return true;
    if (!is_lower_case_letter(pattern)) return false;
    if (pattern < 0x80 && text < 0x80) return is_ascii_upper(text) && text - U'A' + U'a' == pattern;
    return lower_case_mapping(pattern) == lower_case_mapping(text);
}

std::optional<SearchMatch> match_at(const ElementStore& elements, const ElementStore& pattern, std::size_t start,
                                    std::size_t limit) {
    const std::size_t end = std::min(limit, elements.size());
    SearchMatch match;
    match.start = start;
    std::size_t i = start;
    for (const Element& wanted : pattern) {
        while (true) {
            if (i >= end) return std::nullopt;
            const Element& element = elements[i];
            if (elements_match(wanted, element)) break;
            const bool step_over = !match.indexes.empty() && is_skippable_code(element) &&
                                   std::holds_alternative<element_kind::Char>(wanted.kind);
            if (!step_over) return std::nullopt;
            ++i;
        }
        match.indexes.push_back(i);
        ++i;
    }
    match.end = i;
    return match;
}

std::optional<SearchMatch> search_elements(const ElementStore& elements, const ElementStore& pattern,
                                           std::size_t range_start, std::size_t range_end, bool backward) {
    const std::size_t count = elements.size();
    const std::size_t first = std::min(range_start, count);
    const std::size_t end = std::min(range_end, count);
    if (pattern.size() == 0 || first >= end) return std::nullopt;
    if (backward) {
        for (std::size_t start = end; start-- > first;) {
            if (auto match = match_at(elements, pattern, start, end)) return match;
        }
        return std::nullopt;
    }
    for (std::size_t start = first; start < end; ++start) {
        if (auto match = match_at(elements, pattern, start, end)) return match;
    }
    return std::nullopt;
}

}  // namespace vt
