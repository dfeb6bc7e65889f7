// `--version`, `-V`: the program's name and version.
#pragma once

#include <string_view>

#include "cli/command_outcome.hpp"

namespace vt {

// "Velloc Tessaron (velloc-tessaron) 0.1.0" and a line feed.
std::string_view version_line();

// Writes version_line() to standard output. Always succeeds.
CommandOutcome print_version();

}  // namespace vt
