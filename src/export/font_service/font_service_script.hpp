// The font-service script: Python source carried in the program and passed
// to python3 with "-c".
#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

// Linux refuses a single argument of this many bytes or more (its limit
// counts the terminating NUL), so the script stays below it.
inline constexpr std::size_t kMaxArgumentBytes = 131072;

// The script's text.
std::string_view font_service_script();

}  // namespace vt
