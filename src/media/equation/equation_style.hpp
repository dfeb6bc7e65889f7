// The three small vocabularies of equation nodes: text styles, alignments and
// accents, each with the keyword that writes it in equation source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/enum_table.hpp"

namespace vt {

// A row of a keyword table: the value and the keyword that writes it.
template <typename Enum>
struct EquationKeyword {
    Enum value;
    std::string_view keyword;
};

// BOLD, ITAL, FUNC, UNDERLINE, OVERLINE, PHANTOM.
enum class EquationStyle : std::uint8_t {
    Bold,
    Italic,
    Function,
    Underline,
    Overline,
    Phantom,
};

inline constexpr std::array<EquationKeyword<EquationStyle>, 6> kEquationStyleKeywords{{
    {EquationStyle::Bold, "BOLD"},
    {EquationStyle::Italic, "ITAL"},
    {EquationStyle::Function, "FUNC"},
    {EquationStyle::Underline, "UNDERLINE"},
    {EquationStyle::Overline, "OVERLINE"},
    {EquationStyle::Phantom, "PHANTOM"},
}};
static_assert(rows_in_enum_order(kEquationStyleKeywords, &EquationKeyword<EquationStyle>::value));

constexpr std::string_view equation_style_keyword(EquationStyle style) {
    return kEquationStyleKeywords[static_cast<std::size_t>(style)].keyword;
}

// ALIGNL, ALIGNC, ALIGNR.
enum class EquationAlignment : std::uint8_t {
    Left,
    Center,
    Right,
};

inline constexpr std::array<EquationKeyword<EquationAlignment>, 3> kEquationAlignmentKeywords{{
    {EquationAlignment::Left, "ALIGNL"},
    {EquationAlignment::Center, "ALIGNC"},
    {EquationAlignment::Right, "ALIGNR"},
}};
static_assert(rows_in_enum_order(kEquationAlignmentKeywords, &EquationKeyword<EquationAlignment>::value));

constexpr std::string_view equation_alignment_keyword(EquationAlignment alignment) {
    return kEquationAlignmentKeywords[static_cast<std::size_t>(alignment)].keyword;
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

inline constexpr std::array<EquationKeyword<EquationAccent>, 12> kEquationAccentKeywords{{
    {EquationAccent::Acute, "ACUTE"},
    {EquationAccent::Bar, "BAR"},
    {EquationAccent::Breve, "BREVE"},
    {EquationAccent::Check, "CHECK"},
    {EquationAccent::Circle, "CIRCLE"},
    {EquationAccent::Dot, "DOT"},
    {EquationAccent::DoubleDot, "DDOT"},
    {EquationAccent::TripleDot, "DDDOT"},
    {EquationAccent::Grave, "GRAVE"},
    {EquationAccent::Hat, "HAT"},
    {EquationAccent::Tilde, "TILDE"},
    {EquationAccent::Vector, "VEC"},
}};
static_assert(rows_in_enum_order(kEquationAccentKeywords, &EquationKeyword<EquationAccent>::value));

constexpr std::string_view equation_accent_keyword(EquationAccent accent) {
    return kEquationAccentKeywords[static_cast<std::size_t>(accent)].keyword;
}

}  // namespace vt
