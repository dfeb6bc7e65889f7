// Mouse reports in the X10 form ("\x1b[M" and three bytes) and the SGR form
// ("\x1b[<" button ";" column ";" row, then "M" or "m").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "terminal/input/key_event.hpp"

namespace vt {

// Decodes one complete sequence; none when it is no mouse report the program
// uses.
std::optional<MouseEvent> parse_mouse_report(std::string_view sequence);

// The event of an SGR button code at a 0-based cell; `release` for the final
// "m". Codes of 128 and more, wheel releases and releases without a button
// give none.
std::optional<MouseEvent> decode_mouse_button(std::uint32_t code, std::uint16_t column, std::uint16_t row,
                                              bool release);

}  // namespace vt
