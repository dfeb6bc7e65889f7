// Text shown to the user: the display-safe mapping of control characters and
// the quoted form of values inside messages.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "base/utf8.hpp"

namespace vt {

// The display-safe form of one scalar: a C0 control becomes its Control
// Picture (U+2400 plus the code), DEL and C1 controls become U+FFFD, every
// other scalar stays.
constexpr char32_t display_safe_scalar(char32_t c) {
    if (c < 0x20) return 0x2400 + c;
    if (is_control_char(c)) return 0xFFFD;
    return c;
}

// C0 controls become the Control Pictures block (U+2400 plus the code), DEL
// and C1 controls become U+FFFD; invalid UTF-8 is converted lossily first.
// With a limit, only the first max_chars characters (of the lossy text)
// are kept.
std::string display_safe(std::string_view text, std::size_t max_chars = std::numeric_limits<std::size_t>::max());

// The same for a text of several lines: each line mapped, the line feeds
// between them kept.
std::string display_safe_lines(std::string_view text);

// The quoted form of a value: the text between double quotes, with a
// backslash before an embedded double quote or backslash, \t \r \n \0 for
// those controls and \u{...} (lower-case hex) for other control and
// non-printable characters and for combining marks (which would otherwise
// join the quote or the character before them).
std::string debug_quote(std::string_view text);

}  // namespace vt
