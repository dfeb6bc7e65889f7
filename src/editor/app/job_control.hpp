// Job control while the editor runs (Ctrl-Z is Undo here, so a stop comes
// from outside: a shell's job control or kill -TSTP). A stop puts the
// terminal back as on the way out (the same bytes, raw mode left) and stops
// the process; a continue, after that stop or any other, sets the terminal
// up as at start-up: raw mode and the same modes, the keyboard mode the
// probe chose, the clipboard-mode question and the drag-and-drop
// announcement again. A process continued in the background stops again
// when it takes the terminal back (SIGTTOU at its default), until the shell
// brings it to the foreground.
#pragma once

#include "editor/app/editor_platform.hpp"

namespace vt {

struct EditorState;

// Acts on a stop or a continue that arrived; gives whether the terminal was
// set up again (the whole screen is then drawn again). A failure to set it
// up is returned, the terminal restored.
IoResult<bool> take_job_control(EditorState& state, EditorPlatform& platform);

}  // namespace vt
