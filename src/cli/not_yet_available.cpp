#include "cli/not_yet_available.hpp"

#include <fmt/format.h>

namespace vt {

CommandOutcome not_yet_available(std::string_view subcommand) {
    return command_error(fmt::format("{} is not yet available in this build", subcommand));
}

}  // namespace vt
