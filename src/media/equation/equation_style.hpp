// The three small vocabularies of equation nodes: text styles, alignments and
// accents, each with the keyword that writes it in equation source.
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

// BOLD, ITAL, FUNC, UNDERLINE, OVERLINE, PHANTOM.
enum class EquationStyle : std::uint8_t {
    Bold,
    Italic,
    Function,
    Underline,
    Overline,
    Phantom,
};

constexpr std::string_view equation_style_keyword(EquationStyle style) {
    switch (style) {
        case EquationStyle::Bold: return "BOLD";
        case EquationStyle::Italic: return "ITAL";
        case EquationStyle::Function: return "FUNC";
        case EquationStyle::Underline: return "UNDERLINE";
        case EquationStyle::Overline: return "OVERLINE";
        case EquationStyle::Phantom: return "PHANTOM";
    }
    return "BOLD";
}

// ALIGNL, ALIGNC, ALIGNR.
enum class EquationAlignment : std::uint8_t {
    Left,
    Center,
    Right,
};

constexpr std::string_view equation_alignment_keyword(EquationAlignment alignment) {
    switch (alignment) {
        case EquationAlignment::Left: return "ALIGNL";
        case EquationAlignment::Center: return "ALIGNC";
        case EquationAlignment::Right: return "ALIGNR";
    }
    return "ALIGNC";
}

// Accents written after their primary: x HAT, v VEC.
enum class EquationAccent : std::uint8_t {
    Acute,
    Bar,
    Breve,
    Check,
    Circle,
    Dot,
    DoubleDot,
    TripleDot,
    Grave,
    Hat,
    Tilde,
    Vector,
};

constexpr std::string_view equation_accent_keyword(EquationAccent accent) {
    switch (accent) {
        case EquationAccent::Acute: return "ACUTE";
        case EquationAccent::Bar: return "BAR";
        case EquationAccent::Breve: return "BREVE";
        case EquationAccent::Check: return "CHECK";
        case EquationAccent::Circle: return "CIRCLE";
        case EquationAccent::Dot: return "DOT";
        case EquationAccent::DoubleDot: return "DDOT";
        case EquationAccent::TripleDot: return "DDDOT";
        case EquationAccent::Grave: return "GRAVE";
        case EquationAccent::Hat: return "HAT";
        case EquationAccent::Tilde: return "TILDE";
        case EquationAccent::Vector: return "VEC";
    }
    return "HAT";
}

}  // namespace vt
