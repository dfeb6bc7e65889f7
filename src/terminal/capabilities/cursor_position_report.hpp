// The extended cursor position report, "\x1b[?" row ";" column "R", the answer
// to "\x1b[?6n". The plain form without "?" is not taken here: it reads as
// the key F3 with modifiers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

struct CursorPosition {
    std::uint16_t row = 0;     // 1-based, as sent
    std::uint16_t column = 0;  // 1-based, as sent
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

std::optional<CursorPosition> parse_cursor_position_report(std::string_view sequence);

}  // namespace vt
