/*
 * Decodes terminal mouse reports into MouseEvent values, keeping nothing between calls. The
 * introducer selects the form: X10 carries three raw bytes, SGR three decimal numbers that go on
 * to decode_mouse_button. Both share one layout of the button code: the low two bits choose a
 * button or wheel direction, 4, 8 and 16 are modifiers, 32 marks motion and 64 the wheel.
 * Coordinates arrive 1-based and leave 0-based.
 */
#include "terminal/input/mouse_report.hpp"

#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

// The wire's bits are not the program's (4 is Shift here but kAlt there), so they are translated
// one by one. Code 20, which is 16 + 4, gives kShift | kControl, or 3.
static KeyModifiers mouse_modifiers(std::uint32_t code) {
    KeyModifiers m = 0;
    if (code & 4) m |= kShift;
    if (code & 8) m |= kAlt;
    if (code & 16) m |= kControl;
    return m;
}

static MouseEventKind wheel_kind(std::uint32_t code) {
    static constexpr MouseEventKind kKinds[] = {MouseEventKind::ScrollUp, MouseEventKind::ScrollDown,
                                                MouseEventKind::ScrollLeft, MouseEventKind::ScrollRight};
    return kKinds[code & 3];
}

// The wire order is left, middle, right, unlike MouseButton, so a plain cast would swap two
// buttons. Callers must rule out low bits of 3 first, because the array has only three entries.
static MouseButton button_of(std::uint32_t code) {
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right};
    return kButtons[code & 3];
}

std::optional<MouseEvent> decode_mouse_button(std::uint32_t code, std::uint16_t column, std::uint16_t row,
                                              bool release) {
    if (code >= 128) return std::nullopt;
    MouseEvent event{MouseEventKind::Down, MouseButton::Left, column, row, mouse_modifiers(code)};
    if (code >= 64) {
        if (release || (code & 32)) return std::nullopt;
        event.kind = wheel_kind(code);
        return event;
    }
    // Low bits of 3 mean no button. Code 35 (32 + 3) is therefore a plain move, while code 3
    // without the motion bit names nothing to report.
    if ((code & 3) == 3) {
        if (code < 32) return std::nullopt;
        event.kind = MouseEventKind::Moved;
        return event;
    }
    event.button = button_of(code);
    // The release is tested before the motion bit, so code 32 with a final "m" is Up, not Drag.
    event.kind = release ? MouseEventKind::Up : (code & 32) ? MouseEventKind::Drag : MouseEventKind::Down;
    return event;
}

// X10: the button byte and the coordinates each offset by 32 (and 1).
static std::optional<MouseEvent> parse_x10(std::string_view sequence) {
    if (sequence.size() != 6) return std::nullopt;
    const auto b = static_cast<unsigned char>(sequence[3]);
    const auto x = static_cast<unsigned char>(sequence[4]);
    const auto y = static_cast<unsigned char>(sequence[5]);
    // This must come before the subtractions, which would otherwise wrap to huge values. A
    // coordinate byte of 0x21 becomes 0 and 0xFF becomes 222.
    if (b < 0x20 || x < 0x21 || y < 0x21) return std::nullopt;
    const std::uint32_t code = b - 32u;
    if (code >= 128) return std::nullopt;
    MouseEvent event{MouseEventKind::Down, MouseButton::Left, static_cast<std::uint16_t>(x - 33),
                     static_cast<std::uint16_t>(y - 33), mouse_modifiers(code)};
    if (code >= 64) {
        if (code & 32) return std::nullopt;
        event.kind = wheel_kind(code);
        return event;
    }
    if ((code & 3) == 3) {
        // The form does not say which button went up.
        event.kind = code < 32 ? MouseEventKind::Up : MouseEventKind::Moved;
        return event;
    }
    event.button = button_of(code);
    event.kind = (code & 32) ? MouseEventKind::Drag : MouseEventKind::Down;
    return event;
}

static std::optional<MouseEvent> parse_sgr(std::string_view sequence) {
    const char last = sequence.back();
    if (last != 'M' && last != 'm') return std::nullopt;
    // Cuts off the three introducer bytes and the final letter. The caller has checked that there
    // are more than three bytes, so the length cannot wrap.
    const std::string_view text = sequence.substr(3, sequence.size() - 4);
    if (!is_valid_utf8(text)) return std::nullopt;
    const auto first = text.find(';');
    if (first == std::string_view::npos) return std::nullopt;
    const auto second = text.find(';', first + 1);
    if (second == std::string_view::npos || text.find(';', second + 1) != std::string_view::npos) return std::nullopt;
    const auto code = parse_unsigned_decimal<std::uint8_t>(text.substr(0, first));
    const auto x = parse_unsigned_decimal<std::uint16_t>(text.substr(first + 1, second - first - 1));
    const auto y = parse_unsigned_decimal<std::uint16_t>(text.substr(second + 1));
    // Zero is refused because the subtraction below would turn it into 65535. "\x1b[<0;5;3M" gives
    // Down Left at column 4, row 2.
    if (!code || !x || !y || *x == 0 || *y == 0) return std::nullopt;
    return decode_mouse_button(*code, static_cast<std::uint16_t>(*x - 1), static_cast<std::uint16_t>(*y - 1),
                               last == 'm');
}

std::optional<MouseEvent> parse_mouse_report(std::string_view sequence) {
    if (sequence.size() < 3) return std::nullopt;
    if (sequence.starts_with("\x1b[M")) return parse_x10(sequence);
    if (sequence.size() > 3 && sequence.starts_with("\x1b[<")) return parse_sgr(sequence);
    return std::nullopt;
}

}  // namespace vt
