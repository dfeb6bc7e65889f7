// The last row of the text screen: the status message alone, in the status
// colours, cut to the width.
#pragma once

#include "editor/core/editor_state.hpp"
#include "editor/view/terminal_output.hpp"

namespace vt {

void draw_status_row(const EditorState& state, TerminalOutput& out);

}  // namespace vt
