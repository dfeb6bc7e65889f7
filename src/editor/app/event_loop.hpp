// The editor's only loop, on the main thread: the start-up probes, then
// passes until the user leaves or the terminal fails. Each pass draws a
// frame when something changed, checks the terminal's size and the
// timers, reads the terminal once without waiting, handles what arrived,
// takes the workers' results and resolves the probes. A pass that changed
// nothing ends in a sleep until input comes, a worker's result or a signal
// wakes the loop, or the next timer is due (loop_timers.hpp): an idle editor
// does not wake otherwise. The quit flag and the watched signals are tested
// before every pass, and a stop or continue from job control is acted on
// there (job_control.hpp).
#pragma once

#include <vector>

#include "editor/app/editor_platform.hpp"
#include "editor/model/editor_error.hpp"
#include "terminal/input/held_read.hpp"

namespace vt {

struct EditorState;

// Success when the user left; an error when the terminal failed (end of
// input, or EIO from a hung-up terminal, "terminal disconnected") or a
// signal ended the run ("terminal disconnected" for a hang-up, else
// "terminated by signal {name}"). `typed`: reads of the terminal made
// before the loop (while the document loaded), read first, one a read, in
// order (HeldFirstDevice).
EditorResult<void> event_loop(EditorState& state, EditorPlatform& platform, std::vector<HeldRead> typed = {});

}  // namespace vt
