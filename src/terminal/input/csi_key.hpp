// Keys sent as control sequences: the legacy xterm forms ("\x1b[1;5A",
// "\x1b[15~", "\x1bOP"), xterm's modifyOtherKeys form ("\x1b[27;5;13~",
// Ctrl+Enter) and the "u" form of the kitty keyboard protocol
// ("\x1b[97;5:3u"), which tmux also sends with its extended keys on
// ("\x1b[13;5u"). Both give the same key events.
#pragma once

#include <optional>
#include <string_view>

#include "terminal/input/key_event.hpp"

namespace vt {

// Decodes one complete CSI or SS3 sequence, from its ESC through its final
// byte; none when it is no key. The wire's modifier number (one more than a
// bit set of Shift 1, Alt 2, Control 4, Super 8, Hyper 16, Meta 32) becomes
// the program's own bits.
std::optional<KeyEvent> parse_csi_key(std::string_view sequence);

}  // namespace vt
