// What a key does in the Normal mode: the key map's command run on the
// editor state. Gives the next mode; never fails (refusals and errors become
// the status line).
#pragma once

#include <cstdint>

#include "editor/model/editor_mode.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

EditorMode execute_action(EditorState& state, const KeyEvent& key);

// The lines PageUp and PageDown move: the text area's height (the terminal
// less the status row, or less five rows with the Reveal Codes pane on a
// terminal of 8 rows or more), at least 1.
std::uint32_t page_lines(const EditorState& state);

}  // namespace vt
