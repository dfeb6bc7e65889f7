/*
 * Searches the element sequence around an index for unit boundaries, word edges or an equation,
 * and makes the small edits that start from such a place. The searches read the ElementStore and
 * hand back indices; an index past the end is clamped or yields no result. insert_format_code
 * works through the editor state and advances its cursor. insert_tab_code and replace_box_element
 * change a Document directly and set its modified flag, so the cursor and the undo log are left to
 * their caller.
 */
#include "editor/edit/cursor_edits.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/ascii.hpp"
#include "document/equation_box/equation_box.hpp"
#include "document/formatting/fonts/font_catalog.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/edits.hpp"
#include "document/model/line_breaks.hpp"
#include "editor/caches/format_at.hpp"
#include "editor/core/document_edits.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace {

// A soft return or soft page is a space where another program wrapped the
// line or broke the page: a unit passes over it. A kept code that stands
// for a hard return ends a sentence and a paragraph as one does.
bool is_boundary(const Element& element, MoveUnit unit) {
    // Each unit returns from the switch, so a break never reaches the tests further down. A soft
    // return matches none of the compared kinds and gives false.
    if (const auto* brk = std::get_if<element_kind::Break>(&element.kind)) {
        switch (unit) {
            case MoveUnit::Sentence:
            case MoveUnit::Paragraph: return brk->kind == BreakKind::HardReturn || brk->kind == BreakKind::HardPage;
            case MoveUnit::Page: return brk->kind == BreakKind::HardPage;
        }
    }
    // A code acting as a hard return leaves a page open, just as a hard return itself does.
    if (unit != MoveUnit::Page && acts_as_hard_return(element.kind)) return true;
    if (unit != MoveUnit::Sentence) return false;
    const auto* c = std::get_if<element_kind::Char>(&element.kind);
    // What follows the mark is not looked at, so the point in "3.14" counts as a sentence boundary
    // too.
    return c != nullptr && (c->scalar == U'.' || c->scalar == U'!' || c->scalar == U'?');
}

}  // namespace

std::optional<std::size_t> unit_start_before(const ElementStore& elements, std::size_t index, MoveUnit unit) {
    // `i` stays one above the element being tested, which lets the unsigned count stop at 0
    // without wrapping. With index 5 the first element tested is 4; the one at the index itself is
    // left out.
    for (std::size_t i = std::min(index, elements.size()); i > 0; --i) {
        if (is_boundary(elements[i - 1], unit)) return i - 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> unit_end_from(const ElementStore& elements, std::size_t index, MoveUnit unit) {
    // Must come before the iterator is advanced, since begin() plus a larger index would run past
    // the end.
    if (index >= elements.size()) return std::nullopt;
    for (auto it = elements.begin() + static_cast<std::ptrdiff_t>(index); it != elements.end(); ++it) {
        if (is_boundary(*it, unit)) return it.index();
    }
    return std::nullopt;
}

bool is_word_element(const Element& element) {
    const auto* c = std::get_if<element_kind::Char>(&element.kind);
    if (c == nullptr) return false;
    const char32_t s = c->scalar;
    if (s == U'_' || is_ascii_alphanumeric(s)) return true;
    // The rest of ASCII is punctuation and controls. Values above 0x10FFFF are no Unicode code
    // points and are turned away before ICU is asked.
    if (s < 0x80 || s > 0x10FFFF) return false;
    const auto scalar = static_cast<UChar32>(s);
    // The numeric type takes in more than decimal digits: U+00BD, the fraction one half, counts as
    // part of a word.
    return u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::size_t word_boundary(const ElementStore& elements, std::size_t cursor, bool forward) {
    const std::size_t count = elements.size();
    if (forward) {
        if (cursor >= count) return count;
        // In "ab, cd" with the cursor at 1, the first loop stops at the comma (2) and the second
        // at "c" (4). From a non-word element the first loop does nothing, so the move ends at the
        // next word.
        auto it = elements.begin() + static_cast<std::ptrdiff_t>(cursor);
        while (it != elements.end() && is_word_element(*it)) ++it;
        while (it != elements.end() && !is_word_element(*it)) ++it;
        return it.index();
    }
    // The reverse order of the forward move: gaps first, then the word. In "ab, cd" from 4, the
    // first loop goes down to 2 and the second to 0.
    std::size_t i = std::min(cursor, count);
    while (i > 0 && !is_word_element(elements[i - 1])) --i;
    while (i > 0 && is_word_element(elements[i - 1])) --i;
    return i;
}

std::optional<std::uint16_t> next_tab_stop(const std::vector<TabStop>& stops, std::uint16_t position) {
    // The whole list is scanned, so the stops need not be sorted. The comparison is strict: for
    // stops 2400, 1200 and 1800 and position 1200 the result is 1800, never the stop already
    // reached.
    std::optional<std::uint16_t> best;
    for (const TabStop& stop : stops) {
        if (stop.position > position && (!best || stop.position < *best)) best = stop.position;
    }
    return best;
}

void insert_tab_code(Document& document, std::size_t index) {
    const std::size_t at = std::min(index, document.elements.size());
    // Comes before the insertion because `at` refers to the store as it is now; the new element
    // shifts those behind it.
    detach_run_at(document.elements, at);
    document.elements.insert(at, tab_code_element());
    document.modified = true;
}

void insert_format_code(EditorState& state, const FormatKind& kind) {
    auto code = format_function_code(kind);
    // Leaves before the cursor is advanced, so a value without an encoding changes neither text
    // nor cursor.
    if (!code) return;
    edit_insert_element(state, state.cursor, format_kind_of(std::move(*code)));
    // Stepping over the new code makes several codes inserted in a row keep their order.
    ++state.cursor;
}

Subdocument empty_function_buffer(SubdocumentKind kind, std::uint8_t occurrence, std::uint16_t note_number) {
    Subdocument sub;
    sub.kind = kind;
    sub.occurrence = occurrence;
    sub.note_number = note_number;
    const auto number = static_cast<std::uint8_t>(kind);
    // Both notes start with 0xD6 and differ in the second byte, 0 for a footnote and 1 for an
    // endnote. The other kinds start with 0xD5 and carry their own kind number there. The lengths
    // differ as well (19, 11 and 22), and bytes not set here stay zero.
    switch (kind) {
        case SubdocumentKind::Footnote:
            sub.leading_bytes.assign(19, 0);
            sub.leading_bytes[0] = 0xD6;
            break;
        case SubdocumentKind::Endnote:
            sub.leading_bytes.assign(11, 0);
            sub.leading_bytes[0] = 0xD6;
            sub.leading_bytes[1] = 0x01;
            break;
        default:
            sub.leading_bytes.assign(22, 0);
            sub.leading_bytes[0] = 0xD5;
            sub.leading_bytes[1] = number;
            break;
    }
    return sub;
}

std::optional<std::pair<std::size_t, std::string>> equation_source_at_cursor(const EditorState& state) {
    const ElementStore& elements = open_document(state).elements;
    // The bounds test allows a cursor standing at the end of the document, where there is no
    // element to look at.
    const auto equation_at = [&](std::size_t i) -> const element_kind::Equation* {
        return i < elements.size() ? std::get_if<element_kind::Equation>(&elements[i].kind) : nullptr;
    };
    // The element at the cursor wins: with equations at 3 and 4 and the cursor at 4, the result is
    // 4. The test for a cursor above 0 keeps the subtraction below from wrapping.
    if (const auto* equation = equation_at(state.cursor)) return std::pair{state.cursor, *equation->source};
    if (state.cursor > 0) {
        if (const auto* equation = equation_at(state.cursor - 1)) {
            return std::pair{state.cursor - 1, *equation->source};
        }
    }
    return std::nullopt;
}

BoxReplaceOutcome replace_box_element(Document& document, std::size_t index, std::string_view source) {
    if (index >= document.elements.size()) return BoxReplaceOutcome::NoElement;
    const auto* equation = std::get_if<element_kind::Equation>(&document.elements[index].kind);
    if (equation == nullptr) return BoxReplaceOutcome::NotEquation;
    // Returns before anything is touched, so opening and storing an equation unchanged keeps its
    // bytes and leaves the modified flag alone.
    if (*equation->source == source) return BoxReplaceOutcome::Stored;
    // The run is dissolved before the reference to the element is taken, as that call works on the
    // whole store. `equation` is not used after this point.
    if (const auto run = document.elements[index].run_group) dissolve_run(document.elements, *run);
    Element& element = document.elements.modify(index);
    SourceBytes bytes;
    if (element.source_bytes) {
        // `old` is a view of bytes the element still owns, so the rewritten box is built in a
        // separate variable and moved in after the view is done with. If rewriting fails, `bytes`
        // stays empty and the element ends up without source bytes.
        const ByteView old = element.source_bytes.view();
        if (auto rewritten = rewrite_equation_box(source, old)) bytes = SourceBytes(ByteView(*rewritten));
    }
    element.kind = equation_kind(std::string(source));
    element.source_bytes = std::move(bytes);
    element.run_group.reset();
    document.modified = true;
    return BoxReplaceOutcome::Stored;
}

std::vector<FormatCode> base_font_list(EditorState& state) {
    std::vector<FormatCode> list = font_change_codes_from_prefix(state.document.file);
    const FormatState format = format_state_before(state, state.cursor);
    // Sizes are in fiftieths of a point: 600 / 50 gives the 12 point default.
    const std::uint16_t size = format.font ? format.font->size : std::uint16_t{600};
    // Compares exact names against the list as it grows, so fonts added by the loop below count as
    // well as those from the prefix. Prefix fonts keep the size they came with.
    const auto named = [&](const std::string& family) {
        return std::any_of(list.begin(), list.end(), [&](const FormatCode& code) {
            const auto* font = std::get_if<format_kind::Font>(&code.kind);
            return font != nullptr && font->name == family;
        });
    };
    for (const std::string& family : font_family_names()) {
        if (named(family)) continue;
        // A family for which no font change code can be made is left out of the list.
        if (auto code = font_change_code(family, size)) list.push_back(std::move(*code));
    }
    return list;
}

}  // namespace vt
