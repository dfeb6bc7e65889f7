// Recovery snapshots of the open document, and the copy of the document that
// snapshots and exports work on.
#pragma once

#include "editor/core/editor_state.hpp"

namespace vt {

// A copy of the open document as a whole.
Document document_snapshot(const EditorState& state);

// Writes the snapshot to `recovery_file` when the document is modified (or
// a subdocument is open); a failure sets "Recovery snapshot failed: {}".
void write_recovery_snapshot(EditorState& state);

}  // namespace vt
