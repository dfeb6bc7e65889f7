// Chooses what a run does from its arguments.
#pragma once

#include "cli/arguments.hpp"
#include "cli/command_outcome.hpp"

namespace vt {

// Runs the subcommand the arguments name (the words after the program name):
// none, or a first word that is not UTF-8, opens the editor untitled; a
// lone word that names no subcommand goes to the editor's options; more
// words behind an unknown first word are refused.
CommandOutcome dispatch_arguments(const ArgumentList& arguments);

}  // namespace vt
