/*
 * Takes the theme and terminal size from the editor state for draw_popup, and drops the box it
 * returns.
 */
#include "editor/draw/mode_place.hpp"

#include "editor/core/editor_state.hpp"
#include "editor/draw/popup_frame.hpp"

namespace vt {

void draw_mode_popup_lines(const EditorState& state, TerminalOutput& out, std::string_view title,
                           std::span<const std::string> lines) {
    (void)draw_popup(out, state.theme, state.terminal.term_width, state.terminal.term_height, title, lines);
}

}  // namespace vt
