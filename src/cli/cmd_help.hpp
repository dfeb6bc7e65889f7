// `help`, `-h`, `--help`: the usage summary.
#pragma once

#include <string_view>

#include "cli/command_outcome.hpp"

namespace vt {

// The 22 lines of the usage summary, each ended by a line feed.
std::string_view help_text();

// Writes help_text() to standard output. Always succeeds.
CommandOutcome print_help();

}  // namespace vt
