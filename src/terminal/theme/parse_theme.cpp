/*
 * Reads a theme text into a name and a map of role colours. Each line that is not skipped sets
 * either the name or one colour, and the first bad one ends the parse with its line number. The
 * name and the required roles are tested only after the last line, and then the optional roles are
 * filled in, so keys may come in any order.
 */
#include <optional>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

namespace {

std::string_view strip_quotes(std::string_view text) {
    while (!text.empty() && text.front() == '"') text.remove_prefix(1);
    while (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return text;
}

// Exactly "#" and six hex digits; bytes outside ASCII are never digits.
std::optional<Rgb> parse_color(std::string_view value) {
    // The length is tested first, so value[0] is not read from an empty value; "#fff" is refused
    // as well.
    if (value.size() != 7 || value[0] != '#') return std::nullopt;
    std::array<std::uint8_t, 3> parts{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int high = ascii_hex_value(value[1 + 2 * i]);
        const int low = ascii_hex_value(value[2 + 2 * i]);
        if (high < 0 || low < 0) return std::nullopt;
        // For "#ff9f1c" the second pair gives 9 * 16 + 15 = 159.
        parts[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Rgb{parts[0], parts[1], parts[2]};
}

std::unexpected<ThemeError> refusal(ThemeErrorKind kind, std::string_view text = {}, std::size_t line = 0) {
    return std::unexpected(ThemeError{kind, std::string(text), line});
}

}  // namespace

std::expected<Theme, ThemeError> parse_theme(std::string_view text) {
    Theme theme;
    bool named = false;
    std::size_t line_number = 0;
    std::size_t pos = 0;
    // Nothing follows a final line feed: the walk ends at the text's end.
    while (pos < text.size()) {
        const std::size_t newline = text.find('\n', pos);
        std::string_view line = text.substr(pos, newline == std::string_view::npos ? text.npos : newline - pos);
        pos = newline == std::string_view::npos ? text.size() : newline + 1;
        if (newline != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        ++line_number;

        const std::string_view trimmed = trim_white_space(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // The first "=" splits the line, so "name = a=b" gives the name a=b.
        const std::size_t eq = trimmed.find('=');
        if (eq == std::string_view::npos) return refusal(ThemeErrorKind::InvalidSyntax, {}, line_number);
        const std::string_view key = trim_white_space(trimmed.substr(0, eq));
        const std::string_view value = strip_quotes(trim_white_space(trimmed.substr(eq + 1)));
        if (key == "name") {
            if (value.empty()) return refusal(ThemeErrorKind::InvalidSyntax, {}, line_number);
            theme.name = std::string(value);
            named = true;
            continue;
        }
        const auto color = parse_color(value);
        if (!color) return refusal(ThemeErrorKind::InvalidColor, value, line_number);
        // A repeated key keeps its last colour.
        theme.colors.insert_or_assign(std::string(key), *color);
    }
    if (!named) return refusal(ThemeErrorKind::MissingName);
    for (const std::string_view role : kRequiredThemeRoles) {
        if (!theme.colors.contains(std::string(role))) return refusal(ThemeErrorKind::MissingRole, role);
    }
    // at() cannot throw here, since the loop above has just found "text".
    const Rgb text_color = theme.colors.at("text");
    // try_emplace leaves a colour that the text gave untouched.
    theme.colors.try_emplace("bold", text_color);
    theme.colors.try_emplace("redline", Rgb{0xff, 0x40, 0x40});
    theme.colors.try_emplace("selection_redline", Rgb{0x80, 0x00, 0x00});
    return theme;
}

}  // namespace vt
