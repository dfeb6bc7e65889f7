// The Menu mode, its lines and keys in the menu table. Esc, F1 and F7 (with
// any modifiers) close the menu; a character, letters folded to lower case,
// chooses the line of the menu table that has it as its key; every other
// key, and a character no line has, leaves the menu open as it was.
#pragma once

#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kReflowStatus = "Reflow: terminal-width text; measured pagination retained";
inline constexpr std::string_view kLiteralStatus = "Literal: real font widths and page metrics";
inline constexpr std::string_view kPositionUnitStatus =
    "Page-edge distances: left and top of the current line (estimated)";
inline constexpr std::string_view kNativeSavesStatus = "Native-only saves; VT extensions disabled";
inline constexpr std::string_view kUnicodeSavesStatus = "Unicode superset saves";

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Menu menu);
bool mode_undo_step(const mode::Menu& menu, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Menu& menu, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Menu menu);
OverText mode_popup(const EditorState& state, const mode::Menu& menu, TerminalOutput& out);

}  // namespace vt
