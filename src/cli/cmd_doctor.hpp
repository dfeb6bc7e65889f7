// `doctor`: the report on the terminal and the external programs.
#pragma once

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_doctor();

}  // namespace vt
