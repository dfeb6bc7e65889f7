/*
 * Measures how wide the text from an element on will be, without placing it, and how far it had to
 * read to know. Both readers walk the store from `start`, carry the style along as attributes turn
 * on and off, and sum widths through one shared measuring function. Both begin with a `read_end`
 * one past the document's end and lower it when an element stops them, so a result that ran to the
 * end also depends on the end itself.
 */
#include "editor/layout/lookahead.hpp"

#include "base/utf8.hpp"
#include "document/model/document.hpp"
#include "document/model/line_breaks.hpp"
#include "editor/layout/char_cells.hpp"

namespace vt {

bool is_whitespace_char(const Element& element) {
    const auto* c = std::get_if<element_kind::Char>(&element.kind);
    return c != nullptr && is_white_space(c->scalar);
}

bool places_nothing(const Element& element) {
    if (const auto* format = std::get_if<element_kind::Format>(&element.kind)) {
        const FormatKind& kind = format->code->kind;
        namespace fk = format_kind;
        // The listed codes move the column or belong to tables, so they end a word; any other
        // format code, such as a font change, sits inside one unnoticed.
        return !(std::holds_alternative<fk::TabAlign>(kind) || std::holds_alternative<fk::Indent>(kind) ||
                 std::holds_alternative<fk::EndIndent>(kind) || std::holds_alternative<fk::TableDefinition>(kind) ||
                 std::holds_alternative<fk::TableRow>(kind) || std::holds_alternative<fk::TableCell>(kind) ||
                 std::holds_alternative<fk::TableOff>(kind));
    }
    // An element that is neither a format code nor a kept code, a Char for instance, gives false
    // here.
    return std::holds_alternative<element_kind::Code>(element.kind) && !acts_as_hard_return(element.kind);
}

std::uint32_t measured_char_cells(char32_t c, StyleFlags style, bool text_sizing) {
    const char32_t shown = display_safe_scalar(c);
    // Without text sizing the style has no say in the width.
    if (!text_sizing) return plain_char_width(shown);
    const auto scale = text_scale_for_style(style, shown);
    // Where no scale applies the factor is 1; a character of 2 styled cells at scale 3 counts 6.
    return styled_char_cells(style, shown) * (scale ? scale->scale : 1u);
}

Lookahead word_cells(const ElementStore& elements, std::size_t start, StyleFlags style, bool text_sizing) {
    // Running into the document's end reads it too: text added there would
    // change the answer.
    Lookahead out{0, elements.size() + 1};
    if (start >= elements.size()) return out;
    for (auto it = elements.begin() + static_cast<std::ptrdiff_t>(start); it != elements.end(); ++it) {
        const Element& element = *it;
        if (const auto* attribute = std::get_if<element_kind::Attribute>(&element.kind)) {
            style = apply_attribute_style(style, attribute->attribute, attribute->on);
        } else if (const auto* c = std::get_if<element_kind::Char>(&element.kind); c && !is_white_space(c->scalar)) {
            out.cells += measured_char_cells(c->scalar, style, text_sizing);
        } else if (std::holds_alternative<element_kind::HardHyphen>(element.kind)) {
            // A hard hyphen joins the word's parts: it wraps with them.
            out.cells += measured_char_cells(kHardHyphenShown, style, text_sizing);
        } else if (!places_nothing(element)) {
            // The element that ends the word was read too: for "ab cd" from 0 the space at index 2
            // stops the reading, giving 2 cells and a `read_end` of 3.
            out.read_end = it.index() + 1;
            return out;
        }
    }
    return out;
}

Lookahead aligned_text_cells(const ElementStore& elements, std::size_t start, StyleFlags style, bool text_sizing,
                             std::optional<char32_t> until) {
    Lookahead out{0, elements.size() + 1};
    if (start >= elements.size()) return out;
    for (auto it = elements.begin() + static_cast<std::ptrdiff_t>(start); it != elements.end(); ++it) {
        const ElementKind& kind = it->kind;
        const auto* c = std::get_if<element_kind::Char>(&kind);
        bool ends = (c != nullptr && until && c->scalar == *until) ||
                    (std::holds_alternative<element_kind::Break>(kind) && !is_soft_break(kind)) ||
                    (std::holds_alternative<element_kind::Code>(kind) && acts_as_hard_return(kind));
        if (const auto* format = std::get_if<element_kind::Format>(&kind)) {
            const FormatKind& code = format->code->kind;
            // An element holds one kind, so `ends` is still false here and plain assignment loses
            // nothing.
            ends = std::holds_alternative<format_kind::EndAlign>(code) ||
                   std::holds_alternative<format_kind::TabAlign>(code) ||
                   std::holds_alternative<format_kind::Indent>(code);
        }
        // Tested before any width is added, so the alignment character ends the text uncounted yet
        // is covered by `read_end`.
        if (ends) {
            out.read_end = it.index() + 1;
            return out;
        }
        if (c != nullptr) {
            out.cells += measured_char_cells(c->scalar, style, text_sizing);
        } else if (const auto* attribute = std::get_if<element_kind::Attribute>(&kind)) {
            style = apply_attribute_style(style, attribute->attribute, attribute->on);
        } else if (std::holds_alternative<element_kind::Break>(kind) ||
                   std::holds_alternative<element_kind::HardSpace>(kind) ||
                   std::holds_alternative<element_kind::HardHyphen>(kind) ||
                   std::holds_alternative<element_kind::Equation>(kind) ||
                   std::holds_alternative<element_kind::Graphic>(kind) ||
                   std::holds_alternative<element_kind::UnmappedChar>(kind)) {
            out.cells += 1;
        }
    }
    return out;
}

}  // namespace vt
