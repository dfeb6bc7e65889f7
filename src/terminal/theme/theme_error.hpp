// Why a theme text or a preset name gave no theme. Each kind has one fixed
// text, kept in the table below; `message()` fills in the fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error_text.hpp"

namespace vt {

enum class ThemeErrorKind : std::uint8_t {
    UnknownDisplay = 0,  // text: the name asked for
    InvalidSyntax = 1,   // line
    InvalidColor = 2,    // text: the value, line
    MissingName = 3,
    MissingRole = 4,  // text: the role
};

// "{text}" is the quoted, escaped text field; "{line}" the line number;
// "{displays}" the offered presets ("amber, green, white, classic-blue, or
// epaper").
inline constexpr std::array<ErrorText<ThemeErrorKind>, 5> kThemeErrorTexts{{
    {ThemeErrorKind::UnknownDisplay, "unknown display {text}; choose {displays}"},
    {ThemeErrorKind::InvalidSyntax, "invalid theme syntax on line {line}"},
    {ThemeErrorKind::InvalidColor, "invalid RGB color {text} on line {line}"},
    {ThemeErrorKind::MissingName, "theme has no name"},
    {ThemeErrorKind::MissingRole, "theme is missing color role {text}"},
}};
static_assert(error_texts_in_order(kThemeErrorTexts));

struct ThemeError {
    ThemeErrorKind kind = ThemeErrorKind::MissingName;
    std::string text;      // UnknownDisplay, InvalidColor, MissingRole
    std::size_t line = 0;  // InvalidSyntax, InvalidColor; lines count from 1

    // The display text, e.g. "invalid theme syntax on line 3".
    std::string message() const;

    friend bool operator==(const ThemeError&, const ThemeError&) = default;
};

// The display text: an alias of message() under the name callers use
// (docs/architecture.md, "Conventions").
inline std::string fmt_theme_error(const ThemeError& error) { return error.message(); }

}  // namespace vt
