// WP character sets: (set, number) pairs of the WP extended-character
// function mapped to Unicode scalars and back, and the WP 5.1 code-stream
// bytes that stand for a scalar.
#pragma once

#include <cstdint>
#include <optional>

#include "base/bytes.hpp"

namespace vt {

struct WpChar {
    std::uint8_t set = 0;
    std::uint8_t number = 0;
    friend bool operator==(const WpChar&, const WpChar&) = default;
};

// The scalar of a WP character, or none when the pair has no mapping. The
// WP 5.1 sets 1 to 11 are covered number by number as other readers of WP
// files read them, except three pairs of set 8 (Greek sigma, final sigma
// and phi), which keep the common forms of the letters.
std::optional<char32_t> wp_char_to_unicode(std::uint8_t set, std::uint8_t number);

// The WP character of a scalar outside ASCII: a pair that reads back as
// the scalar. Where several do, the same one is always given (the kept
// rows first, then sets 1, 3 to 11 and 2 in number order).
std::optional<WpChar> unicode_to_wp_char(char32_t scalar);

// The WP 5.1 code-stream bytes for a scalar: a single byte for ASCII and the
// hard space, soft hyphen and hard hyphen, else the four-byte extended
// character C0 number set C0; none when WP 5.1 has no form for it.
std::optional<Bytes> ru51_char_bytes(char32_t scalar);

}  // namespace vt
