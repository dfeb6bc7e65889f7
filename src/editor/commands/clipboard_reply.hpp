// Text arriving from the terminal (the clipboard's reply, a bracketed paste,
// a clipboard transfer) goes to the current mode's paste.
#pragma once

#include <string_view>

namespace vt {

struct EditorState;

// Into the document or the open prompt, its line ends made "\n"; recorded
// for undo as one change.
void apply_clipboard_reply(EditorState& state, std::string_view text);

}  // namespace vt
