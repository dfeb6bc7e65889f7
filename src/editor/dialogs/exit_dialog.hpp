// The Exit question: save the changes, leave without them, or stay.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ExitPrompt dialog);
bool mode_undo_step(const mode::ExitPrompt& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::ExitPrompt& dialog, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::ExitPrompt dialog);
OverText mode_popup(const EditorState& state, const mode::ExitPrompt& dialog, TerminalOutput& out);

}  // namespace vt
