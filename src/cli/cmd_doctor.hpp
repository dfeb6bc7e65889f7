// `doctor`: what the program can find out about the terminal and the
// environment without starting the editor, on standard output: four
// variables, the grid and window size of the terminal on standard output,
// the cell size in pixels from a live query (only when standard input and
// output are both terminals) and which external programs run. Further
// arguments are ignored; it never fails.
#pragma once

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_doctor();

}  // namespace vt
