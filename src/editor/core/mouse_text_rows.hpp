// Where the text area ends for mouse reports and drops.
#pragma once

#include <cstdint>

namespace vt {

struct EditorState;

// The rows of the text area: all but the bottom 5 with Reveal Codes on a
// terminal of more than 7 rows, else all but the last.
std::uint32_t mouse_text_rows(const EditorState& state);

}  // namespace vt
