// What every subcommand handler gives back: success, or the error text that
// the entry prints behind the program name.
#pragma once

#include <expected>
#include <string>

namespace vt {

using CommandOutcome = std::expected<void, std::string>;

inline CommandOutcome command_error(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace vt
