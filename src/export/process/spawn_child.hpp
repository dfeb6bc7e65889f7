// Starting a child process. Every external program goes through here, so
// every child is started the same way:
// - a program name without "/" is looked up in the child's PATH;
// - the standard streams are what the command says; the parent's ends of
//   new pipes, like every descriptor the program opens, are close-on-exec,
//   so no other child inherits them (a child that did would keep a pipe
//   open long after the child it belongs to has ended);
// - signal dispositions and the signal mask are reset: SIGPIPE, which this
//   program ignores, is back to its default;
// - the child leads a process group of its own, so that it can be killed
//   together with the helpers it starts;
// - the child is killed (SIGKILL) when the thread that started it ends, so
//   that a program killed without a chance to end its children (SIGKILL,
//   a crash) leaves none running; every caller waits for its child on the
//   thread that started it, or ends it before that thread ends.
// The caller waits for the child (reaps it).
#pragma once

#include <sys/types.h>

#include "base/io_error.hpp"
#include "base/unique_fd.hpp"
#include "export/process/child_command.hpp"
#include "export/process/exit_status.hpp"

namespace vt {

struct ChildProcess {
    pid_t pid = -1;
    UniqueFd stdin_pipe;   // the write end, when stdin is a pipe
    UniqueFd stdout_pipe;  // the read end, when stdout is a pipe
    UniqueFd stderr_pipe;  // the read end, when stderr is a pipe
};

// Starts the child. A program that cannot be found fails with not-found; a
// working folder that cannot be entered, a program that cannot be run and
// other start failures give the system's error.
IoResult<ChildProcess> spawn_child(const ChildCommand& command);

// SIGKILL to the child's whole process group; the result is ignored.
void kill_child_group(pid_t pid);

// Waits for the child to end (interrupted waits are retried).
IoResult<ExitStatus> wait_child(pid_t pid);

// Asks without blocking whether the child has ended: its status, or none
// while it runs.
IoResult<std::optional<ExitStatus>> try_wait_child(pid_t pid);

}  // namespace vt
