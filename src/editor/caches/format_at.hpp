// Questions about what is in force at a position, answered from the screen
// layout's chunk entries and the few elements between the chunk's start and
// the position instead of a walk from the document's start.
#pragma once

#include <cstddef>

#include "document/formatting/format_state.hpp"

namespace vt {

struct EditorState;

// What format_state_at gives for the open document at the index.
FormatState format_state_before(EditorState& state, std::size_t index);

// Whether the cursor is inside a table: the nearest table definition or
// table off code before it is a definition. False at 0.
bool cursor_in_table(EditorState& state);

}  // namespace vt
