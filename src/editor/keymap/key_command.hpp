// The WP 5.1 keyboard: one fixed, pure mapping from a key event to the
// command it gives. Modifier sets are compared whole; only no modifier,
// Shift, Ctrl, Alt and Ctrl+Shift have rows, every other set gives
// Unassigned.
#pragma once

#include "editor/keymap/editor_command.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

EditorCommand key_command(const KeyEvent& key);

}  // namespace vt
