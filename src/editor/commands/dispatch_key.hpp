// The one entry for every key press: the subdocument gate, the goal column
// and deletion anchor, the undo snapshot before keys that may edit, the
// current mode's handler, and the undo record after it. One key that edits
// is one undo step.
#pragma once

#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

void dispatch_key(EditorState& state, const KeyEvent& key);

inline constexpr std::string_view kSubdocumentGateStatus =
    "F7 finishes this subdocument before saving or retrieving files";

}  // namespace vt
