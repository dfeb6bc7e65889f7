// The document prologue: the two functions at the start of every document
// area this program writes (a style function naming the 0x30 style packet,
// and the function closing it). The reader skips them and the writer keeps
// a WP 6.0 source's own.
#pragma once

#include <cstddef>

#include "base/bytes.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"

namespace vt {

// The length of the prologue at the start of the area (27 for the one this
// program writes), or 0 when the area does not start with one: an area of
// more than 26 bytes whose first item is DD/0x0A with one PID and 3 data
// bytes ending in 0x21, followed by exactly DD 0B 0B 00 03 00 00 04 0B 00 DD,
// the PID naming a 40-byte style packet of the shape the default table
// holds. Never fails.
std::size_t prologue_length(ByteView area, const Wp6Resources& table);

}  // namespace vt
