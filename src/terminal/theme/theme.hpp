// Display themes: the colours of the editor's screen, read from theme texts
// ("key = value" lines) and from the five presets built into the program.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>

#include "media/graphic/rgb.hpp"
#include "terminal/theme/theme_error.hpp"

namespace vt {

struct Theme {
    std::string name;
    // Role name to colour, ordered by the role name's bytes. Every key of the
    // theme text is kept, also keys the screen never reads.
    std::map<std::string, Rgb> colors;
    friend bool operator==(const Theme&, const Theme&) = default;
};

// The roles every theme must give, in the order they are tested. The three
// others the screen reads (bold, redline, selection_redline) have defaults.
inline constexpr std::array<std::string_view, 13> kRequiredThemeRoles = {
    "canvas",
    "text",
    "status_background",
    "status_text",
    "menu_background",
    "menu_text",
    "reveal_background",
    "reveal_text",
    "selection_background",
    "selection_text",
    "equation_background",
    "equation_text",
    "warning",
};

// Parses a theme text. Lines split at line feeds (a carriage return before
// the line feed dropped); blank lines and lines starting with "#" are
// skipped; every other line is "key = value", the value trimmed and stripped
// of the double quotes at its ends. "name" names the theme, every other key
// takes a colour "#rrggbb". The first failure ends the parse; then a missing
// name, then the first missing required role fail. Absent optional roles get
// their defaults: bold the colour of text, redline #ff4040,
// selection_redline #800000.
std::expected<Theme, ThemeError> parse_theme(std::string_view text);

// One of the built-in presets by its exact name: amber, green, white,
// classic-blue, epaper, and plasma, hercules and blue. "amber" and "white"
// are the plasma and hercules presets under the name asked for; "blue" is
// classic-blue.
std::expected<Theme, ThemeError> theme_preset(std::string_view name);

// The displays offered to choose from: "amber, green, white, classic-blue,
// or epaper".
std::string display_preset_choices();

}  // namespace vt
