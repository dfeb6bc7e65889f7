// The Print menu (its lines and keys in the menu table) and, after a choice
// whose files are already there, the question whether to replace them.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The Print menu, with the warnings of an export of the open document.
EditorMode open_print_menu(const EditorState& state);

// Starts the export of LaTeX and/or PDF, or asks first when a file to be
// written is already there.
EditorMode print_export(EditorState& state, bool latex, bool pdf);

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::PrintMenu menu);
bool mode_undo_step(const mode::PrintMenu& menu, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::PrintMenu& menu, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::PrintMenu menu);
OverText mode_popup(const EditorState& state, const mode::PrintMenu& menu, TerminalOutput& out);

}  // namespace vt
