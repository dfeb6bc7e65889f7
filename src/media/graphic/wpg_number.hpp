// The WPG variable-length number: record lengths of WPG 1 and the extension
// numbers and lengths of WPG 2 record headers.
//
//   0 to 254        one byte
//   255 to 32767    FF, then the value as u16
//   32768 and more  FF, u16 0x8000 + (value >> 16), u16 (value & 0xFFFF)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

struct WpgNumber {
    std::uint32_t value = 0;
    std::size_t next = 0;  // position right after the number
};

// The number at position; none when any of its bytes lies past the end.
std::optional<WpgNumber> parse_wpg_number(ByteView bytes, std::size_t position);

// The same as an I/O error of the kind "invalid data": "Truncated WPG2 record header".
IoResult<WpgNumber> read_wpg_length(ByteView bytes, std::size_t position);

// Appends a number in the shortest of the three forms.
void write_wpg_length(Bytes& out, std::uint32_t number);

}  // namespace vt
