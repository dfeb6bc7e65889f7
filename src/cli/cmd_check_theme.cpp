#include "cli/cmd_check_theme.hpp"

#include "cli/not_yet_available.hpp"

namespace vt {

CommandOutcome cmd_check_theme(const std::filesystem::path&) { return not_yet_available("check-theme"); }

}  // namespace vt
