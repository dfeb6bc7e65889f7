// `make-probes NEW_DIRECTORY`: the probe documents in a new folder.
#pragma once

#include <filesystem>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome make_probes(const std::filesystem::path& directory);

}  // namespace vt
