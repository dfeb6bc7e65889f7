// The outcome of a subcommand this build does not have yet.
#pragma once

#include <string_view>

#include "cli/command_outcome.hpp"

namespace vt {

// "{subcommand} is not yet available in this build".
CommandOutcome not_yet_available(std::string_view subcommand);

}  // namespace vt
