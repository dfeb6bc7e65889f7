// `latex-wp SOURCE`: LaTeX math to WP equation source.
#pragma once

#include <string_view>

#include "cli/command_outcome.hpp"

namespace vt {

CommandOutcome cmd_latex_wp(std::string_view source);

}  // namespace vt
