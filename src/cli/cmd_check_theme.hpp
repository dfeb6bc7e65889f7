// `check-theme FILE`: validates a theme file.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_check_theme(const std::filesystem::path& file);

}  // namespace vt
