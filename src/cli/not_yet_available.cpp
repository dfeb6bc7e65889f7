/*
 * Turns the shared text for an unavailable subcommand into a command error.
 */
#include "cli/not_yet_available.hpp"

#include "base/not_yet_available.hpp"

namespace vt {

CommandOutcome not_yet_available(std::string_view subcommand) {
    return command_error(not_yet_available_text(subcommand));
}

}  // namespace vt
