/*
 * Takes the text between the fixed ends of the report, splits it at the first ";" and accepts it
 * only if both halves are 16-bit decimals other than 0.
 */
#include "terminal/capabilities/cursor_position_report.hpp"

#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

std::optional<CursorPosition> parse_cursor_position_report(std::string_view sequence) {
    if (sequence.size() <= 3 || !sequence.starts_with("\x1b[?") || !sequence.ends_with('R')) return std::nullopt;
    // Drops three bytes in front and the "R": "\x1b[?12;40R" leaves "12;40".
    const std::string_view text = sequence.substr(3, sequence.size() - 4);
    if (!is_valid_utf8(text)) return std::nullopt;
    const auto separator = text.find(';');
    if (separator == std::string_view::npos) return std::nullopt;
    const auto row = parse_unsigned_decimal<std::uint16_t>(text.substr(0, separator));
    const auto column = parse_unsigned_decimal<std::uint16_t>(text.substr(separator + 1));
    if (!row || !column || *row == 0 || *column == 0) return std::nullopt;
    return CursorPosition{*row, *column};
}

}  // namespace vt
