// ASCII character classes and case folds. Only A-Z and a-z fold; every other
// byte, UTF-8 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace vt {

// For char, char32_t and the other character types; a negative char is no
// ASCII character.
template <typename C>
constexpr bool is_ascii_upper(C c) {
    return c >= C('A') && c <= C('Z');
}
template <typename C>
constexpr bool is_ascii_lower(C c) {
    return c >= C('a') && c <= C('z');
}
template <typename C>
constexpr bool is_ascii_letter(C c) {
    return is_ascii_upper(c) || is_ascii_lower(c);
}
template <typename C>
constexpr bool is_ascii_digit(C c) {
    return c >= C('0') && c <= C('9');
}
template <typename C>
constexpr bool is_ascii_alphanumeric(C c) {
    return is_ascii_letter(c) || is_ascii_digit(c);
}

// Tab, line feed, form feed, carriage return and space.
template <typename C>
constexpr bool is_ascii_white_space(C c) {
    return c == C('\t') || c == C('\n') || c == C('\f') || c == C('\r') || c == C(' ');
}

// The value of a hexadecimal digit of either case, -1 for any other byte.
constexpr int ascii_hex_value(char c) {
    if (is_ascii_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr char ascii_lower(char c) { return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ascii_upper(char c) { return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}
inline std::string ascii_uppercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_upper(c);
    return out;
}

// Equal when the ASCII letters are compared without regard to case.
constexpr bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

}  // namespace vt
