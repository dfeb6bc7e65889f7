// The status line: page, layout, position on the page, message, name,
// warning, element number and the pixel geometry, drawn on the status row.
#pragma once

#include <string>

#include "editor/core/editor_state.hpp"
#include "editor/draw/terminal_output.hpp"
#include "editor/pages/page_layout.hpp"

namespace vt {

// "Pg {} {}  L{} T{}  {}  {}{}{} Pos {} {}" for the cursor's element, with
// its place taken from the page layout (the document end when the cursor
// lies past it).
std::string status_line_text(const EditorState& state, const PageLayout& pages);

// The status line on the last row, with the page layout of the open
// document (brought up to date first).
void draw_status_line(EditorState& state, TerminalOutput& out);

}  // namespace vt
