// `verify-roundtrip FILE`: loads and saves a document in memory and compares.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_verify_roundtrip(const std::filesystem::path& file);

}  // namespace vt
