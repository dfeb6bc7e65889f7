// List Files: the folder's entries, moving through them, opening a folder or retrieving a file.
#pragma once

#include <string_view>

#include <cstddef>
#include <string>
#include <vector>
#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The List Files lines from `first`, at most `count`.
std::vector<std::string> file_list_lines(const mode::ListFiles& list, std::size_t first, std::size_t count);

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::ListFiles list);
bool mode_undo_step(const mode::ListFiles& list, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::ListFiles& list, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::ListFiles list);
OverText mode_popup(const EditorState& state, const mode::ListFiles& list, TerminalOutput& out);

}  // namespace vt
