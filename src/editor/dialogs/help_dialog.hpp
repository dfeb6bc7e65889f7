// The help popup: the keys in brief; D opens the display colours.
#pragma once

#include <string_view>

#include <span>
#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The 27 rows of the help popup.
std::span<const std::string_view> help_rows();

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Help help);
bool mode_undo_step(const mode::Help& help, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Help& help, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Help help);
OverText mode_popup(const EditorState& state, const mode::Help& help, TerminalOutput& out);

}  // namespace vt
