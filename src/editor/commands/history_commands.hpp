// Undo and Redo in the editor: the history's change put back or applied
// again, the block and cursor it recorded, and the modified flag recomputed
// by comparing the encoded elements with the file's document area.
#pragma once

#include "editor/core/editor_state.hpp"

namespace vt {

void undo_command(EditorState& state);
void redo_command(EditorState& state);

// Clears the modified flag when the elements encode to exactly the open
// file's document area (the flag stays as it is otherwise).
void recompute_modified(EditorState& state);

}  // namespace vt
