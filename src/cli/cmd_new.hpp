// `new FILE` and `create-demo FILE`: a new document where the name is free.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_new(const std::filesystem::path& file, bool demo);

}  // namespace vt
