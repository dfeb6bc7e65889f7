// The value prompts as a mode: their keys, the paste into the field, the popup.
#pragma once

#include <string_view>

#include "editor/core/editor_state.hpp"
#include "editor/draw/mode_place.hpp"

namespace vt {

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ValuePrompt prompt);
bool mode_undo_step(const mode::ValuePrompt& prompt, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::ValuePrompt& prompt, std::string_view text);
OverText mode_popup(const EditorState& state, const mode::ValuePrompt& prompt, TerminalOutput& out);

}  // namespace vt
