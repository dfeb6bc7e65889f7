#include "terminal/input/single_key.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace vt {

static constexpr unsigned char kEsc = 0x1B;

// The control keys of one byte below 0x20 and DEL.
static KeyEvent control_key(unsigned char b, BackspaceByte backspace) {
    switch (b) {
        case 0: return KeyEvent::chr(U' ', kControl);
        case 8:
            if (backspace == BackspaceByte::Delete) return KeyEvent::key(KeyCode::Backspace, kControl);
            return KeyEvent::key(KeyCode::Backspace);
        case 127: return KeyEvent::key(KeyCode::Backspace);
        case 9: return KeyEvent::key(KeyCode::Tab);
        case 10:
        case 13: return KeyEvent::key(KeyCode::Enter);
        case 27: return KeyEvent::key(KeyCode::Esc);
        default: break;
    }
    if (b <= 26) return KeyEvent::chr(static_cast<char32_t>(b + 96), kControl);
    return KeyEvent::chr(static_cast<char32_t>(b + 64), kControl);  // 28 to 31
}

// The length of the UTF-8 character that begins with b, judged by b alone;
// 0 when b can never begin one (a continuation byte, 0xC0, 0xC1, 0xF5 to
// 0xFF).
static std::size_t character_length(unsigned char b) {
    if (b < 0x80) return 1;
    if (b < 0xC2) return 0;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF5) return 4;
    return 0;
}

static bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

SingleKeyStep parse_single_key(std::string_view rest, BackspaceByte backspace) {
    const std::size_t prefix = (!rest.empty() && static_cast<unsigned char>(rest[0]) == kEsc) ? 1 : 0;
    if (rest.size() <= prefix) return {};
    const KeyModifiers alt = prefix ? kAlt : 0;
    const auto b = static_cast<unsigned char>(rest[prefix]);

    if (b < 0x20 || b == 127) {
        KeyEvent key = control_key(b, backspace);
        key.modifiers |= alt;
        return {SingleKeyStatus::Key, key, prefix + 1};
    }
    const SingleKeyStep invalid{SingleKeyStatus::InvalidByte, {}, prefix + 1};
    const std::size_t length = character_length(b);
    if (length == 0) return invalid;
    // A lead byte waits only for continuation bytes: any other byte after it
    // makes it invalid at once, and that byte is read on its own.
    const std::size_t present = std::min(length, rest.size() - prefix);
    for (std::size_t i = 1; i < present; ++i) {
        if (!is_continuation(rest[prefix + i])) return invalid;
    }
    if (present < length) return {};
    auto decoded = decode_utf8_at(rest.substr(prefix, length), 0);
    if (!decoded || decoded->length != length) return invalid;
    return {SingleKeyStatus::Key, KeyEvent::chr(decoded->scalar, alt), prefix + length};
}

}  // namespace vt
