/*
 * Writes one text into the terminal's bottom row, setting the colours before the erase so that the
 * cleared cells take the background.
 */
#include "editor/draw/status_row.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/draw/cell_style.hpp"
#include "editor/draw/fit_display_text.hpp"

namespace vt {

void draw_status_row(const EditorState& state, TerminalOutput& out, std::string_view text) {
    const TerminalFacts& facts = state.terminal;
    // With no rows, the height - 1 below would wrap.
    if (facts.term_height == 0) return;
    out.foreground(theme_color(state.theme, "status_text"));
    out.background(theme_color(state.theme, "status_background"));
    out.move_to(0, facts.term_height - 1u);
    out.erase_line();
    out.raw(fit_display_text(text, facts.term_width));
}

}  // namespace vt
