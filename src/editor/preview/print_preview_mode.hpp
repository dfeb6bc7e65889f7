// The print preview as a mode: its keys, the wheel paging as PgDn and PgUp
// do, and its screen.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::PrintPreview preview);
bool mode_undo_step(const mode::PrintPreview& preview, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::PrintPreview& preview, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::PrintPreview preview);
IoResult<TerminalOutput> mode_screen(EditorState& state, const mode::PrintPreview& preview);

}  // namespace vt
