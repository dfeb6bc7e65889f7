// What each pass of the loop does for the kitty transport: the medium probe
// once, and the payloads whose reply never came removed after their time.
#pragma once

#include "base/io_error.hpp"
#include "terminal/image_transport/kitty_transport.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

struct EditorState;

// Only while the backend is Kitty: writes the medium probe (once per run,
// through the tmux passthrough) and flushes, then expires old payloads.
IoResult<void> kitty_housekeeping(EditorState& state, TerminalPort& port, KittyInstant now);

}  // namespace vt
