// The last row of the text screen: the status message alone, in the status
// colours, cut to the width.
#pragma once

#include <string_view>

#include "editor/core/editor_state.hpp"
#include "editor/view/terminal_output.hpp"

namespace vt {

void draw_status_row(const EditorState& state, TerminalOutput& out);
// The same row with another text (the full screens' key hints).
void draw_status_row(const EditorState& state, TerminalOutput& out, std::string_view text);

}  // namespace vt
