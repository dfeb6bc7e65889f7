// Quitting without freeing what the process exit frees anyway.
#pragma once

namespace vt {

struct EditorState;

// Moves the parts of the state whose size follows the document (the
// document and the bytes read from disk, the undo history, a subdocument's
// main document, the block and deletion buffers, the screen and page
// layouts) to a place that is never
// freed: taking a large document apart element by element costs seconds,
// and the process is about to end, which returns its memory at once. The
// rest of the state (its threads, the terminal's facts) is left to be torn
// down as usual.
//
// Only for the program's own exit path, after the terminal is restored and
// the snapshot rules are kept: the memory stays reachable from a static
// pointer, so the leak checker does not report it, but a process that goes
// on running (a test) would keep it until its end.
void leave_to_process_exit(EditorState& state);

}  // namespace vt
