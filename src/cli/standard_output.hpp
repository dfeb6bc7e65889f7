// Writing the results of a command: output that cannot be written (a full
// disk, a closed pipe) is a failure of the command, never a silent success.
#pragma once

#include "cli/command_outcome.hpp"

namespace vt {

// Flushes standard output; a failure, now or in an earlier write, gives
// "cannot write to standard output: " and the system's error text.
CommandOutcome flush_standard_output();

// Standard input, output or error that the process was started without
// (closed descriptors 0, 1, 2) gets a descriptor of the null device open the
// other way round, so that writes to it (reads from standard input) still
// fail as on a closed descriptor, and no file the program opens can take
// its number and receive its messages.
void hold_closed_standard_descriptors();

}  // namespace vt
