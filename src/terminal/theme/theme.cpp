/*
 * Turns theme texts into colour maps, supplies the built-in presets and words the errors.
 * theme_preset picks one of the preset texts and hands it to parse_theme, so a preset meets the
 * same checks as any other text. The parse goes line by line and stops at the first failure; the
 * name and the required roles are tested once all lines are read. Failures travel back as
 * ThemeError values, which fmt_theme_error turns into display text.
 */
#include "terminal/theme/theme.hpp"

#include <fmt/format.h>
#include <array>

#include "base/text_display.hpp"
#include "base/utf8.hpp"

namespace vt {

namespace {

// The roles every theme must give, in the order they are tested.
constexpr std::array<std::string_view, 13> kRequiredRoles = {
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

// Removes every double quote at either end, paired or not. A text of quotes alone becomes empty,
// which parse_theme refuses both as a name and as a colour.
std::string_view trim_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// Gives 0 to 15 for a hex digit in either case, such as 11 for "b" and "B", and -1 for any other
// character, so a caller must test the sign before using the result.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Rgb> parse_color(std::string_view value) {
    // Testing the length first keeps value[0] from being read on an empty value, and makes the six
    // digit reads below stay in range.
    if (value.size() != 7 || value[0] != '#') return std::nullopt;
    std::array<std::uint8_t, 3> parts{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Pair i starts at 1 + 2 * i, behind the "#". For i = 1 in "#ff9f1c" that is "9f", which
        // gives 9 * 16 + 15 = 159.
        int hi = hex_value(value[1 + 2 * i]);
        int lo = hex_value(value[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        parts[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

// The preset texts. Each holds its name, all sixteen roles and, except
// classic-blue, a comment or two.
constexpr std::string_view kClassicBlue =
    "name = classic-blue\n"
    "canvas = #0000aa\ntext = #ffffff\nbold = #ffff55\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #aaaaaa\nstatus_text = #000000\n"
    "menu_background = #00aaaa\nmenu_text = #000000\nreveal_background = #000060\n"
    "reveal_text = #ffff55\nselection_background = #ffffff\nselection_text = #0000aa\n"
    "equation_background = #0000aa\nequation_text = #ffffff\nwarning = #ffff55\n";

// Serves both "plasma" and "amber"; theme_preset replaces the name below for the second.
constexpr std::string_view kPlasma =
    "# Amber gas-plasma panel: warm orange on near-black.\n"
    "name = plasma\n"
    "canvas = #130900\ntext = #ff9f1c\nbold = #fff0b3\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #f07800\nstatus_text = #160900\n"
    "menu_background = #2b1000\nmenu_text = #ffb13b\nreveal_background = #251000\n"
    "reveal_text = #ff8610\nselection_background = #ffad2f\nselection_text = #1d0b00\n"
    "equation_background = #130900\nequation_text = #ffc15a\nwarning = #ffe0a3\n";

// Serves "hercules" and, renamed, "white". The two redline roles stay red although the other
// colours are near grey.
constexpr std::string_view kHercules =
    "# Monochrome white phosphor.\n"
    "name = hercules\n"
    "canvas = #000000\ntext = #e4e7e7\nbold = #ffffff\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #e4e7e7\nstatus_text = #000000\n"
    "menu_background = #161818\nmenu_text = #ffffff\nreveal_background = #111313\n"
    "reveal_text = #c9cece\nselection_background = #d7dada\nselection_text = #000000\n"
    "equation_background = #000000\nequation_text = #ffffff\nwarning = #ffffff\n";

constexpr std::string_view kGreen =
    "# Green phosphor monitor.\n"
    "name = green\n"
    "canvas = #001006\ntext = #66e887\nbold = #d2ffdb\nredline = #ff4040\n"
    "selection_redline = #800000\nstatus_background = #66e887\nstatus_text = #001006\n"
    "menu_background = #072b12\nmenu_text = #a4ffb8\nreveal_background = #041e0c\n"
    "reveal_text = #55ce75\nselection_background = #80f49c\nselection_text = #001006\n"
    "equation_background = #001006\nequation_text = #a4ffb8\nwarning = #c8ffd3\n";

// Both redline colours have to be written out here: left out, they would get the red defaults
// #ff4040 and #800000. selection_redline is white because the selection background is black.
constexpr std::string_view kEpaper =
    "# Black text on white for e-paper displays.\n"
    "# Redline is shown in black: such panels have no colour.\n"
    "name = epaper\n"
    "canvas = #ffffff\ntext = #000000\nbold = #000000\nredline = #000000\n"
    "selection_redline = #ffffff\nstatus_background = #ffffff\nstatus_text = #000000\n"
    "menu_background = #ffffff\nmenu_text = #000000\nreveal_background = #ffffff\n"
    "reveal_text = #000000\nselection_background = #000000\nselection_text = #ffffff\n"
    "equation_background = #ffffff\nequation_text = #000000\nwarning = #000000\n";

}  // namespace

// Reads only the fields that the kind uses; the text field goes through debug_quote before it is
// shown.
std::string fmt_theme_error(const ThemeError& error) {
    switch (error.kind) {
        case ThemeErrorKind::UnknownDisplay:
            return fmt::format("unknown display {}; choose amber, green, white, classic-blue, or epaper",
                               debug_quote(error.text));
        case ThemeErrorKind::InvalidSyntax: return fmt::format("invalid theme syntax on line {}", error.line);
        case ThemeErrorKind::InvalidColor:
            return fmt::format("invalid RGB color {} on line {}", debug_quote(error.text), error.line);
        case ThemeErrorKind::MissingName: return "theme has no name";
        case ThemeErrorKind::MissingRole: return fmt::format("theme is missing color role {}", debug_quote(error.text));
    }
    // Reached only by a value outside the enumerators. With no default label above, a compiler's
    // switch warning can point out a new kind that has no case.
    return "invalid theme";
}

// Works on views into the text; names, keys and error texts are copied into strings, so the result
// does not depend on the text afterwards.
std::expected<Theme, ThemeError> parse_theme(std::string_view text) {
    Theme theme;
    bool named = false;
    std::size_t line_number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t newline = text.find('\n', pos);
        std::string_view line = text.substr(pos, newline == std::string_view::npos ? text.npos : newline - pos);
        // Steps past the line feed, or to the end when there is none, so a final line feed starts
        // no extra line.
        pos = newline == std::string_view::npos ? text.size() : newline + 1;
        // back() needs a non-empty line, and a line feed on its own leaves an empty one.
        if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the text.
        ++line_number;

        std::string_view trimmed = trim_white_space(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // Only the first "=" separates; later ones belong to the value. In "name =" the value is
        // empty, which is refused below.
        std::size_t eq = trimmed.find('=');
        if (eq == std::string_view::npos)
            return std::unexpected(ThemeError{ThemeErrorKind::InvalidSyntax, {}, line_number});
        std::string_view key = trim_white_space(trimmed.substr(0, eq));
        // Trimming comes first so that the quotes are at the ends when they are stripped. Spaces
        // inside the quotes are kept.
        std::string_view value = trim_quotes(trim_white_space(trimmed.substr(eq + 1)));
        // Handled before the colour test, which a theme name would fail. The name stays out of the
        // colour map.
        if (key == "name") {
            if (value.empty()) return std::unexpected(ThemeError{ThemeErrorKind::InvalidSyntax, {}, line_number});
            theme.name = std::string(value);
            named = true;
            continue;
        }
        auto color = parse_color(value);
        if (!color) {
            return std::unexpected(ThemeError{ThemeErrorKind::InvalidColor, std::string(value), line_number});
        }
        // Overwrites, so the last of several lines with the same key counts.
        theme.colors[std::string(key)] = *color;
    }
    if (!named) return std::unexpected(ThemeError{ThemeErrorKind::MissingName, {}, 0});
    // Reports the first missing role in the table's order, whatever the order of the text.
    for (std::string_view role : kRequiredRoles) {
        if (!theme.colors.contains(std::string(role))) {
            return std::unexpected(ThemeError{ThemeErrorKind::MissingRole, std::string(role), 0});
        }
    }
    // "text" is among the roles just tested, so at() finds it. Bold follows this theme's own text
    // colour, while the other two defaults are fixed.
    Rgb text_color = theme.colors.at("text");
    theme.colors.try_emplace("bold", text_color);
    theme.colors.try_emplace("redline", Rgb{0xff, 0x40, 0x40});
    theme.colors.try_emplace("selection_redline", Rgb{0x80, 0x00, 0x00});
    return theme;
}

std::expected<Theme, ThemeError> theme_preset(std::string_view name) {
    std::string_view source;
    bool rename = false;
    if (name == "classic-blue" || name == "blue")
        source = kClassicBlue;
    else if (name == "plasma")
        source = kPlasma;
    else if (name == "amber")
        source = kPlasma, rename = true;
    else if (name == "hercules")
        source = kHercules;
    else if (name == "white")
        source = kHercules, rename = true;
    else if (name == "green")
        source = kGreen;
    else if (name == "epaper")
        source = kEpaper;
    else
        return std::unexpected(ThemeError{ThemeErrorKind::UnknownDisplay, std::string(name), 0});
    auto theme = parse_theme(source);
    // The shared text names itself plasma or hercules, so "amber" and "white" are put in here.
    // "blue" does not set the flag and yields a theme named classic-blue.
    if (theme && rename) theme->name = std::string(name);
    return theme;
}

}  // namespace vt
