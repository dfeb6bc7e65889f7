// The Normal mode's commands that edit at the cursor: Backspace and Delete,
// Enter, Tab, typed characters and Indent.
#pragma once

#include <cstddef>

namespace vt {

struct EditorState;

// Deletes the block, or the element at (forward) or before the cursor,
// through the Undelete list.
void delete_command(EditorState& state, bool forward);

// Places a pending block; with a block marked extends it past the next hard
// return; otherwise inserts a hard return.
void enter_command(EditorState& state);

// In a table moves to the next cell (true: the command ends there);
// elsewhere inserts the tab code.
bool tab_command(EditorState& state);

// With a block marked extends it to just after the next occurrence of the
// character within 2000 elements; otherwise types it (over the next
// character in Typeover mode).
void insert_char_command(EditorState& state, char32_t character);

// Inserts an indent code to the next tab stop right of the cursor's column
// (or the next half inch), capped inside the right margin.
void indent_command(EditorState& state, bool both_margins);

inline constexpr std::size_t kBlockCharacterSearch = 2000;

}  // namespace vt
