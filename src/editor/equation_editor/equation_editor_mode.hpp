// The equation editor as a mode: its keys, its paste into the source, the
// mouse on the divider and the source (equation_mouse.hpp), its screen.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::EquationEditor editor);
bool mode_undo_step(const mode::EquationEditor& editor, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::EquationEditor& editor, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::EquationEditor editor);
IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::EquationEditor& editor);

}  // namespace vt
