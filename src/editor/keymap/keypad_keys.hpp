// Keys of the kitty keyboard protocol that arrive as private-use characters
// (U+E000 to U+E06E: keypad, media, lock and modifier keys). None of them is
// ever typed text: the keypad keys become their twins on the main keyboard,
// every other one stays a private-use key, which the key map leaves
// unassigned.
#pragma once

#include "terminal/input/key_event.hpp"

namespace vt {

inline constexpr char32_t kProtocolKeysFirst = 0xE000;
inline constexpr char32_t kProtocolKeysLast = 0xE06E;

// Whether the key is one of the protocol's private-use keys.
bool is_protocol_private_key(const KeyEvent& key);

// The main-keyboard twin of a keypad key (digits, decimal point, the four
// operators, equal, separator, Enter, the arrows, Home, End, Page Up/Down,
// Insert, Delete), modifiers and event kind kept; any other key unchanged.
KeyEvent keypad_twin(const KeyEvent& key);

}  // namespace vt
