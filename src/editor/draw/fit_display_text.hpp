// Text cut to the cells available: display-safe, and when too wide, as many
// characters as leave room for "…" (U+2026) after them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vt {

std::string fit_display_text(std::string_view text, std::uint16_t width);

}  // namespace vt
