/*
 * Turns one complete escape sequence into a key event. The parameters are split at ";" into fields
 * and at ":" into subfields; the final byte, with the first number where needed, picks the key,
 * and the second field gives the modifiers and the event type. CSI and SS3 share this path because
 * both introducers are two bytes long. Whatever does not fit yields none.
 */
#include "terminal/input/csi_key.hpp"

#include <cstdint>

#include "base/decimal.hpp"

namespace vt {

// The text before the first `separator` (all of it when there is none).
static std::string_view first_part(std::string_view text, char separator) {
    return text.substr(0, text.find(separator));
}

// The wire's modifier bits, lowest first, as the program's bits.
static KeyModifiers modifiers_from_wire(unsigned number) {
    static constexpr KeyModifiers kBits[] = {kShift, kAlt, kControl, kSuper, kHyper, kMeta};
    // The wire sends the bit set plus one: 5 becomes 4, whose only set bit is the third, Control.
    // Zero counts as no modifiers, and bits above the sixth, such as the lock keys, are dropped.
    const unsigned m = number == 0 ? 0 : number - 1;
    KeyModifiers out = 0;
    for (unsigned i = 0; i < 6; ++i) {
        if (m & (1u << i)) out |= kBits[i];
    }
    return out;
}

static std::optional<KeyEvent> tilde_key(std::uint32_t number) {
    switch (number) {
        case 1:
        case 7: return KeyEvent::key(KeyCode::Home);
        case 2: return KeyEvent::key(KeyCode::Insert);
        case 3: return KeyEvent::key(KeyCode::Delete);
        case 4:
        case 8: return KeyEvent::key(KeyCode::End);
        case 5: return KeyEvent::key(KeyCode::PageUp);
        case 6: return KeyEvent::key(KeyCode::PageDown);
        default: break;
    }
    // The numbering has gaps, hence three offsets: 15 is F5, 17 is F6, 21 is F10, 23 is F11. 16
    // and 22 are no key.
    if (number >= 11 && number <= 15) return KeyEvent::function(static_cast<std::uint8_t>(number - 10));
    if (number >= 17 && number <= 21) return KeyEvent::function(static_cast<std::uint8_t>(number - 11));
    if (number == 23 || number == 24) return KeyEvent::function(static_cast<std::uint8_t>(number - 12));
    return std::nullopt;
}

// Key numbers of the kitty keyboard protocol's "u" form.
static std::optional<KeyEvent> u_key(std::uint32_t number) {
    // Indexed by number minus 57348, so the order is fixed: Insert is 57348 and End is 57357.
    static constexpr KeyCode kFunctional[] = {KeyCode::Insert, KeyCode::Delete, KeyCode::Left,   KeyCode::Right,
                                              KeyCode::Up,     KeyCode::Down,   KeyCode::PageUp, KeyCode::PageDown,
                                              KeyCode::Home,   KeyCode::End};
    switch (number) {
        case 8:  // BS, when a terminal names Backspace by its other byte
        case 127: return KeyEvent::key(KeyCode::Backspace);
        case 9: return KeyEvent::key(KeyCode::Tab);
        case 13: return KeyEvent::key(KeyCode::Enter);
        case 27: return KeyEvent::key(KeyCode::Esc);
        default: break;
    }
    if (number >= 57348 && number <= 57357) return KeyEvent::key(kFunctional[number - 57348]);
    // 57364 gives F1 and 57398 gives F35.
    if (number >= 57364 && number <= 57398) return KeyEvent::function(static_cast<std::uint8_t>(number - 57363));
    // Surrogates and values beyond Unicode's last code point are not characters, so they must not
    // reach the cast.
    if (number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) return std::nullopt;
    return KeyEvent::chr(static_cast<char32_t>(number));
}

static std::optional<KeyEvent> key_of_final(char final_byte, std::uint32_t number) {
    switch (final_byte) {
        case 'A': return KeyEvent::key(KeyCode::Up);
        case 'B': return KeyEvent::key(KeyCode::Down);
        case 'C': return KeyEvent::key(KeyCode::Right);
        case 'D': return KeyEvent::key(KeyCode::Left);
        case 'F': return KeyEvent::key(KeyCode::End);
        case 'H': return KeyEvent::key(KeyCode::Home);
        case 'P': return KeyEvent::function(1);
        case 'Q': return KeyEvent::function(2);
        case 'R': return KeyEvent::function(3);
        case 'S': return KeyEvent::function(4);
        // Shift comes from the key itself, as a plain "\x1b[Z" carries no modifier number.
        case 'Z': return KeyEvent::key(KeyCode::BackTab, kShift);
        case '~': return tilde_key(number);
        case 'u': return u_key(number);
        default: return std::nullopt;
    }
}

std::optional<KeyEvent> parse_csi_key(std::string_view sequence) {
    // ESC, introducer and final byte are the minimum; the check also keeps size() - 3 below from
    // wrapping around.
    if (sequence.size() < 3) return std::nullopt;
    const std::string_view params = sequence.substr(2, sequence.size() - 3);
    for (char c : params) {
        // Any other byte, such as the "<" or "?" that opens a terminal report, means this is no
        // key.
        if ((c < '0' || c > '9') && c != ':' && c != ';') return std::nullopt;
    }

    const std::string_view field1 = first_part(params, ';');
    // Only the part before ":" names the key. An unreadable number becomes 1, which the letter
    // finals ignore, so "\x1b[A" is still Up.
    const std::uint32_t number = parse_unsigned_decimal<std::uint32_t>(first_part(field1, ':')).value_or(1);

    const bool has_modifier_field = field1.size() < params.size();
    // Without a second field the modifier number is 1, meaning none held.
    std::string_view field2 = "1";
    if (has_modifier_field) field2 = first_part(params.substr(field1.size() + 1), ';');
    const std::string_view modifier_text = first_part(field2, ':');
    const auto modifier_number = parse_unsigned_decimal<std::uint16_t>(modifier_text);
    if (!modifier_number) return std::nullopt;

    KeyEventKind kind = KeyEventKind::Press;
    if (has_modifier_field && modifier_text.size() < field2.size()) {
        // In "97;5:3" the modifier is 5 and the event type 3, a release. Types other than 2 and 3
        // stay a press.
        const std::string_view event_type = first_part(field2.substr(modifier_text.size() + 1), ':');
        if (event_type == "3") kind = KeyEventKind::Release;
        if (event_type == "2") kind = KeyEventKind::Repeat;
    }

    std::optional<KeyEvent> key;
    if (sequence.back() == '~' && number == 27 && has_modifier_field) {
        // xterm's modifyOtherKeys form: 27, the modifiers, then the key's
        // character in a field of its own, numbered as the "u" form's.
        const std::string_view after = params.substr(field1.size() + 1 + field2.size());
        // What is left is empty or starts with ";". For "27;5;13" the first 2 + 1 + 1 characters
        // are skipped, leaving ";13", and 13 becomes Enter.
        if (after.empty()) return std::nullopt;
        const auto code = parse_unsigned_decimal<std::uint32_t>(first_part(after.substr(1), ';'));
        if (!code) return std::nullopt;
        key = u_key(*code);
    } else {
        key = key_of_final(sequence.back(), number);
    }
    if (!key) return std::nullopt;
    // Added with or, not assigned, so BackTab keeps the Shift it was made with.
    key->modifiers |= modifiers_from_wire(*modifier_number);
    key->kind = kind;
    return key;
}

}  // namespace vt
