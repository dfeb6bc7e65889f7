// The print preview as a mode: its keys and its screen.
#pragma once

#include <string_view>

#include "editor/core/editor_state.hpp"
#include "editor/draw/mode_place.hpp"

namespace vt {

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::PrintPreview preview);
bool mode_undo_step(const mode::PrintPreview& preview, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::PrintPreview& preview, std::string_view text);
IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::PrintPreview& preview);

}  // namespace vt
