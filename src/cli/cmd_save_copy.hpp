// `save-copy INPUT NEW_OUTPUT`: a copy in the format the output name selects.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_save_copy(const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace vt
