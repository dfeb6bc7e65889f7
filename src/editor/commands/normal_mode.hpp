// The Normal mode, the text itself: a key runs the key map's command
// (`execute_action`), the command's row in the command table says whether it
// takes an undo step, pasted text replaces the marked block or goes in at
// the cursor. Its drawing is the text screen itself (editor/view).
//
// The mouse, inside the text area: the left button places the cursor and
// drags a block (Shift extends the block or starts one at the cursor), a
// release on the pressed cell only ends the drag, the right button opens
// the Clipboard menu, the wheel moves kWheelLines lines. Outside it a
// release ends a drag and nothing else happens.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The mode's place (see editor/draw/mode_place.hpp).
EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::Normal normal);
bool mode_undo_step(const mode::Normal& normal, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, mode::Normal& normal, std::string_view text);
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, mode::Normal normal);

inline constexpr std::int64_t kWheelLines = 3;

}  // namespace vt
