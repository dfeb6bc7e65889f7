// What the current mode draws: a screen of its own in place of the text
// screen, or its popup over the text screen (see editor/draw/mode_place.hpp).
#pragma once

#include <optional>

#include "editor/draw/mode_place.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

// The frame of a mode with a screen of its own; none for a mode drawn over
// the text screen.
std::optional<IoResult<TerminalOutput>> draw_own_screen(EditorState& state);

// Draws the popup of a mode drawn over the text screen, if it has one. Gives
// the terminal cursor's place when the popup takes the cursor; otherwise
// the cursor stays at the document cursor.
OverText draw_mode_popup(const EditorState& state, TerminalOutput& out);

// The Normal mode's drawing: the text screen that `render_frame` draws,
// nothing over it. (Its keys and paste: editor/commands/normal_mode.hpp.)
OverText mode_popup(const EditorState& state, const mode::Normal& normal, TerminalOutput& out);

}  // namespace vt
