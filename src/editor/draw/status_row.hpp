// The last row of the text screen: a text in the status colours, the row
// erased first (so the background spans it) and the text cut to the width,
// with no padding. The status line uses it; the full screens show their
// key hints and messages with it.
#pragma once

#include <string_view>

#include "editor/draw/terminal_output.hpp"

namespace vt {

struct EditorState;

void draw_status_row(const EditorState& state, TerminalOutput& out, std::string_view text);

}  // namespace vt
