// Work left running on a thread that cannot be stopped: a document load cut
// short by a signal, say. The process then ends without running the
// destructors of static objects, which that thread may still be using, and
// without waiting for it.
#pragma once

namespace vt {

// Notes that such a thread exists; from then on the process must end
// through end_process.
void mark_work_abandoned();
bool work_abandoned();

// Flushes the standard streams and ends the process at once with `status`.
[[noreturn]] void end_process(int status);

}  // namespace vt
