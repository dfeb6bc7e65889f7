/*
 * Edits the open document at state.cursor and then, for insertions, moves the cursor past what
 * went in. A marked block changes what the commands mean: deletion takes the whole block, while
 * Enter and a typed character move the cursor and leave block_anchor alone, which stretches the
 * block. Tab and Indent first ask the cached screen layout what is in force at the cursor, so
 * those questions must come before the edit.
 */
#include "editor/commands/editing_commands.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "editor/caches/format_at.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/edit/cursor_edits.hpp"

namespace vt {

namespace {

bool is_hard_return(const Element& element) {
    const auto* brk = std::get_if<element_kind::Break>(&element.kind);
    return brk != nullptr && brk->kind == BreakKind::HardReturn;
}

// Table off counts as a stop too, so Tab from the last cell lands just past the table instead of
// in a cell of a later one.
bool is_cell_or_table_off(const Element& element) {
    const auto* format = std::get_if<element_kind::Format>(&element.kind);
    return format != nullptr && (std::holds_alternative<format_kind::TableCell>(format->code->kind) ||
                                 std::holds_alternative<format_kind::TableOff>(format->code->kind));
}

// The index just after the first element at or after `from` (and before
// `end`) that matches; none when there is none.
template <class Match>
std::optional<std::size_t> just_after_next(const ElementStore& elements, std::size_t from, std::size_t end,
                                           Match&& match) {
    end = std::min(end, elements.size());
    // Callers may pass a start past the end: with 10 elements and the cursor at 10, a search from
    // 11 gives none here and never forms an iterator out of range.
    if (from >= end) return std::nullopt;
    for (auto it = elements.begin() + static_cast<std::ptrdiff_t>(from); it.index() < end; ++it) {
        if (match(*it)) return it.index() + 1;
    }
    return std::nullopt;
}

std::uint16_t saturate16(std::uint64_t value) {
    return static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 65535));
}

}  // namespace

void delete_command(EditorState& state, bool forward) {
    const std::size_t count = open_document(state).elements.size();
    if (state.block_anchor && *state.block_anchor != state.cursor) {
        delete_range(state, std::min(*state.block_anchor, state.cursor), std::max(*state.block_anchor, state.cursor));
        return;
    }
    // An anchor that gets this far equals the cursor, so p is the cursor's place either way. At
    // the document's end (forward) or start (backward) nothing is deleted.
    const std::size_t p = state.block_anchor ? *state.block_anchor : state.cursor;
    if (forward) {
        if (p < count) delete_range(state, p, p + 1);
    } else if (p > 0) {
        delete_range(state, p - 1, p);
    }
}

void enter_command(EditorState& state) {
    // A pending paste comes before a marked block, and the flag is cleared so that the next Enter
    // acts normally again.
    if (state.pending_block_paste) {
        state.cursor += paste_into_open(state, state.cursor, state.block_buffer);
        state.pending_block_paste = false;
        return;
    }
    const ElementStore& elements = open_document(state).elements;
    if (state.block_anchor) {
        // Without a further hard return the block reaches to the document's end.
        state.cursor =
            just_after_next(elements, state.cursor, elements.size(), is_hard_return).value_or(elements.size());
        return;
    }
    edit_insert_element(state, state.cursor, break_kind(BreakKind::HardReturn));
    ++state.cursor;
}

bool tab_command(EditorState& state) {
    if (cursor_in_table(state)) {
        const ElementStore& elements = open_document(state).elements;
        if (auto next = just_after_next(elements, state.cursor, elements.size(), is_cell_or_table_off)) {
            state.cursor = *next;
        }
        // Returned even when no later cell was found: the cursor then stays, and no tab code is
        // put into the table.
        return true;
    }
    const std::size_t at = std::min(state.cursor, open_document(state).elements.size());
    logged_edit(state, {at, 0, 1}, [&](Document& document) { insert_tab_code(document, at); });
    state.cursor = at + 1;
    return false;
}

void insert_char_command(EditorState& state, char32_t character) {
    const ElementStore& elements = open_document(state).elements;
    if (state.block_anchor) {
        const auto same = [&](const Element& element) {
            const auto* c = std::get_if<element_kind::Char>(&element.kind);
            return c != nullptr && c->scalar == character;
        };
        const std::size_t from = state.cursor + 1;
        // With the cursor at 10 this looks at elements 11 to 2010, or fewer if the document ends
        // sooner; a match at 15 puts the cursor at 16.
        if (auto found = just_after_next(elements, from, from + kBlockCharacterSearch, same)) {
            state.cursor = *found;
        } else {
            state.status = "Character not found in block range";
        }
        return;
    }
    if (state.typeover) {
        // Codes are passed over to find the character to replace: with a format code at 5 and a
        // character at 6, typing at 5 removes element 6 and inserts at 5, before the code. Any
        // other element, such as a hard return, ends the search with nothing removed, so typing at
        // a line's end lengthens the line. The loop must also end after a removal, since the store
        // it walks has changed.
        for (auto it = elements.begin() + static_cast<std::ptrdiff_t>(std::min(state.cursor, elements.size()));
             it != elements.end(); ++it) {
            if (std::holds_alternative<element_kind::Attribute>(it->kind) ||
                std::holds_alternative<element_kind::Format>(it->kind)) {
                continue;
            }
            if (std::holds_alternative<element_kind::Char>(it->kind)) edit_remove_element(state, it.index());
            break;
        }
    }
    edit_insert_text(state, state.cursor, utf8_of(character));
    ++state.cursor;
}

void indent_command(EditorState& state, bool both_margins) {
    const FormatState format = format_state_before(state, state.cursor);
    const std::uint32_t left = format.left_margin;
    const std::uint32_t right = format.right_margin;
    const std::uint32_t paper = format.paper_width;
    const std::uint32_t column = refresh_screen_layout(state).position(state.cursor).col;
    const std::uint32_t margins = std::min<std::uint32_t>(left + right, 65535);
    // Margins that fill the paper leave a width of 0, and the position below is then the left
    // margin.
    const std::uint64_t text_width = paper > margins ? paper - margins : 0;
    const std::uint64_t width = std::max<std::uint32_t>(state.terminal.term_width, 1);
    // Scales the screen column to the text width: with margins of 1200, paper 10200, column 40 and
    // 80 columns, 1200 + 40 * 7800 / 80 gives 5100. The product is taken in 64 bits so that it
    // cannot wrap.
    const std::uint16_t position = saturate16(left + std::uint64_t{column} * text_width / width);
    std::uint32_t target = 0;
    if (const auto stop = next_tab_stop(format.tabs, position)) {
        target = *stop;
    } else {
        // Steps of 600 count from the left margin and always move on: 5100 gives (3900 / 600 + 1)
        // * 600 + 1200 = 5400, and a position already on a step goes to the next one.
        target = saturate16(left + ((position - left) / 600 + 1) * 600ull);
    }
    // Keeps the target at least one unit inside the right margin, 8999 in the example; the
    // comparison avoids an unsigned wrap when the paper is too narrow, which gives 0.
    const std::uint32_t cap = paper > right + 1 ? paper - (right + 1) : 0;
    target = std::min(target, cap);
    edit_insert_element(state, state.cursor,
                        format_kind_of(indent_code(format, static_cast<std::uint16_t>(target), both_margins ? 1 : 0)));
    ++state.cursor;
}

}  // namespace vt
