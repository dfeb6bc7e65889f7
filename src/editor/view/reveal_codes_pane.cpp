/*
 * Writes the elements near the cursor as one line of labels and puts it at the top of the pane,
 * cut to the terminal width. The line is built anew from the document at each draw.
 */
#include "editor/view/reveal_codes_pane.hpp"

#include <algorithm>

#include "document/model/reveal_labels.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"

namespace vt {

namespace {

constexpr std::string_view kCursorMark = "\u258C";
constexpr std::size_t kElementsAround = 3;

}  // namespace

std::string reveal_codes_line(const EditorState& state) {
    const ElementStore& elements = state.document.document.elements;
    const std::size_t count = elements.size();
    const std::size_t cursor = state.cursor;
    const std::size_t first = cursor > kElementsAround ? cursor - kElementsAround : 0;
    // With 10 elements and the cursor at 5, elements 2 to 8 show; at 8 the range stops at the end,
    // showing 5 to 9.
    const std::size_t end =
        cursor < count && count - cursor > kElementsAround + 1 ? cursor + kElementsAround + 1 : count;
    std::string line;
    for (std::size_t i = first; i < end; ++i) {
        if (i == cursor) line += kCursorMark;
        const Element& element = elements[i];
        if (std::holds_alternative<element_kind::Char>(element.kind)) {
            line += reveal_code_label(element);
        } else {
            line += "[" + reveal_code_label(element) + "]";
        }
    }
    // The loop marks only a cursor that stands on an element, so the document end, and an empty
    // document, get their mark here.
    if (cursor == count) line += kCursorMark;
    return line;
}

void draw_reveal_codes(const EditorState& state, TerminalOutput& out) {
    if (!state.reveal_codes) return;
    const std::uint32_t height = state.terminal.term_height;
    if (height == 0) return;
    out.foreground(theme_color(state.theme, "reveal_text"));
    out.background(theme_color(state.theme, "reveal_background"));
    // Must agree with `pane_rows`, which keeps the text clear of these rows.
    const std::uint32_t pane = height >= 8 ? 5 : 1;
    // Leaves out the last row, which belongs to the status: at height 24, rows 19 to 22 are
    // erased.
    for (std::uint32_t row = height - pane; row + 1 < height; ++row) {
        out.move_to(0, row);
        out.erase_line();
    }
    out.move_to(0, height - pane);
    out.raw(fit_display_text(reveal_codes_line(state), state.terminal.term_width));
}

}  // namespace vt
