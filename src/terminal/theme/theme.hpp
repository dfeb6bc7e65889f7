// Display themes: the colours of the editor's screen, read from theme texts
// ("key = value" lines) and from the five presets built into the program.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>

namespace vt {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Theme {
    std::string name;
    // Role name to colour, ordered by the role name's bytes. Every key of the
    // theme text is kept, also keys the screen never reads.
    std::map<std::string, Rgb> colors;
    friend bool operator==(const Theme&, const Theme&) = default;
};

enum class ThemeErrorKind {
    UnknownDisplay,  // text: the name asked for
    InvalidSyntax,   // line
    InvalidColor,    // text: the value, line
    MissingName,
    MissingRole,  // text: the role
};

struct ThemeError {
    ThemeErrorKind kind = ThemeErrorKind::MissingName;
    std::string text;
    std::size_t line = 0;
    friend bool operator==(const ThemeError&, const ThemeError&) = default;
};

// The message of a theme error, e.g. "invalid theme syntax on line 3".
std::string fmt_theme_error(const ThemeError& error);

// Parses a theme text: the name line, the thirteen required roles, defaults
// for bold, redline and selection_redline.
std::expected<Theme, ThemeError> parse_theme(std::string_view text);

// One of the built-in presets by its exact name (amber, green, white,
// classic-blue, epaper and the aliases plasma, hercules, blue).
std::expected<Theme, ThemeError> theme_preset(std::string_view name);

}  // namespace vt
