// `check-theme FILE`: validates a theme file and prints its declared name,
// "valid theme: {name}". A file that cannot be read fails with its path and
// the I/O error, one that does not parse with the theme error alone.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_check_theme(const std::filesystem::path& file);

}  // namespace vt
