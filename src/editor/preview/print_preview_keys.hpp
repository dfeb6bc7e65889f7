// The keys of the PrintPreview mode: paging, a fresh snapshot, and leaving.
#pragma once

#include "editor/model/editor_mode.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

// Left, Up, PgUp page back (not below 1); Right, Down, PgDn, Space forward
// (not past the count, nothing while it is unknown); Home the first page,
// End the last once known; F5 a fresh preview of the open document; Esc,
// F1, F7 leave to the Normal mode. Function keys with modifiers and every
// other key do nothing.
EditorMode print_preview_key(EditorState& state, const KeyEvent& key);

// Starts a preview of a copy of the open document; the mode to switch to.
EditorMode open_print_preview(EditorState& state);

}  // namespace vt
