// WP 6.0 functions that the program reads as formatting codes. Every code
// read holds the WP 5.1 bytes of its kind, so the rest of the program sees
// one vocabulary; the element keeps the WP 6.0 function as its bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.hpp"
#include "document/formatting/format_code.hpp"
#include "document/formatting/format_state.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"

namespace vt {

// The code of a function (code, subgroup, PIDs, non-deletable data), or
// none:
// - E0/0x11, no PIDs, no data: a left tab (the TabAlign of C1 02 00 .. C1);
// - D4/0x1A and D4/0x1B, one PID, 8 bytes: a font change (size: the last
//   word for 0x1A, the first for 0x1B);
// - D1/0 and D1/1: top and bottom margin, the other half from the state;
// - D2/0 and D2/1: left and right margin, likewise;
// - D3/0: line height; D3/1: line spacing, u32 16.16 fixed point whose low
//   and high bytes are zero; D3/5: justification below 4.
std::optional<FormatCode> wp6_function_to_format(std::uint8_t code, std::uint8_t subgroup,
                                                 std::span<const std::uint16_t> pids, ByteView data,
                                                 const Wp6Resources& table, const FormatState& state);

}  // namespace vt
