// Undelete: the deletions kept, most recent first, one restored at the cursor.
#pragma once

#include <string_view>

#include "editor/core/editor_state.hpp"
#include "editor/draw/mode_place.hpp"

namespace vt {

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Undelete dialog);
bool mode_undo_step(const mode::Undelete& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Undelete& dialog, std::string_view text);
OverText mode_popup(const EditorState& state, const mode::Undelete& dialog, TerminalOutput& out);

}  // namespace vt
