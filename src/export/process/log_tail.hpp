// The part of lualatex's output that a failure shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vt {

inline constexpr std::size_t kLogTailBytes = 4000;

// A text of at most 4,000 bytes whole; a longer one from the first
// character boundary at or after 4,000 bytes before its end, behind "…".
std::string log_tail(std::string_view text);

// Standard output followed by standard error, each decoded as UTF-8 with
// invalid sequences replaced, cut by log_tail.
std::string transcript_of(std::string_view stdout_bytes, std::string_view stderr_bytes);

}  // namespace vt
