// `edit [FILE] [OPTIONS]`: the interactive editor, also reached with no
// arguments and with a lone argument that names no subcommand.
#pragma once

#include "cli/arguments.hpp"
#include "cli/command_outcome.hpp"

namespace vt {

// Reads the edit options and runs the editor with them.
CommandOutcome parse_edit_options(const ArgumentList& arguments);

}  // namespace vt
