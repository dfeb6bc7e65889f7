/*
 * Reduces the status digit of a mode report to yes, no or no answer.
 */
#include "terminal/capabilities/clipboard_mode_report.hpp"

namespace vt {

std::optional<bool> parse_clipboard_mode_report(std::string_view sequence) {
    if (sequence.size() != 11 || !sequence.starts_with("\x1b[?5522;") || !sequence.ends_with("$y")) {
        return std::nullopt;
    }
    // The prefix takes eight bytes and "$y" two, leaving index 8.
    switch (sequence[8]) {
        case '1':
        case '2':
        case '3': return true;
        case '0':
        case '4': return false;
        default: return std::nullopt;
    }
}

}  // namespace vt
