// The WP 6.0 font descriptor packet (type 0x55), 26 + 2n bytes for a name of
// n characters (little-endian): u16 60, 7700, 5900, 2700, 0, then u16 1 for
// a fixed-pitch font else 0, the bytes 01 00 70 60, 00, 0x25 (fixed pitch)
// or 0x24, three zero bytes, 0x10, u16 name length in bytes with the
// terminator (2n + 2), the name as one u16 per ASCII character, u16 0.
#pragma once

#include <expected>
#include <string_view>

#include "base/bytes.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

inline constexpr std::size_t kWp6FontNameMaxLength = 28;

// The descriptor of a name of 1 to 28 printable ASCII characters.
std::expected<Bytes, WpFileError> wp6_font_descriptor(std::string_view name, bool fixed_pitch);

}  // namespace vt
