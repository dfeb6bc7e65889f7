// The mouse in the equation editor: pressing on the divider starts a drag
// that moves it with the pointer; a press in the source pane moves the
// source cursor to the character nearest the click. Nothing while the
// palette is open.
#pragma once

#include "editor/model/editor_mode.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

void equation_editor_mouse(EditorState& state, mode::EquationEditor& editor, const MouseEvent& event);

}  // namespace vt
