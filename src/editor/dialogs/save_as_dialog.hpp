// The Save As dialog: its name field, the format keys, the save, its popup.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kSaveAsStatus = "F2 WP 5.1 / F3 WP 6.0; Enter saves on this computer";
inline constexpr std::string_view kSaveCopyStatus = "Save a copy under a new name; existing files are protected";
// Asked when the name holds a file other than the one the editor last read
// or wrote there; Y saves over it (its bytes kept in a backup as for any
// save), N, Esc or F1 go back to the name.
inline constexpr std::string_view kReplaceQuestion = "Replace {}? Y/N";

// The Save As prompt on the document's name (or the given one), the format
// by its origin.
EditorMode open_save_as(EditorState& state);
EditorMode open_save_as(EditorState& state, const std::optional<std::filesystem::path>& name);
// The same prompt for Save Copy (Ctrl-Shift-S), titled "Save Copy": Enter
// writes a copy under the name typed, never over an existing file (no
// Replace question), and the document keeps its own name, format and
// modified state.
EditorMode open_save_copy(EditorState& state);

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::SaveAs dialog);
bool mode_undo_step(const mode::SaveAs& dialog, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::SaveAs& dialog, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::SaveAs dialog);
OverText mode_popup(const EditorState& state, const mode::SaveAs& dialog, TerminalOutput& out);

}  // namespace vt
