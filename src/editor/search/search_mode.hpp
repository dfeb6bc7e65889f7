// Search and replace as a mode: its keys, its paste into the text typed, its popup.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Search search);
bool mode_undo_step(const mode::Search& search, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Search& search, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Search search);
OverText mode_popup(const EditorState& state, const mode::Search& search, TerminalOutput& out);

}  // namespace vt
