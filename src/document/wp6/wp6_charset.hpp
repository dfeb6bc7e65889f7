// The WP 6.0 character sets: WP 6.0 keeps ASCII and the multinational set 1
// of WP 5.1 but numbers sets 2 to 11 its own way (set 2 number 0, set 5
// number 0 and set 11 number 0, among many, are other characters than in
// WP 5.1). Pairs of the extended-character function F0 number set F0.
#pragma once

#include <cstdint>
#include <optional>

#include "document/wp5/unicode/wp_charset.hpp"

namespace vt {

// The characters a WP 6.0 document area holds in one byte, 0x01 to 0x20:
// the accented letters written most often (WordPerfect writes "ë" as 0x0E),
// then 0x20 for "ß" (a space is 0x80). Other readers read them alike.
std::optional<char32_t> wp6_single_byte_character(std::uint8_t byte);

// The scalar of a WP 6.0 character, or none when the pair has no mapping.
std::optional<char32_t> wp6_char_to_unicode(std::uint8_t set, std::uint8_t number);

// The WP 6.0 character of a scalar outside ASCII; where several pairs read
// as the scalar, one of them, always the same.
std::optional<WpChar> unicode_to_wp6_char(char32_t scalar);

}  // namespace vt
