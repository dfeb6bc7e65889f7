// The WP character sets 1 to 11 (1 and 2 letters with diacritics and the
// diacritics, 3 box drawing, 4 typographic symbols, 5 iconic, 6 and 7
// mathematical, 8 Greek, 9 Hebrew, 10 Cyrillic, 11 Japanese), number by
// number, as other readers of WP files read them: WP 5.1's, and WP 6.0's,
// which keeps sets 0 and 1 and sets 3, 4, 6 and 7 as WP 5.1 numbers them
// and numbers sets 2, 5 and 8 to 11 its own way. A number whose character
// is a letter with a combining mark (two scalars) or that the set leaves
// empty holds 0.
#pragma once

#include <cstdint>
#include <span>

namespace vt {

// The scalars of one WP 5.1 set from number 0 on; empty for set 0 and sets
// past 11.
std::span<const char32_t> wp5_charset_row(std::uint8_t set);

// The scalars of one WP 6.0 set from number 0 on; empty for sets 0 and 1
// (those of WP 5.1) and sets past 11.
std::span<const char32_t> wp6_charset_row(std::uint8_t set);

}  // namespace vt
