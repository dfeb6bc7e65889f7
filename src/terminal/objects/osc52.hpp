// The OSC 52 clipboard sequences: the copy the program writes and the reply
// to a clipboard query that the terminal sends back.
#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "terminal/objects/osc52_error.hpp"

namespace vt {

// The bound on clipboard text in both directions.
inline constexpr std::size_t kOsc52TextLimit = 1'000'000;

// "\x1b]52;" selector ";" base64 "\x1b\\", the selector "p" for the primary
// selection, else "c". A text longer than `limit` bytes is refused; one of
// exactly `limit` bytes is written.
std::expected<std::string, Osc52Error> osc52_copy_sequence(bool primary, std::string_view text, std::size_t limit);

// The clipboard text of one complete control string from "\x1b]" through its
// ST or BEL: "52;", the selector "c" or "p" or none (the selection asked
// for), ";" and the base64 text. The limit applies to the decoded bytes.
std::expected<std::string, Osc52Error> parse_osc52_reply(std::string_view control_string, std::size_t limit);

}  // namespace vt
