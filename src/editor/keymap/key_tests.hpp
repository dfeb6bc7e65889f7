// The tests the modes' key handlers make of a key, each written once. Where
// modes differ the rule is an argument: whether a character typed with Ctrl
// or Alt still counts as that character, and whether F7 closes like F1 and
// Esc.
#pragma once

#include <cstdint>

#include "terminal/input/key_event.hpp"

namespace vt {

// Whether Ctrl or Alt held with a character still gives that character.
enum class Held : std::uint8_t { Refused, Accepted };

// The keys that close a dialog or menu: Esc and F1, with F7 where asked.
enum class Closers : std::uint8_t { EscF1, EscF1F7 };

// The function key of that number, with any modifiers.
constexpr bool is_f(const KeyEvent& key, std::uint8_t number) {
    return key.code == KeyCode::F && key.function_key == number;
}

// The character `c` typed; with Ctrl or Alt only when `held` accepts them.
constexpr bool is_char(const KeyEvent& key, char32_t c, Held held) {
    if (key.code != KeyCode::Char || key.character != c) return false;
    return held == Held::Accepted || (key.modifiers & (kControl | kAlt)) == 0;
}

// The letter given in lower case, typed in either case.
constexpr bool is_letter_key(const KeyEvent& key, char32_t lower, Held held) {
    return is_char(key, lower, held) || is_char(key, lower - U'a' + U'A', held);
}

// A key that closes the dialog or menu.
constexpr bool closes(const KeyEvent& key, Closers closers) {
    return key.code == KeyCode::Esc || is_f(key, 1) || (closers == Closers::EscF1F7 && is_f(key, 7));
}

}  // namespace vt
