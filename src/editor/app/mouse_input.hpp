// Mouse reports in the editor. In the Normal mode, inside the text area: the
// left button places the cursor and drags a block (Shift extends the block
// or starts one at the cursor), a release on the pressed cell only ends the
// drag, the right button opens the Clipboard menu, the wheel moves three
// lines. Elsewhere, and in the other modes, a report only ends a drag.
#pragma once

#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

inline constexpr std::int64_t kWheelLines = 3;

void handle_mouse(EditorState& state, const MouseEvent& event);

}  // namespace vt
