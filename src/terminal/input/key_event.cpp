/*
 * Builds short text for key and mouse events. Both describers begin with the shared modifier
 * prefix, add the name of the key or mouse event, and finish with the details that apply to that
 * kind alone. Key names are searched by code, whereas mouse names are indexed by enum value and so
 * depend on the order of the enums.
 */
#include "terminal/input/key_event.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"
#include "base/utf8.hpp"

namespace vt {

std::string_view key_code_name(KeyCode code) {
    for (const auto& entry : kKeyCodeNames) {
        if (entry.code == code) return entry.name;
    }
    return "?";
}

// The order of kNames, not of the bit values, decides the output: kAlt | kControl gives
// "Ctrl+Alt+". With no bits set the prefix is empty.
static std::string modifier_prefix(KeyModifiers m) {
    static constexpr std::array<std::pair<KeyModifiers, std::string_view>, 6> kNames{{
        {kControl, "Ctrl+"},
        {kAlt, "Alt+"},
        {kShift, "Shift+"},
        {kSuper, "Super+"},
        {kHyper, "Hyper+"},
        {kMeta, "Meta+"},
    }};
    std::string out;
    for (const auto& [bit, name] : kNames) {
        if (m & bit) out += name;
    }
    return out;
}

std::string describe_key(const KeyEvent& key) {
    std::string out = modifier_prefix(key.modifiers);
    if (key.code == KeyCode::F) {
        out += fmt::format("F{}", key.function_key);
    } else if (key.code == KeyCode::Char) {
        out += fmt::format("Char {}", debug_quote(utf8_of(key.character)));
    } else {
        out += key_code_name(key.code);
    }
    if (key.kind == KeyEventKind::Repeat) out += " (repeat)";
    if (key.kind == KeyEventKind::Release) out += " (release)";
    return out;
}

std::string describe_mouse(const MouseEvent& mouse) {
    std::string out = modifier_prefix(mouse.modifiers);
    out += kMouseEventKindNames[static_cast<std::size_t>(mouse.kind)];
    // For moves and wheel events the decoder leaves button at its default, Left, so printing it
    // would name a button that was not reported.
    if (mouse.kind == MouseEventKind::Down || mouse.kind == MouseEventKind::Up || mouse.kind == MouseEventKind::Drag) {
        out += ' ';
        out += kMouseButtonNames[static_cast<std::size_t>(mouse.button)];
    }
    out += fmt::format(" at {},{}", mouse.column, mouse.row);
    return out;
}

}  // namespace vt
