// The spelling dialog as a mode: its keys, its paste into the word field, its popup.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::SpellCheck session);
bool mode_undo_step(const mode::SpellCheck& session, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::SpellCheck& session, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::SpellCheck session);
OverText mode_popup(const EditorState& state, const mode::SpellCheck& session, TerminalOutput& out);

}  // namespace vt
