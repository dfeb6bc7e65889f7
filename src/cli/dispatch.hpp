// Chooses what a run does from its arguments.
#pragma once

#include <functional>
#include <string_view>

#include "cli/arguments.hpp"
#include "cli/command_outcome.hpp"

namespace vt {

// Runs the subcommand the arguments name (the words after the program name):
// none, or a first word that is not UTF-8, opens the editor untitled; a
// lone word that names no subcommand goes to the editor's options; more
// words behind an unknown first word are refused. Memory running out
// anywhere in the command is its failure, as below.
CommandOutcome dispatch_arguments(const ArgumentList& arguments);

// Runs a command; memory running out in it (std::bad_alloc) ends it with
// "not enough memory for {command}" instead of ending the program.
CommandOutcome run_out_of_memory_safe(std::string_view command, const std::function<CommandOutcome()>& run);

}  // namespace vt
