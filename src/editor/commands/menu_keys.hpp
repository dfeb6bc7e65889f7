// The keys of the Menu mode: Esc, F1 and F7 (with any modifiers) close the
// menu; a character, letters folded to lower case, chooses the line of the
// menu table that has it as its key; every other key, and a character no
// line has, leaves the menu open as it was.
#pragma once

#include "editor/core/editor_state.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

inline constexpr std::string_view kReflowStatus = "Reflow: terminal-width text; measured pagination retained";
inline constexpr std::string_view kLiteralStatus = "Literal: real font widths and page metrics";
inline constexpr std::string_view kPositionUnitStatus =
    "Page-edge distances: left and top of the current line (estimated)";
inline constexpr std::string_view kNativeSavesStatus = "Native-only saves; VT extensions disabled";
inline constexpr std::string_view kUnicodeSavesStatus = "Unicode superset saves";

EditorMode handle_menu_key(EditorState& state, const KeyEvent& key, mode::Menu menu);

}  // namespace vt
