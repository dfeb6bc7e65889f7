/*
 * Translates the key notation into the byte strings a terminal would send. key_chunks cuts the
 * text into one chunk per key; for a name in angle brackets, parse_key strips the modifier
 * prefixes and named_key picks the encoding, trying the key tables first, then the special names,
 * then a single character. key_bytes joins the chunks for callers that do not need the key
 * boundaries.
 */
#include "editor/harness/key_bytes.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "base/utf8.hpp"

namespace vt::test {

namespace {

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The modifier parameter is 1 plus a bit for each key: Shift 1, Alt 2, Ctrl 4. Ctrl-Shift
    // gives 1 + 1 + 4 = 6, and no modifier gives 1.
    int wire() const { return 1 + (shift ? 1 : 0) + (alt ? 2 : 0) + (ctrl ? 4 : 0); }
    bool any() const { return shift || ctrl || alt; }
};

// Keys with a letter final: CSI letter, or SS3 letter for F1-F4 alone.
const std::map<std::string, char, std::less<>> kLetterKeys = {
    {"Up", 'A'},   {"Down", 'B'}, {"Right", 'C'}, {"Left", 'D'}, {"End", 'F'},
    {"Home", 'H'}, {"F1", 'P'},   {"F2", 'Q'},    {"F3", 'R'},   {"F4", 'S'},
};
// Keys with "~": their number.
const std::map<std::string, int, std::less<>> kTildeKeys = {
    {"Insert", 2}, {"Delete", 3}, {"PageUp", 5}, {"PageDown", 6}, {"F5", 15},  {"F6", 17},
    {"F7", 18},    {"F8", 19},    {"F9", 20},    {"F10", 21},     {"F11", 23}, {"F12", 24},
};
// Keypad keys of the kitty protocol.
const std::map<std::string, int, std::less<>> kKeypadKeys = {
    {"KP-0", 57399},     {"KP-1", 57400},      {"KP-2", 57401},      {"KP-3", 57402},        {"KP-4", 57403},
    {"KP-5", 57404},     {"KP-6", 57405},      {"KP-7", 57406},      {"KP-8", 57407},        {"KP-9", 57408},
    {"KP-.", 57409},     {"KP-/", 57410},      {"KP-*", 57411},      {"KP--", 57412},        {"KP-+", 57413},
    {"KP-Enter", 57414}, {"KP-=", 57415},      {"KP-,", 57416},      {"KP-Left", 57417},     {"KP-Right", 57418},
    {"KP-Up", 57419},    {"KP-Down", 57420},   {"KP-PageUp", 57421}, {"KP-PageDown", 57422}, {"KP-Home", 57423},
    {"KP-End", 57424},   {"KP-Insert", 57425}, {"KP-Delete", 57426}, {"KP-Begin", 57427},    {"MediaPlay", 57428},
    {"CapsLock", 57358}, {"LeftShift", 57441},
};

std::string control_byte(char32_t c) {
    // The length is given explicitly because a string built from the literal "\0" would be empty,
    // and empty means here that the character has no control byte. Letters map to 1 to 26, so
    // Ctrl-z is 0x1A.
    if (c == U' ' || c == U'2' || c == U'@') return std::string(1, '\0');
    if (c >= U'a' && c <= U'z') return std::string(1, static_cast<char>(c - U'a' + 1));
    return {};
}

std::string named_key(std::string_view name, Modifiers mods) {
    const int m = mods.wire();
    // F1 alone is ESC O P and Up alone is ESC [ A; with a modifier both take the CSI form with a
    // leading 1, so Shift-F4 is ESC [ 1;2S.
    if (auto it = kLetterKeys.find(name); it != kLetterKeys.end()) {
        if (!mods.any())
            return name.starts_with("F") ? fmt::format("\x1bO{}", it->second) : fmt::format("\x1b[{}", it->second);
        return fmt::format("\x1b[1;{}{}", m, it->second);
    }
    // F6 is ESC [ 17~ and Shift-F6 is ESC [ 17;2~. Keypad keys below follow the same pattern,
    // ending in "u".
    if (auto it = kTildeKeys.find(name); it != kTildeKeys.end()) {
        return mods.any() ? fmt::format("\x1b[{};{}~", it->second, m) : fmt::format("\x1b[{}~", it->second);
    }
    if (auto it = kKeypadKeys.find(name); it != kKeypadKeys.end()) {
        return mods.any() ? fmt::format("\x1b[{};{}u", it->second, m) : fmt::format("\x1b[{}u", it->second);
    }
    if (name == "Esc") return mods.any() ? fmt::format("\x1b[27;{}u", m) : "\x1b[27u";
    if (name == "Enter") return mods.any() ? fmt::format("\x1b[13;{}u", m) : "\r";
    if (name == "Tab") return mods.any() ? fmt::format("\x1b[9;{}u", m) : "\t";
    if (name == "BackTab") return "\x1b[Z";
    if (name == "Backspace") return mods.any() ? fmt::format("\x1b[127;{}u", m) : "\x7f";
    // What remains must be exactly one character, with Space as the one spelled-out name; anything
    // longer is an unknown key and sends nothing.
    std::string character(name == "Space" ? std::string_view(" ") : name);
    const auto scalars = utf8_to_scalars(character);
    if (!scalars || scalars->size() != 1) {
        ADD_FAILURE() << "unknown key <" << name << ">";
        return {};
    }
    const char32_t c = (*scalars)[0];
    // Only Ctrl by itself has a control byte. When there is none, as for Ctrl-1, control falls
    // through to the last line, which gives ESC [ 49;5u.
    if (mods.ctrl && !mods.alt && !mods.shift) {
        const std::string byte = control_byte(c);
        if (!byte.empty()) return byte;
    }
    // Alt alone puts ESC before the character. Other combinations need the "u" form, so Shift-a is
    // ESC [ 97;2u.
    if (mods.alt && !mods.ctrl && !mods.shift) return "\x1b" + character;
    if (!mods.any()) return character;
    return fmt::format("\x1b[{};{}u", static_cast<std::uint32_t>(c), m);
}

std::string parse_key(std::string_view token) {
    Modifiers mods;
    while (true) {
        // Prefixes may come in any order. The size test leaves at least one character for the key,
        // so "Ctrl--" is Ctrl with the minus key.
        if (token.starts_with("Shift-") && token.size() > 6) {
            mods.shift = true;
            token.remove_prefix(6);
        } else if (token.starts_with("Ctrl-") && token.size() > 5) {
            mods.ctrl = true;
            token.remove_prefix(5);
        } else if (token.starts_with("Alt-") && token.size() > 4) {
            mods.alt = true;
            token.remove_prefix(4);
        } else {
            break;
        }
    }
    return named_key(token, mods);
}

}  // namespace

std::vector<std::string> key_chunks(std::string_view notation) {
    std::vector<std::string> chunks;
    std::size_t i = 0;
    while (i < notation.size()) {
        if (notation[i] == '<' && i + 1 < notation.size() && notation[i + 1] == '<') {
            chunks.emplace_back("<");
            i += 2;
        } else if (notation[i] == '<') {
            // The search starts two past the bracket, so the name has at least one character and
            // "<>>" is the ">" key.
            const std::size_t close = notation.find('>', i + 2);
            if (close == std::string_view::npos) {
                ADD_FAILURE() << "unclosed key in " << notation;
                break;
            }
            chunks.push_back(parse_key(notation.substr(i + 1, close - i - 1)));
            i = close + 1;
        } else {
            const auto decoded = decode_utf8_at(notation, i);
            // A byte that is not valid UTF-8 is sent as it is, one byte long, so the loop still
            // moves on.
            const std::size_t length = decoded ? decoded->length : 1;
            chunks.emplace_back(notation.substr(i, length));
            i += length;
        }
    }
    return chunks;
}

std::string key_bytes(std::string_view notation) {
    std::string out;
    for (const auto& chunk : key_chunks(notation)) out += chunk;
    return out;
}

}  // namespace vt::test
