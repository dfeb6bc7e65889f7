// The Graphics menu (Alt-F9) and its Equation and Create Equation pages,
// their lines and keys in the menu table: F1 or Esc close it, other function
// keys keep it; on its first page 1 asks for a picture's path and 6 or E
// turns to the Equation page; on the Equation page 1 or C turns to Create
// Equation, and 9 opens the equation editor, as 9 or E does there.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::GraphicsMenu menu);
bool mode_undo_step(const mode::GraphicsMenu& menu, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::GraphicsMenu& menu, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::GraphicsMenu menu);
OverText mode_popup(const EditorState& state, const mode::GraphicsMenu& menu, TerminalOutput& out);

}  // namespace vt
