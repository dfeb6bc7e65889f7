// Undelete: the deletions kept, most recent first, one restored at the cursor.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Undelete dialog);
bool mode_undo_step(const mode::Undelete& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Undelete& dialog, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Undelete dialog);
OverText mode_popup(const EditorState& state, const mode::Undelete& dialog, TerminalOutput& out);

}  // namespace vt
