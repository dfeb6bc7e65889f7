// The tmux passthrough: "\x1bPtmux;" and the sequence with every ESC doubled,
// then "\x1b\\", so that tmux hands the sequence on to the outer terminal.
#pragma once

#include <string>
#include <string_view>

namespace vt {

// The wrapped form of `sequence` (several sequences are wrapped together).
std::string tmux_passthrough(std::string_view sequence);

// The inner text of a complete passthrough string: the bytes behind
// "\x1bPtmux;" up to the string's last two bytes (its ST), each doubled ESC
// collapsed to one. A string shorter than 10 bytes gives the empty text.
std::string tmux_unwrap(std::string_view passthrough);

// Whether RU51_TMUX_PASSTHROUGH is exactly "1", read at every call.
bool tmux_passthrough_on();

// The wrapped form when the passthrough is on; otherwise an unchanged copy.
std::string tmux_wrap(std::string_view sequence);

}  // namespace vt
