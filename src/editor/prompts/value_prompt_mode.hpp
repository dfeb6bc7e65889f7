// The value prompts as a mode: their keys, the paste into the field, the popup.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ValuePrompt prompt);
bool mode_undo_step(const mode::ValuePrompt& prompt, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::ValuePrompt& prompt, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::ValuePrompt prompt);
OverText mode_popup(const EditorState& state, const mode::ValuePrompt& prompt, TerminalOutput& out);

}  // namespace vt
