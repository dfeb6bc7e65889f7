// The Reveal Codes pane above the status row: the elements around the cursor
// in the WP manner, characters as themselves and every other element as a
// bracketed label, with "▌" in front of the cursor's element.
#pragma once

#include <string>

#include "editor/draw/terminal_output.hpp"

namespace vt {

struct EditorState;

// The codes line: three elements before the cursor, the cursor's element and
// three after it; the mark follows the last label when the cursor is at the
// document end.
std::string reveal_codes_line(const EditorState& state);

// Erases the pane's rows and writes the codes line on its first row; nothing
// when Reveal Codes is off. Under 8 rows the line lands on the last row,
// where the status row drawn after it replaces it.
void draw_reveal_codes(const EditorState& state, TerminalOutput& out);

}  // namespace vt
