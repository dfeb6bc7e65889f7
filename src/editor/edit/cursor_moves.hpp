// Cursor moves in screen terms: up and down by lines and pages with the goal
// column, to the start or end of the screen row, one element left or right.
// Each first brings the screen layout up to date.
#pragma once

#include <cstdint>

#include "editor/layout/layout_types.hpp"

namespace vt {

struct EditorState;

// By `delta` screen lines (negative up), keeping the goal column.
void move_cursor_lines(EditorState& state, std::int64_t delta);
// To the highest (to_end) or lowest element index on the cursor's row; on
// the text's last row, to_end goes to the end, after its last character.
void move_to_line_end(EditorState& state, bool to_end);
// One element right or left, within the document.
void move_cursor_horizontal(EditorState& state, bool right);

// The layout position of the cursor (the end for a cursor past it).
LayoutPosition cursor_position(EditorState& state);

}  // namespace vt
