// Font changes named through WP 6.0 font descriptors (packet type 0x55):
// the name is a u16 byte length at 22 and 16-bit characters from 24 on.
#pragma once

#include <cstdint>
#include <optional>

#include "document/formatting/format_code.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"

namespace vt {

// The WP 5.1 font-change code for the descriptor a PID names at a size in
// 1/50 point. A name length of 0 means "Courier"; otherwise the length is
// even, lies inside the packet, and the name (up to its first 0x0000 unit)
// is printable ASCII. None for anything else.
std::optional<FormatCode> read_wp6_font(const Wp6Resources& table, std::uint16_t pid, std::uint16_t size);

}  // namespace vt
