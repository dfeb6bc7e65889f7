// The WP 6.0 character sets: WP 6.0 keeps ASCII and the multinational set 1
// of WP 5.1 but numbers sets 2 to 11 its own way (set 2 number 0, set 5
// number 0 and set 11 number 0, among many, are other characters than in
// WP 5.1). Pairs of the extended-character function F0 number set F0.
#pragma once

#include <cstdint>
#include <optional>

#include "document/wp5/unicode/wp_charset.hpp"

namespace vt {

// The scalar of a WP 6.0 character, or none when the pair has no mapping.
std::optional<char32_t> wp6_char_to_unicode(std::uint8_t set, std::uint8_t number);

// The WP 6.0 character of a scalar outside ASCII; where several pairs read
// as the scalar, one of them, always the same.
std::optional<WpChar> unicode_to_wp6_char(char32_t scalar);

}  // namespace vt
