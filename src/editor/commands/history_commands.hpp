// Undo and Redo in the editor: the history's change put back or applied
// again, the block and cursor it recorded, and the modified flag set from
// whether the history is back in the state last saved.
#pragma once

namespace vt {

struct EditorState;

void undo_command(EditorState& state);
void redo_command(EditorState& state);

// The modified flag after undo or redo: clear exactly when the document is
// in the state the history marked as saved (the state of the file as loaded
// or last saved, when no edit outside the history came between).
void recompute_modified(EditorState& state);

}  // namespace vt
