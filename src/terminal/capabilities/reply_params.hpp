// Strict parameter lists of terminal replies: decimals separated by ";", each
// with an optional leading "+". One bad field refuses the whole list.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vt {

// The numbers of the list; none when any field is empty, a lone "+", holds
// another byte or overflows (an empty text is one empty field).
std::optional<std::vector<std::uint32_t>> parse_u32_params(std::string_view text);
std::optional<std::vector<std::uint16_t>> parse_u16_params(std::string_view text);

}  // namespace vt
