// The frame shown while a document loads: the screen cleared in the text
// colours and the status row saying what is loading. It neither shows nor
// hides the cursor (hidden since the set-up), so that the first frame of the
// document is the first frame that does.
#pragma once

#include <string_view>

#include "editor/draw/terminal_output.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

// "Loading {name}…" on the status row; nothing on a screen of no cells.
TerminalOutput loading_frame(const Theme& theme, GridSize grid, std::string_view name);

}  // namespace vt
