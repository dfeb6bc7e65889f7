// Writing the results of a command: output that cannot be written (a full
// disk, a closed pipe) is a failure of the command, never a silent success.
#pragma once

#include "cli/command_outcome.hpp"

namespace vt {

// Flushes standard output; a failure, now or in an earlier write, gives
// "cannot write to standard output: " and the system's error text.
CommandOutcome flush_standard_output();

}  // namespace vt
