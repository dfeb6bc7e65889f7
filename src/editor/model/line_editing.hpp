// Editing the one-line text field of Save As and the prompts with a key.
#pragma once

#include <string>
#include <string_view>

#include "editor/model/line_editor.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

// A field opened on `text`, with the cursor after it and the first edit
// replacing it.
LineEditor prefilled_line(std::u32string text);

// Applies an editing key: Backspace, Delete, Left, Right, Home, End, or a
// character typed without Ctrl or Alt. Gives false, leaving the field as it
// was, for any other key.
bool apply_line_key(LineEditor& line, const KeyEvent& key);

// Inserts text at the cursor, replacing the whole field first while
// `replace_on_typing` is set. Line breaks and other control characters are
// dropped.
void insert_line_text(LineEditor& line, std::u32string_view text);

// Pasted text as scalars, bytes that are not UTF-8 replaced.
std::u32string pasted_scalars(std::string_view text);

}  // namespace vt
