// What a complete sequence becomes: the recognisers tried in a fixed order,
// the first that accepts the sequence giving the item.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/input/terminal_input.hpp"

namespace vt {

// A control string (OSC, APC or DCS, through its BEL or ST): an OSC 52 reply
// (and nothing else for "\x1b]52;"), an object frame, a probe reply, a kitty
// reply, or the contents of a tmux passthrough. None: the string is dropped.
std::optional<TerminalInput> control_string_item(std::string_view control_string);

// The inner text of a tmux passthrough, taken as one reply; keys and pastes
// never come from a passthrough.
std::optional<TerminalInput> passthrough_item(std::string_view inner);

// A CSI or SS3 sequence through its final byte: the replies first, then an
// SGR mouse report, then a key.
std::optional<TerminalInput> control_sequence_item(std::string_view sequence);

}  // namespace vt
