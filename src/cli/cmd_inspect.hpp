// `inspect FILE`: the report on a document's structure.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_inspect(const std::filesystem::path& file);

}  // namespace vt
