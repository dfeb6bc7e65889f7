// The dialog modes' popups, drawn in the popup frame: each mode's title and
// lines, and where a popup puts the terminal cursor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/editor_state.hpp"
#include "editor/draw/terminal_output.hpp"

namespace vt {

// The List Files lines from `first`, at most `count`.
std::vector<std::string> file_list_lines(const mode::ListFiles& list, std::size_t first, std::size_t count);

// The 27 rows of the help popup.
std::span<const std::string_view> help_rows();

// Draws the popup of the current mode, if it has one. Gives the terminal
// cursor's place when the popup takes the cursor (Save As: its field, or
// none to hide it); otherwise the cursor stays at the document cursor.
struct PopupCursor {
    std::optional<std::pair<std::uint32_t, std::uint32_t>> at;
};
std::optional<PopupCursor> draw_mode_popup(const EditorState& state, TerminalOutput& out);

}  // namespace vt
