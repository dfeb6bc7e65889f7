// The keys of the Graphics menu (Alt-F9): F1 or Esc close it, other function
// keys keep it; on its first page 1 asks for a picture's path and 6 or E
// turns to the Equation page; on the Equation page 1 or C turns to Create
// Equation, and 9 opens the equation editor, as 9 or E does there.
#pragma once

#include "editor/core/editor_state.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

EditorMode handle_graphics_menu_key(EditorState& state, const KeyEvent& key, mode::GraphicsMenu menu);

}  // namespace vt
